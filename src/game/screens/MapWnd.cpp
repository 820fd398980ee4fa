/*
 * Shows the player's level over a two-colour background and turns button clicks into screen
 * changes. The constructor builds three buttons that report to ButtonReleased, which asks to leave
 * for the title, drops the help scene or prepares a level and starts the change to the board.
 * Update keeps the music going and advances the level scene that Draw paints.
 */
#include "game/screens/MapWnd.h"

#include "game/app/AlignedText.h"
#include "game/app/GameApp.h"
#include "game/app/ResourceBindings.h"
#include "game/comics/Comics.h"
#include "game/level/Board.h"
#include "game/level/BoardInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

namespace {
// The placeholder's own colours: a dusk sky over a plain field.
const Color kSky(46, 64, 112);
const Color kField(70, 120, 62);
}  // namespace

MapWnd::MapWnd(GameApp* app) : mApp(app) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  // The unique_ptr returned here owns the button; AddChild gets only the raw pointer, so the
  // result must be kept in a member.
  auto make = [this](int id, const std::string& label, int x, int y, int w, int h) {
    auto button = std::make_unique<ButtonWidget>(id, this);
    button->mLabel = label;
    button->SetFont(FONT_DEFAULT_BLUE);
    button->mButtonImage = IMAGE_SMBUTTON;
    button->mOverImage = IMAGE_SMBUTTON_OVER;
    button->mDownImage = IMAGE_SMBUTTON_DOWN;
    button->SetColor(0, Color::White);
    button->SetColor(1, Color::White);
    button->ShowHandCursor(true);
    button->Resize(x, y, w, h);
    AddChild(button.get());
    return button;
  };
  mPlayButton = make(kPlayButtonId, app->GetText(39), 645, 565, 155, 35);
  mTitleButton = make(kTitleButtonId, app->GetText(40), 0, 565, 155, 35);
  mCloseHelpButton = make(kCloseHelpButtonId, app->GetText(50), 0, 0, 155, 35);
  mCloseHelpButton->SetVisible(false);
}

// Detaches the buttons while they still exist, since the unique_ptr members free them only after
// this body has run.
MapWnd::~MapWnd() { RemoveAllChildren(false, false); }

void MapWnd::SetPlayCaption(const std::string& caption) { mPlayButton->mLabel = caption; }
void MapWnd::ShowPlayButton(bool show) { mPlayButton->SetVisible(show); }
void MapWnd::ShowCloseHelpButton(bool show) { mCloseHelpButton->SetVisible(show); }

void MapWnd::PlaceCloseHelpButton(int x, int y, int width, int height) {
  mCloseHelpButton->Resize(x, y, width, height);
  mCloseHelpButton->SetVisible(true);
}

void MapWnd::Update() {
  Widget::Update();
  ++mTick;
  mApp->KeepMusicPlaying();
  if (mLevelComics != nullptr) mLevelComics->Update();
}

void MapWnd::Draw(Graphics* g) {
  g->SetColor(kSky);
  g->FillRect(0, 0, mWidth, mHeight / 2);
  g->SetColor(kField);
  // Takes the remainder rather than a second half, so an odd height leaves no gap: 601 splits into
  // 300 and 301.
  g->FillRect(0, mHeight / 2, mWidth, mHeight - mHeight / 2);
  if (mLevelComics != nullptr) mLevelComics->Draw(g);
  const PlayerProfile* player = mApp->CurrentPlayer();
  // Without a current player the map shows level 1.
  const int level = player != nullptr ? player->mLevel : 1;
  DrawAlignedText(g, FONT_DEFAULT, mApp->GetText(39) + " " + std::to_string(level), 400, 300, Color::White, 0);
}

void MapWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  if (id == kTitleButtonId) {
    mApp->ConfirmExitToTitle();
    return;
  }
  if (id == kCloseHelpButtonId) {
    mHelpComics.reset();
    ShowCloseHelpButton(false);
    return;
  }
  if (id != kPlayButtonId) return;
  mLevelComics.reset();
  // The level is prepared before the change starts; the board and its interface are then added,
  // this map is removed, and the interface is the target.
  mApp->mBoard->PrepareLevel();
  mApp->StartTransition({mApp->mBoard.get(), mApp->mBoardInterface.get()}, {this}, mApp->mBoardInterface.get());
}

}  // namespace Kiln

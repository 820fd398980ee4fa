// The trophy room: construction, the award step, hovering and the caption
// panel, clicks and closing.
#include "game/screens/windows/Cup.h"

#include <algorithm>

#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/trophies/CupTrophies.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
constexpr int kDialogId = 1090;

// The node's position is cut to whole pixels and its right and bottom edges are excluded: a
// picture 50 wide at x 10.7 covers 10 to 59.
bool NodeContains(const ComicsImage& node, int x, int y) {
  const int left = static_cast<int>(node.mX), top = static_cast<int>(node.mY);
  return x >= left && x < left + ImageWidth(node.mImage) && y >= top && y < top + ImageHeight(node.mImage);
}
}  // namespace

// Right of x 400 the panel is pulled back so that its right edge stays at 796 or less: x 500 with
// w 300 gives min(530, 496) = 496. Above y 300 it hangs 30 below the picture, otherwise it ends 30
// above it: y 400 with h 150 gives 220.
Point TrophyPanelPlace(double x, double y, int pictureHeight, int w, int h) {
  const double px = x > 400 ? std::min(x + 30, 796.0 - w) : x + 20;
  const double py = y < 300 ? y + pictureHeight + 30 : y - 30 - h;
  return Point{static_cast<int>(px), static_cast<int>(py)};
}

// Without a door the level facts keep the values TrophyFacts starts with; the menu book and player
// are filled in either way. The player can be null here, which CheckTrophies rules out before it
// asks.
TrophyFacts CurrentTrophyFacts(ScreenHost* app) {
  TrophyFacts facts;
  if (const LevelDoor* door = app->Door()) {
    const LevelView level = door->View();
    facts.mCounters = level.mTrophyCounters;
    facts.mExtraCoins = level.mExtraCoins;
    facts.mServedCount = level.mServedCount;
    facts.mBoardStage = level.mBoardStage;
  }
  facts.mMenuBookAllOwned = app->LevelScreenFacts().mMenuBookAllOwned;
  facts.mPlayer = app->CurrentPlayer();
  return facts;
}

Cup* OpenTrophyRoom(ScreenHost* app) {
  auto* cup = new Cup(app);
  const int w = ImageWidth(IMAGE_MONITOR), h = ImageHeight(IMAGE_MONITOR);
  cup->Resize(400 - w / 2, 300 - h / 2, w, h);
  app->AddDialog(kDialogId, cup);
  app->Widgets().SetFocusWidget(cup);
  return cup;
}

Cup::Cup(ScreenHost* app) : Dialog(IMAGE_MONITOR, nullptr, kDialogId, true, "", "", "", 0), mApp(app) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  mCloseButton = std::make_unique<ButtonWidget>(kCloseId, this);
  mCloseButton->Resize(400 - ImageWidth(IMAGE_SMBUTTON) / 2, 550, ImageWidth(IMAGE_SMBUTTON),
                       ImageHeight(IMAGE_SMBUTTON));
  mCloseButton->mButtonImage = IMAGE_SMBUTTON;
  mCloseButton->mOverImage = IMAGE_SMBUTTON_OVER;
  mCloseButton->mDownImage = IMAGE_SMBUTTON_DOWN;
  mCloseButton->SetFont(FONT_DEFAULT_BLUE);
  mCloseButton->SetColor(0, Color::White);
  mCloseButton->SetColor(1, Color::White);
  mCloseButton->mLabel = app->GetText(39);
  mCloseButton->ShowHandCursor(true);
  AddChild(mCloseButton.get());
}

// The close button belongs to mCloseButton, so it leaves the child list before that pointer frees
// it and before the base destructor runs.
Cup::~Cup() { RemoveAllChildren(false, false); }

// The room scene runs on beneath a trophy's own scene, but conditions are tested only while no
// such scene plays.
void Cup::Update() {
  Dialog::Update();
  if (mApp->TrophyScene() != nullptr) mApp->TrophyScene()->Update();
  if (mTrophyComics != nullptr) {
    mTrophyComics->Update();
  } else {
    CheckTrophies();
  }
  mApp->KeepMusicPlaying();
}

// Serves both a new award and a replay of a won trophy. A scene already held is freed by the
// assignment.
void Cup::PlayTrophyScene(int index) {
  mTrophyComics = std::make_unique<Comics>(mApp->SceneHost());
  mTrophyComics->LoadScript(CupSceneFile(index));
}

// One award per update; the next can only follow once its scene is closed.
void Cup::CheckTrophies() {
  PlayerProfile* player = mApp->CurrentPlayer();
  if (player == nullptr) return;
  const int index = FirstNewTrophy(CurrentTrophyFacts(mApp));
  if (index < 0) return;
  PlayTrophyScene(index);
  // The mark makes the trophy hoverable and clickable at once, but the profile is saved only when
  // ButtonReleased closes the scene.
  player->mTrophies[static_cast<size_t>(index)] = 1;
}

// Rebuilds the hover state from nothing on each move, so leaving a picture also drops its hand
// cursor or panel. While a trophy scene plays, or without a player or room scene, every flag stays
// off and MouseDown finds nothing to play.
void Cup::MouseMove(int x, int y) {
  mTrophyHover.fill(false);
  mContourHover.fill(false);
  const PlayerProfile* player = mApp->CurrentPlayer();
  if (mTrophyComics != nullptr || player == nullptr || mApp->TrophyScene() == nullptr) {
    mApp->SetCursor(0);
    return;
  }
  const auto& nodes = mApp->TrophyScene()->mImages;
  auto won = [&](int i) { return player->mTrophies[static_cast<size_t>(i)] == 1; };
  // Walks the scene's pictures in order and returns the first match as trophy index and picture
  // index, or -1 for both. A picture under the mouse whose name does not match, such as a
  // backdrop, is passed over rather than ending the search.
  auto scan = [&](auto matches) {
    for (size_t n = 0; n < nodes.size(); ++n) {
      if (!NodeContains(*nodes[n], x, y)) continue;
      for (int i = 0; i < kNumCupTrophies; ++i) {
        if (matches(i, nodes[n]->mName)) return std::pair<int, int>(i, static_cast<int>(n));
      }
    }
    return std::pair<int, int>(-1, -1);
  };
  const auto trophy = scan([&](int i, const std::string& name) { return won(i) && name == kCupTrophies[i].mId; });
  if (trophy.first >= 0) mTrophyHover[static_cast<size_t>(trophy.first)] = true;
  const auto contour =
      scan([&](int i, const std::string& name) { return !won(i) && name == kCupTrophies[i].mContour; });
  // The picture's index is kept beside the texts because DrawTrophyInfo places the panel by that
  // picture, not by the mouse.
  if (contour.first >= 0) {
    const CupTrophy& t = kCupTrophies[static_cast<size_t>(contour.first)];
    mContourHover[static_cast<size_t>(contour.first)] = true;
    mContourImage = contour.second;
    mCaption = mApp->GetTextByMarker(t.mCaptionMarker);
    mDescription = mApp->GetTextByMarker(t.mDescriptionMarker);
  }
  UpdateCursor();
}

// Only won trophies give the hand, since an outline cannot be clicked.
void Cup::UpdateCursor() {
  const bool hand = std::any_of(mTrophyHover.begin(), mTrophyHover.end(), [](bool b) { return b; });
  mApp->SetCursor(hand ? 1 : 0);
}

// The click position is ignored: what was hit is whatever the last MouseMove flagged.
void Cup::MouseDown(int x, int y, int clickCode) {
  (void)x;
  (void)y;
  (void)clickCode;
  const PlayerProfile* player = mApp->CurrentPlayer();
  for (int i = 0; i < kNumCupTrophies; ++i) {
    if (!mTrophyHover[static_cast<size_t>(i)]) continue;
    // Dropping the flag keeps a second click without a mouse move from starting the scene over.
    mTrophyHover[static_cast<size_t>(i)] = false;
    if (player != nullptr && player->mTrophies[static_cast<size_t>(i)] == 1) PlayTrophyScene(i);
    return;
  }
}

// One button closes two things in turn: first a playing trophy scene, then the room. Closing a
// scene also saves the profiles, which stores a fresh award, and lets the next update look for
// another.
void Cup::ButtonReleased(int id) {
  Dialog::ButtonReleased(id);
  mApp->PlaySample(SOUND_CLICK);
  if (mTrophyComics != nullptr) {
    mTrophyComics.reset();
    mApp->ApplyCupScripts();
    mApp->SavePlayers();
    return;
  }
  SetVisible(false);
  mApp->KillDialogObject(this);
}

// The trophy scene is drawn last so that it covers the room and the caption panel.
void Cup::Draw(Graphics* g) {
  Dialog::Draw(g);
  if (mApp->TrophyScene() != nullptr) mApp->TrophyScene()->Draw(g);
  DrawTrophyInfo(g);
  if (mTrophyComics != nullptr) mTrophyComics->Draw(g);
}

void Cup::DrawTrophyInfo(Graphics* g) {
  if (std::none_of(mContourHover.begin(), mContourHover.end(), [](bool b) { return b; })) return;
  if (mApp->TrophyScene() == nullptr || IMAGE_W_CUP_WND == nullptr) return;
  const auto& nodes = mApp->TrophyScene()->mImages;
  // The index was taken at the last mouse move, so it is checked against the scene's present
  // pictures before use.
  if (mContourImage < 0 || mContourImage >= static_cast<int>(nodes.size())) return;
  const ComicsImage& node = *nodes[static_cast<size_t>(mContourImage)];
  const int w = ImageWidth(IMAGE_W_CUP_WND), h = ImageHeight(IMAGE_W_CUP_WND);
  const Point at = TrophyPanelPlace(node.mX, node.mY, ImageHeight(node.mImage), w, h);
  g->DrawImage(IMAGE_W_CUP_WND, at.mX, at.mY);
  DrawAlignedText(g, FONT_DEFAULT, mCaption, at.mX + w / 2 - 5, at.mY + 25, Color(255, 255, 255, 255), 0);
  // The font and colour set for the description are undone by PopState, so they do not leak into
  // later drawing.
  g->PushState();
  g->SetFont(FONT_DEFAULT_BLUE);
  g->SetColor(Color::White);
  DrawWrappedText(g, Rect(at.mX + 10, at.mY + 40, w - 20, h - 50), mDescription, 18, 0);
  g->PopState();
}

}  // namespace Kiln

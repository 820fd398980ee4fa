/*
 * Plays the ending scene on a black screen and then puts the profile back before the last level.
 * StartScene supplies the scene and hides the button, ShowButton reveals it, and its release
 * leaves for the title and saves the profile.
 */
#include "game/screens/results/GameCompleteWnd.h"

#include <algorithm>

#include "game/comics/Comics.h"
#include "game/data/HighScores.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

GameCompleteWnd::GameCompleteWnd(ScreenHost* app) : mApp(app) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  Resize(0, 0, 800, 600);
  mButton = MakeSmallButton(kButtonId, this, app->GetText(39), FONT_DEFAULT, 400 - SmallButtonWidth() / 2, 550, false);
  mButton->SetVisible(false);
  AddChild(mButton.get());
}

GameCompleteWnd::~GameCompleteWnd() { RemoveAllChildren(false, false); }

int GameCompleteWnd::TotalScore(const PlayerProfile& player) { return MakeHighScoreEntry(player, "").mScore; }

void GameCompleteWnd::StartScene(std::unique_ptr<Comics> scene) {
  if (mComics != nullptr) mComics->Clear();
  mComics = std::move(scene);
  mButton->SetVisible(false);
}

void GameCompleteWnd::ShowButton() { mButton->SetVisible(true); }

void GameCompleteWnd::Update() {
  Widget::Update();
  if (mComics != nullptr) mComics->Update();
}

void GameCompleteWnd::Draw(Graphics* g) {
  g->SetColor(Color::Black);
  g->FillRect(0, 0, mWidth, mHeight);
  if (mComics != nullptr) mComics->Draw(g);
}

void GameCompleteWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  if (id != kButtonId) return;
  mApp->Widgets().RemoveChild(this);
  // The title is called while the profile still holds the last level's score, which is set to 0
  // further down.
  mApp->ReturnToTitleWithScore();
  mButton->SetVisible(false);
  PlayerProfile* player = mApp->CurrentPlayer();
  if (player == nullptr) return;
  // The last level stands open again, with the economy saved after the one before.
  player->mLevels[kNumLevels - 1].mScore = 0;
  player->mLevel = kNumLevels;
  // The array index kNumLevels - 1 above is the last level, counted from 0; the same number here
  // names the level before it, counted from 1.
  mApp->Roster().RestoreProgressAtLevel(kNumLevels - 1);
  mApp->SavePlayers();
}

}  // namespace Kiln

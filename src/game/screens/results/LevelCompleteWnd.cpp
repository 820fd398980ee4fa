/*
 * Presents the result of a finished level, counts its lines up one stage after another and settles
 * the level when the player continues. The constructor turns the result into a purse line and a
 * list of stages. Update first dims the board for kWaitTicks, then advances the count in mCount,
 * which LineText turns into the text that is drawn. The continue button starts a second wait, at
 * whose end Finish settles the result, ends a replay, saves if needed and returns to the map.
 */
#include "game/screens/results/LevelCompleteWnd.h"

#include "audio/MusicInterface.h"
#include "game/comics/Comics.h"
#include "game/data/AlignedText.h"
#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/windows/Cup.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetFlags.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
constexpr int kDimStep = 5, kDimMax = 180;
constexpr const char* kLevelCompleteScene = "levels\\level_complete\\levelcomplete.xml";

int WindowWidth() { return ImageWidth(IMAGE_W_LEVEL_COMPLETE); }
int WindowHeight() { return ImageHeight(IMAGE_W_LEVEL_COMPLETE); }
// Every line is centred on the panel, which sits in the middle of the picture.
int CentreX() { return WindowWidth() / 2; }
int TextWidth(const std::string& text) { return FONT_DEFAULT != nullptr ? FONT_DEFAULT->StringWidth(text) : 0; }

int CurrentPurse(ScreenHost* app) {
  const PlayerProfile* player = app->CurrentPlayer();
  return player != nullptr ? player->mMoney : 0;
}
}  // namespace

// Takes the result from the board's level state; the constructor below does the work for a result
// already in hand.
LevelCompleteWnd::LevelCompleteWnd(ScreenHost* app, Board& board, MapWnd& map, BoardTransition& transition)
    : LevelCompleteWnd(app, board, map, transition, ReadLevelResult(board.Door().View())) {}

LevelCompleteWnd::LevelCompleteWnd(ScreenHost* app, Board& board, MapWnd& map, BoardTransition& transition,
                                   const LevelResult& result)
    : Dialog(IMAGE_W_LEVEL_COMPLETE, nullptr, DIALOG_LEVEL_COMPLETE, true, "", "", "", BUTTONS_NONE),
      mApp(app),
      mResult(result),
      mBoard(board),
      mMap(map),
      mTransition(transition) {
  mInlayText = app->GetTextByMarker("marker_Inlay_level_complete");
  mPixelHuntText = app->GetTextByMarker("marker_PH_level_complete");
  mBonusCoinText = app->GetTextByMarker("bonus_coin");
  mSomeLostText = app->GetTextByMarker("marker_level_complete_some_lost");
  mFoundText = app->GetTextByMarker("marker_PH_found");
  app->FadeOutMusic();
  // The purse line ends on what the player has once the window closes.
  const PurseLine purse =
      map.Replaying() ? ReplayPurseLine(app->Roster(), mResult) : NormalPurseLine(mResult, CurrentPurse(app));
  // The lines count the day's coins whatever a replay pays: the window says
  // plainly whether they are paid.
  if (map.Replaying() && app->CurrentPlayer() != nullptr) {
    // The text stays empty outside a replay, and Explanation tells a replay by its being filled.
    const bool paid = ReplayBeatsBest(*app->CurrentPlayer(), mResult);
    mReplayText = app->GetTextByMarker(paid ? "marker_replay_new_best" : "marker_replay_best_stands");
  }
  mStages = ResultStages(mResult, purse);
  // The purse line begins at its starting amount rather than 0, so it reads right before its own
  // stage comes up.
  mCount.mShown[LINE_PURSE] = purse.mStart;
  // Draw renders everything held in Effects(), so effects left over from the level are ended
  // before the count-up adds its stars.
  if (LevelDoor* level = app->Door()) level->Effects().KillAll();
  // The expert badge plays over the window; a scene that cannot be read stays empty.
  mLevelCompleteComics = std::make_unique<Comics>(app->SceneHost());
  mLevelCompleteComics->LoadScript(kLevelCompleteScene);
  if (FONT_TEST != nullptr) SetHeaderFont(FONT_TEST);
  if (FONT_DEFAULT != nullptr) SetLinesFont(FONT_DEFAULT);
  if (FONT_BUTTON != nullptr) SetButtonFont(FONT_BUTTON);
  for (int colour : {0, 1, 3, 4}) SetColor(colour, Color::White);
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  const int w = SmallButtonWidth();
  mContinueButton =
      MakeSmallButton(kContinueButtonId, this, app->GetText(83), FONT_DEFAULT_BLUE, CentreX() - w / 2, 470, false);
  mContinueButton->SetColor(2, Color::White);
  AddChild(mContinueButton.get());
}

// Detaches the button before its unique_ptr member frees it.
LevelCompleteWnd::~LevelCompleteWnd() { RemoveAllChildren(false, false); }

// ---- per update ----------------------------------------------------------------------------

void LevelCompleteWnd::Update() {
  Dialog::Update();
  LevelDoor* level = mApp->Door();
  if (level != nullptr) {
    level->Effects().Update(0.01f);
    mLevelCompleteComics->Update();
  }
  // One counter serves two waits: the dimming after the window opens and, once the continue button
  // has set it back to 0, the delay before Finish.
  ++mFadeTick;
  if (mClosing) {
    // The mFinished test keeps the settlement to a single run; a second one would settle the same
    // result again.
    if (mFadeTick == kWaitTicks && !mFinished) Finish();
    return;
  }
  if (mFadeTick < kWaitTicks) {
    mBoard.Dim(kDimStep, kDimMax);
    return;
  }
  CountUpStep();
  // Raised after the call, because CountUpStep may have changed mStep through mCount.
  ++mStep;
}

void LevelCompleteWnd::CountUpStep() {
  // The star's place comes from the line as it reads before this step.
  std::vector<std::string> before(LINE_COUNT);
  for (int line = 0; line < LINE_COUNT; ++line) before[line] = LineText(static_cast<ResultLine>(line));
  mCount.mStep = mStep;
  // The qualifier picks the free function, since the plain name would find this method. It
  // advances mCount and returns the stage that signals in this step; on null there is neither
  // sound nor star.
  const ResultStage* signalled = Kiln::CountUpStep(mStages, &mCount);
  mStep = mCount.mStep;
  if (signalled == nullptr) return;
  mApp->PlaySample(SOUND_LEVEL_COMPLETE_COUNT);
  LevelDoor* level = mApp->Door();
  if (level == nullptr) return;
  const ParticleEmitter* stars = mApp->Catalogues().EffectTemplate("effects/level_complete_stars.psi");
  // The sound has already played, so a missing level state or effect costs just the star.
  if (stars == nullptr) return;
  // The line is centred, so half its width leads to its end: a text 200 wide puts the star at
  // CentreX() + 100.
  const int x = CentreX() + TextWidth(before[signalled->mLine]) / 2;
  level->Effects().SpawnEmitter(*stars, static_cast<float>(x), static_cast<float>(signalled->mStarY));
}

// A press on the window cuts the counting short, wherever it lands.
void LevelCompleteWnd::MouseDown(int, int, int) { SkipCountUp(mStages, &mCount); }

void LevelCompleteWnd::ButtonReleased(int id) {
  mApp->PlaySample(SOUND_CLICK);
  Dialog::ButtonReleased(id);
  if (id != kContinueButtonId) return;
  // Nothing is settled here; Update calls Finish when the new wait has run out.
  mClosing = true;
  mFadeTick = 0;
}

void LevelCompleteWnd::Finish() {
  mFinished = true;
  MapWnd& map = mMap;
  // Kept in a local, because EndReplay runs before ShowMap asks for it.
  const bool replay = map.Replaying();
  const bool save = SettleLevel(&mApp->Roster(), mResult, replay);
  // The settlement has restored the real progress: the file gets it as it is now.
  if (replay) map.EndReplay();
  if (save) mApp->SavePlayers();
  LevelDoor* level = mApp->Door();
  // Takes back the darkening that Update laid on the board during the opening wait.
  mBoard.ClearDim();
  if (level != nullptr) level->CloseResult();
  // A replay, even after the last level, returns to the map.
  mApp->ShowMap(!replay);
  if (level != nullptr && level->HasNewTrophy()) OpenTrophyRoom(mApp);
  mTransition.SkipFadeOut();
  mApp->KillDialogObject(this);
  if (level != nullptr) level->ForgetHint();
}

// ---- drawing ---------------------------------------------------------------------------------

const std::string& LevelCompleteWnd::Explanation() const {
  // In a replay this text replaces the explanation for every kind of level.
  if (!mReplayText.empty()) return mReplayText;
  if (mResult.mLevelType == 1) return mInlayText;
  if (mResult.mLevelType == 2) return mPixelHuntText;
  // The praise for every guest fed would contradict a lost line below it.
  return mResult.mLostCount > 0 ? mSomeLostText : mApp->GetText(78);
}

// Gives the line with the value counted so far, not the final one. Drawing and the placing of the
// stars both use it, so they agree. Guests are bare numbers, the day's income goes through Money,
// and the last three lines are in coins.
std::string LevelCompleteWnd::LineText(ResultLine line) const {
  const int shown = mCount.mShown[line];
  const std::string n = std::to_string(shown);
  switch (line) {
    // A hunt has no tables: its first line counts the guests who left with
    // every thing they asked for, not the things.
    case LINE_SERVED: return (mResult.mLevelType == 2 ? mFoundText : mApp->GetText(79)) + " " + n;
    case LINE_LOST: return mApp->GetText(80) + " " + n;
    case LINE_TIPS: return mApp->GetText(137) + " " + Money(mApp, shown);
    case LINE_SERVICE: return mApp->GetText(114) + " " + Money(mApp, shown);
    case LINE_MONEY: return mApp->GetText(136) + " " + Money(mApp, shown);
    case LINE_BONUS: return mApp->GetText(81) + " " + CoinText(shown);
    case LINE_EXTRA: return mBonusCoinText + ": " + CoinText(shown);
    case LINE_PURSE: return mApp->GetText(82) + " " + CoinText(shown);
    case LINE_COUNT: break;
  }
  return {};
}

int LevelCompleteWnd::LineY(ResultLine line) const {
  static constexpr int kNormal[LINE_COUNT] = {250, 275, 300, 320, 340, 395, 420, 450};
  // The zeros stand for lines that DrawLines leaves out of a mini-game, so they never serve as
  // positions.
  static constexpr int kMiniGame[LINE_COUNT] = {250, 0, 0, 0, 0, 345, 370, 400};
  return mResult.Normal() ? kNormal[line] : kMiniGame[line];
}

void LevelCompleteWnd::Draw(Graphics* g) {
  const int W = WindowWidth(), H = WindowHeight();
  g->ClearClipRect();
  // The share of the window's height that lies below y = 600. With H = 500, mY = 350 gives 0.5 and
  // so alpha 100, or 227 while closing; mY = 100 gives 0 and 200 in both cases, so the two
  // formulas meet there.
  const double f = H > 0 ? static_cast<double>(H + mY - 600) / H : 0.0;
  DrawBackdrop(g, *this, static_cast<int>(mClosing ? 200 + 55 * f : (1 - f) * 200));
  Dialog::Draw(g);
  DrawAlignedText(g, FONT_BUTTON_SMALL, mApp->GetText(77), CentreX(), 175, Color::White, 0);
  g->SetFont(FONT_DEFAULT_BLUE);
  g->SetColor(Color::White);
  const Rect panel = ResultPanel(W, H);
  DrawWrappedText(g, PanelTextArea(panel, mResult.Normal() ? 180 : 190, 50), Explanation(), -1, 0);
  DrawLines(g);
  LevelDoor* level = mApp->Door();
  // Update advances the badge scene and the effects just when there is a level state, so without
  // one neither is drawn.
  if (level == nullptr) return;
  if (mResult.Expert() || mResult.PerfectMiniGame()) {
    mLevelCompleteComics->Draw(g);
  }
  // Rendered last, so that the stars lie over the lines and the badge.
  level->Effects().Render(g);
}

void LevelCompleteWnd::DrawLines(Graphics* g) {
  const int cx = CentreX();
  const int coinHeight = IMAGE_COIN_SMALL != nullptr ? IMAGE_COIN_SMALL->GetHeight() : 0;
  // The purse line shows even when it does not count.
  std::vector<ResultLine> lines;
  if (mResult.Normal()) {
    lines = {LINE_SERVED, LINE_LOST, LINE_TIPS, LINE_SERVICE, LINE_MONEY, LINE_BONUS, LINE_EXTRA, LINE_PURSE};
  } else {
    // Of the mini-games, the hunt alone has a guest count to show.
    if (mResult.mLevelType == 2) lines.push_back(LINE_SERVED);
    lines.insert(lines.end(), {LINE_BONUS, LINE_EXTRA, LINE_PURSE});
  }
  for (ResultLine line : lines) {
    const std::string text = LineText(line);
    const int y = LineY(line);
    DrawAlignedText(g, line == LINE_LOST ? FONT_DEFAULT_BLUE : FONT_DEFAULT, text, cx, y, Color::White, 0);
    // Relies on the order of ResultLine: the lines from LINE_BONUS on are in coins and carry the
    // coin picture.
    if (line < LINE_BONUS || IMAGE_COIN_SMALL == nullptr) continue;
    g->SetColor(Color::White);
    // The coin stands 3 pixels after the centred text: a text 120 wide puts it at cx + 63. Its
    // lower edge is 4 below y, or 3 on the extra line.
    g->DrawImage(IMAGE_COIN_SMALL, cx + 3 + TextWidth(text) / 2, y + (line == LINE_EXTRA ? 3 : 4) - coinHeight);
  }
}

}  // namespace Kiln

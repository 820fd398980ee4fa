// Screen changes, hints and questions, profiles, saves, high scores and music:
// what the screens ask of the application between levels.
#include <algorithm>

#include "app/KeptAside.h"
#include "audio/MusicInterface.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/HighScores.h"
#include "game/data/LanguageTable.h"
#include "game/data/PlayersFile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/trophies/CupTrophies.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/DialogParts.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "game/screens/windows/HighscoresWnd.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
// Moves the player between title, map, board and ending, and looks after the hints, questions,
// profiles, high scores and music that go with those moves. A change starts by handing the
// transition its widgets and target; at the midpoint the ending or level is started and the map's
// view prepared, and at the end a pending pause opens the board's menu. The map's scene file,
// chosen as the map is shown, decides the caption and music and whether the level must wait.
// Questions block until answered, so the code after them already has the result. Saving allows for
// a replay, whose temporary economy must not reach the profile file.
constexpr const char* kTrophyRoomScene = "levels\\Cup\\Cup_All.xml";
constexpr double kMusicFadeSpeed = 0.005;
// A profile level above this means every level is finished: 70 still has a level to play, 71 leads
// to the ending.
constexpr int kLastLevel = 70;
constexpr const char* kGameCompleteScene = "levels\\Comics_game_complete.xml";
constexpr int kDialogYes = 1000;

void FadeMusic(MusicInterface* music, double speed) {
  if (music != nullptr) music->FadeOutAll(true, speed);
}

// Centred on the screen at the size of the small monitor picture.
void CentreOnMonitor(Widget& widget) {
  // The fallback size matches MakeDialog's, so both kinds of dialog line up when the picture is
  // absent.
  const int w = IMAGE_MONITOR_SMALL != nullptr ? IMAGE_MONITOR_SMALL->GetWidth() : 400;
  const int h = IMAGE_MONITOR_SMALL != nullptr ? IMAGE_MONITOR_SMALL->GetHeight() : 300;
  widget.Resize(400 - w / 2, 300 - h / 2, w, h);
}
}  // namespace

// ---- screen changes --------------------------------------------------------------------------

void GameApp::StartTransition(const std::vector<Widget*>& add, const std::vector<Widget*>& remove, Widget* target) {
  // The transition gets its lists and target before it joins the widget tree, so it is never shown
  // without a change to carry out.
  mTransition->Start(add, remove, target);
  mWidgetManager->AddChild(mTransition.get());
}

void GameApp::ScreenChangeMidpoint() {
  // The steps run in a fixed order and each looks at the target afresh, so a target changed by one
  // step is seen by the next.
  StartEndingIfDue();
  // Into the board: the map's scenes go.
  Widget* target = mTransition->Target();
  // Must come before StartLevelIfDue, which starts no level while the map still holds a level
  // scene.
  if (target != nullptr && target == mBoardInterface.get()) mMapWnd->DropScenesForBoard();
  StartLevelIfDue();
  // Into the map: its view.
  target = mTransition->Target();
  if (target != nullptr && target == mMapWnd.get()) mMapWnd->EnterView();
  // Called whatever the target is; the map itself knows whether a scene waits.
  mMapWnd->StartPendingScene();
}

void GameApp::StartEndingIfDue() {
  GameCompleteWnd* window = mGameCompleteWnd.get();
  const Widget* target = mTransition->Target();
  // All three must hold: a target, that target being the ending window, and a profile past level
  // 70.
  if (target == nullptr || target != window || ProfileLevel() <= kLastLevel) return;
  // A second game end in one run replaces the first ending scene.
  window->StartScene(std::make_unique<Comics>(SceneHost()));
  // The window owns the scene by now, so it is reached through the window. The script is loaded
  // before the composition's name is read from the scene below.
  window->mComics->LoadScript(kGameCompleteScene);
  FadeOutMusic();
  PlayComposition(window->mComics->mMusicComposition);
}

void GameApp::StartLevelIfDue() {
  const MapWnd& map = *mMapWnd;
  const Widget* target = mTransition->Target();
  LevelDoor* level = Door();
  // The animation editor works on the level as it stands, and a visit to the shop view is no start
  // of play, so neither may start a level.
  if (level == nullptr || level->View().mEditorOn || map.ShopViewRequested()) return;
  // Needed as a test of its own: during a replay the next check lets any target through, the title
  // included.
  if (target == mTitleWnd.get()) return;
  const bool toMap = target != nullptr && target == mMapWnd.get();
  const bool toBoard = target != nullptr && target == mBoardInterface.get();
  // On the way to the map the level is started already, behind it. Outside a replay, any target
  // other than the map or the board starts nothing.
  if (!toMap && !map.Replaying() && !toBoard) return;
  // While a level scene is on the map the level waits. The later change into the board drops the
  // scenes first and then passes this test.
  if (map.LevelScene() != nullptr) return;
  mBoard->StartLevel();
  if (toMap) mMapWnd->LoadHelpScenes(ProfileLevel());
}

void GameApp::ScreenChangeEnded() {
  if (mBoard == nullptr) return;
  mBoard->ClearDim();
  Widget* target = mTransition->Target();
  // The mark was set by AppLostFocus while the map had a scene pending. It counts only on arrival
  // at the board, so a change to another screen leaves it alone.
  if (mBoard->PausesOnEntry() && target != nullptr && target == mBoardInterface.get()) mBoard->OpenMenu();
}

// Repeats the editor, title, shop and scene exceptions of StartLevelIfDue, but does not ask for
// the map or board as target: a change to the ending also answers true. The level and the map may
// be absent here, the transition may not.
bool GameApp::ScreenChangeShowsLoadingPicture() const {
  const LevelDoor* level = Door();
  const MapWnd* map = mMapWnd.get();
  const Widget* target = mTransition->Target();
  if (level != nullptr && level->View().mEditorOn) return false;
  if (target != nullptr && target == mTitleWnd.get()) return false;
  if (map != nullptr && (map->ShopViewRequested() || map->LevelScene() != nullptr)) return false;
  return true;
}

std::string GameApp::GetLevelComicsFile() {
  const PlayerProfile* player = CurrentPlayer();
  if (player == nullptr) return {};
  const int level =
      MapSceneLevel(player->mLevel, mMapWnd && mMapWnd->Replaying(), mMapWnd ? mMapWnd->ReplayLevel() : -1);
  // The qualifier is required, because the member of the same name hides the free function that
  // takes a level.
  return Kiln::GetLevelComicsFile(level);
}

// Existing is not enough: the title counts as shown only while it is a direct child of the widget
// manager.
bool GameApp::TitleShown() const { return mTitleWnd != nullptr && mTitleWnd->mParent == mWidgetManager.get(); }

// Starts the change to the map first and prepares the map and level during the same call. When all
// levels are done, the change just started is redirected to the ending. The screens must exist,
// while a missing profile is tolerated.
void GameApp::ShowMap(bool toEndingWhenDone) {
  MapWnd& map = *mMapWnd;
  LevelDoor& level = *Door();
  PlayerProfile* player = CurrentPlayer();
  // Kept in a field because MapScenePending and AppLostFocus consult it after this call has
  // returned.
  mMapComicsFile = GetLevelComicsFile();

  map.BeginVisit();
  level.ForgetHint();

  // Without a profile the level counts as 1, so the ending cannot be reached by mistake.
  const int playerLevel = player != nullptr ? player->mLevel : 1;
  const bool scenePending = !mMapComicsFile.empty();
  map.SetPlayCaption(scenePending ? GetTextByMarker("Inlay_Skip") : GetText(39));

  StartTransition({mMapWnd.get()}, {mTitleWnd.get(), mBoardInterface.get(), mBoard.get()}, mMapWnd.get());
  FadeMusic(mMusicInterface.get(), kMusicFadeSpeed);
  // With a scene pending the old music only fades; the map's own tune is not started over it.
  if (!scenePending) PlayComposition("Map");

  level.ClearFloatingItems();
  level.Effects().KillAll();

  if (scenePending) {
    // A profile on level 1 that is about to see the opening scene begins from clean progress. A
    // replay is excluded, or replaying would wipe what the player has earned.
    if (player != nullptr && player->mLevel == 1 && !map.Replaying()) player->ResetProgress();
    map.PlayLevelScene(this, mMapComicsFile);
  }
  // Recomputed for every profile, so no flag of another player's map stays.
  map.RefreshMenuBook();
  level.StopInput();
  // A replay, also one after the last level, comes back to the map.
  if (playerLevel > kLastLevel && toEndingWhenDone && !map.Replaying()) {
    ShowGameComplete();
    return;
  }
  // A negative restaurant means none is chosen, so there are no dishes to mark.
  if (player == nullptr || player->mRestaurant < 0) return;
  map.MarkOwnedDishes(player->mOwnedDishes);
}

void GameApp::ShowGameComplete() {
  if (const PlayerProfile* player = CurrentPlayer()) {
    mGameCompleteWnd->mTotalScore = GameCompleteWnd::TotalScore(*player);
  }
  // Redirects the transition rather than queueing a second one. The map is in the removal list
  // because ShowMap has just asked for it to be added. At the midpoint StartEndingIfDue recognises
  // this target and loads the scene.
  mTransition->LeadInstead(mGameCompleteWnd.get(),
                           {mTitleWnd.get(), mBoardInterface.get(), mBoard.get(), mMapWnd.get()});
  mWidgetManager->AddChild(mTransition.get());
}

void GameApp::ReturnToTitleWithScore() {
  for (Widget* widget : {static_cast<Widget*>(mMapWnd.get()), static_cast<Widget*>(mBoard.get()),
                         static_cast<Widget*>(mBoardInterface.get())}) {
    // The screens are swapped directly here, without a transition, and any of the three may
    // already be off screen.
    if (mWidgetManager->HasChild(widget)) mWidgetManager->RemoveChild(widget);
  }
  mWidgetManager->AddChild(mTitleWnd.get());
  FadeMusic(mMusicInterface.get(), kMusicFadeSpeed);
  PlayComposition("Title");
  auto* table = new HighscoresWnd(this, kHighScoreRows);
  AddDialog(DIALOG_HIGH_SCORES, table);
  const PlayerProfile* player = CurrentPlayer();
  // Without a profile there is no score to enter, so the player gets just the title and the table.
  if (player == nullptr) return;
  // This entry is made only to learn the score, so its name is left empty. The real entry is made
  // after the name is confirmed.
  const int score = MakeHighScoreEntry(*player, "").mScore;
  auto* dialog = new DialogWithEdit(this, GetText(47) + " " + std::to_string(score) + "!", GetText(43), player->mName);
  CentreOnMonitor(*dialog);
  dialog->mEdit->mMaxChars = 12;
  dialog->mEdit->SetText(player->mName);
  AddDialog(DIALOG_NAME_ENTRY, dialog);
  mWidgetManager->SetFocusWidget(dialog->mEdit);
  // Saved before the wait, so the profiles are written even if the name entry is cancelled.
  SavePlayers();
  if (dialog->WaitForResult(true) != DialogWithEdit::kConfirmed) return;
  const int row = mHighScores.Insert(MakeHighScoreEntry(*player, GetEnteredText()));
  // Looked up again by its id, since the table may have been closed while the name was being asked
  // for; the earlier pointer must not be relied on.
  if (Dialog* open = GetDialog(DIALOG_HIGH_SCORES)) {
    if (auto* shown = dynamic_cast<HighscoresWnd*>(open)) shown->mHighlightRow = row;
  }
  SaveHighScores();
}

Dialog* GameApp::MakeExitQuestion() {
  auto* dialog = new Dialog(IMAGE_MONITOR_SMALL, nullptr, DIALOG_CONFIRM_TITLE, true, "", GetText(44), "", 1);
  dialog->mBackgroundInsets = {55, 50, 50, 100};
  CentreOnMonitor(*dialog);
  dialog->SetButtonFont(FONT_DEFAULT_BLUE);
  dialog->SetLinesFont(FONT_DEFAULT);
  for (int colour : {1, 3, 4}) dialog->SetColor(colour, Color::White);
  const int w = IMAGE_SMBUTTON != nullptr ? IMAGE_SMBUTTON->GetWidth() : 100;
  const int h = IMAGE_SMBUTTON != nullptr ? IMAGE_SMBUTTON->GetHeight() : 40;
  // A button the dialog did not create is passed over.
  auto dress = [&](ButtonWidget* button, int textNumber, int x) {
    if (button == nullptr) return;
    button->mLabel = GetText(textNumber);
    button->mButtonImage = IMAGE_SMBUTTON;
    button->mOverImage = IMAGE_SMBUTTON_OVER;
    button->mDownImage = IMAGE_SMBUTTON_DOWN;
    // Buttons are the dialog's siblings: placed in screen coordinates, a little
    // below the board's middle, under the question.
    button->Resize(x, dialog->mY + dialog->mHeight / 2 + 10, w, h);
  };
  // The first button ends at 380 and the second starts at 420, a gap of 40 around the centre. With
  // the fallback width of 100 they span 280 to 380 and 420 to 520.
  dress(dialog->mButton1, 14, 380 - w);
  dress(dialog->mButton2, 15, 420);
  return dialog;
}

bool GameApp::ConfirmExitToTitle() {
  Dialog* dialog = MakeExitQuestion();
  AddDialog(DIALOG_CONFIRM_TITLE, dialog);
  // Blocks until the player answers. Any result but yes returns with screens, music and progress
  // untouched.
  if (dialog->WaitForResult(true) != kDialogYes) return false;

  StartTransition({mTitleWnd.get()}, {mMapWnd.get(), mBoardInterface.get(), mBoard.get()}, mTitleWnd.get());
  FadeMusic(mMusicInterface.get(), kMusicFadeSpeed);
  PlayComposition("Title");
  mMapWnd->LeaveForTitle();
  if (PlayerProfile* player = CurrentPlayer()) {
    // The profile goes back to its first unfinished level with the progress held for the level
    // before: if 5 is unfinished, the progress at 4 is restored.
    player->mLevel = mRoster.GetFirstUnfinishedLevel();
    mRoster.RestoreProgressAtLevel(player->mLevel - 1);
  }
  mMapWnd->EndReplay();
  return true;
}

// ---- hints and questions ---------------------------------------------------------------------

void GameApp::ShowHint(int x, int y, int placement, const std::string& text) {
  mWidgetManager->AddChild(mHintWnd.get());
  mHintWnd->Place(placement, x, y);
  mHintWnd->SetText(text);
  mHintWnd->SyncHintsBox();
}

// Every way of closing a hint ends here, so the level and the application
// never disagree about whether one is showing.
void GameApp::HideHint() {
  if (mHintWnd != nullptr) {
    // Disarmed along with the removal, so a close armed for this hint cannot carry over to the
    // next one.
    mHintWnd->mCloseArmed = false;
    mWidgetManager->RemoveChild(mHintWnd.get());
  }
  mShownHint = -1;
  // Before the screens exist there is no door and only the application's own mark is reset.
  if (LevelDoor* level = Door()) level->ForgetHint();
}

std::string GameApp::AskForText(const std::string& title, const std::string& prompt, const std::string& text) {
  auto* dialog = new DialogWithEdit(this, title, prompt, text);
  CentreOnMonitor(*dialog);
  dialog->mEdit->mMaxChars = 255;
  // Free text, as the animation editor asks for, is not held to the filter or the 12 characters of
  // a player's name.
  dialog->mFilterOn = false;
  AddDialog(DIALOG_NAME_ENTRY, dialog);
  mWidgetManager->SetFocusWidget(dialog->mEdit);
  // A cancelled question and a confirmed empty text give the same empty result, so callers cannot
  // tell them apart.
  return dialog->WaitForResult(true) == DialogWithEdit::kConfirmed ? GetEnteredText() : std::string();
}

bool GameApp::PlayerNameExists(const std::string& name) const {
  // The match is exact, upper and lower case included: "Anna" and "anna" are two names.
  return std::any_of(mRoster.mPlayers.begin(), mRoster.mPlayers.end(),
                     [&name](const auto& player) { return player->mName == name; });
}

std::string GameApp::GetSaveFolder() {
  const std::string base = GetUserDataFolder(true);
  // Must come before the separator test, since reading the last character of an empty string is
  // undefined.
  if (base.empty()) return {};
  std::string folder = base;
  // Either kind of separator is accepted: "D:/data" gains a slash, while a base already ending in
  // one is left as it is.
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + kSaveSubFolder;
}

std::vector<std::string> GameApp::OwnWrittenFiles() {
  std::vector<std::string> files = KilnAppBase::OwnWrittenFiles();
  for (const char* name : {kPlayersFileName, kHighScoresFileName}) {
    // The folder is asked for afresh, so the list does not depend on mSaveFolder having been set.
    const std::string file = SaveFilePath(GetSaveFolder(), name);
    files.push_back(file);
    for (std::string& kept : KeptAsideNames(file)) files.push_back(std::move(kept));
  }
  return files;
}

// ---- texts ---------------------------------------------------------------------------------------

const std::string& GameApp::GetText(int number) const {
  // The text is returned by reference, so the empty fallback must outlive the call.
  static const std::string kNone;
  return mLanguage != nullptr ? mLanguage->GetText(number) : kNone;
}

std::string GameApp::GetTextByMarker(const std::string& marker) const {
  // Without a language table the marker itself is returned, which keeps the missing text visible.
  return mLanguage != nullptr ? mLanguage->GetTextByMarker(marker) : marker;
}

// ---- profiles, trophies and high scores -------------------------------------------------

void GameApp::LoadPlayers() {
  // A file that cannot be used is said by the loading, with where it was kept.
  Kiln::LoadPlayers(*this, mSaveFolder, &mRoster);
  // An index past the end becomes -1, no current player: with three profiles, index 3 is already
  // too high. This is settled before the calls below use the current profile.
  if (mRoster.mCurrentPlayer >= static_cast<int>(mRoster.mPlayers.size())) mRoster.mCurrentPlayer = -1;
  mRoster.PrepareCurrentForPlay();
  ResetTrophyScene();
}

void GameApp::ResetTrophyScene() {
  mComics = std::make_unique<Comics>(this);
  mComics->LoadScript(kTrophyRoomScene);
  // The new scene carries no trophy patches yet. If the old marks stayed, ApplyCupScripts would
  // skip the trophies already won and they would be missing from the scene.
  mCupScriptApplied.fill(0);
  ApplyCupScripts();
}

void GameApp::SavePlayers() {
  SaveResult result;
  // Not null only while a replay holds the player's true progress aside.
  const PlayerProfile* real = mMapWnd != nullptr ? mMapWnd->RealProgress() : nullptr;
  if (real != nullptr && CurrentPlayer() != nullptr) {
    // A replay runs on a rolled-back economy: the file gets the real progress.
    PlayerRoster saved;
    // The profiles are copied in full, so putting the real progress into the copy leaves the
    // running replay undisturbed.
    for (const auto& player : mRoster.mPlayers) saved.mPlayers.push_back(std::make_unique<PlayerProfile>(*player));
    saved.mCurrentPlayer = mRoster.mCurrentPlayer;
    *saved.Current() = WithProgressOf(*CurrentPlayer(), *real);
    result = Kiln::SavePlayers(*this, mSaveFolder, saved);
  } else {
    result = Kiln::SavePlayers(*this, mSaveFolder, mRoster);
  }
  // A failed save is noted and the game plays on.
  if (result != SaveResult::Ok) Note(std::string(kPlayersFileName) + ": " + SaveResultText(result));
}

void GameApp::KeepPurchases() {
  if (mMapWnd != nullptr && mMapWnd->RealProgress() != nullptr) return;
  if (mRoster.KeepPurchases()) SavePlayers();
}

void GameApp::ApplyCupScripts() {
  const PlayerProfile* player = CurrentPlayer();
  if (player == nullptr || mComics == nullptr) return;
  for (int trophy = 0; trophy < kNumCupTrophies; ++trophy) {
    const size_t i = static_cast<size_t>(trophy);
    // A script runs once per scene for each trophy won, so this can be called again after a new
    // trophy and applies just that one.
    if (player->mTrophies[i] != 1 || mCupScriptApplied[i] != 0) continue;
    mCupScriptApplied[i] = 1;
    ComicsPatch patch(this, mComics.get());
    patch.Load(CupScriptFile(trophy));
    patch.Apply();
    patch.Clear();
  }
}

void GameApp::AddDefaultHighScores() {
  std::array<std::string, kHighScoreRows> names;
  // The default names are consecutive texts starting at 122: row 0 takes 122, row 1 takes 123.
  for (int i = 0; i < kHighScoreRows; ++i) names[static_cast<size_t>(i)] = GetText(122 + i);
  mHighScores.AddDefaultHighScores(names);
}

void GameApp::LoadHighScores() { mHighScores.Load(*this, mSaveFolder); }

void GameApp::SaveHighScores() { mHighScores.Save(*this, mSaveFolder); }

// ---- music -----------------------------------------------------------------------------------

void GameApp::LoadMusicCatalogue(const std::string& fileName) {
  mMusic = std::make_unique<MusicCatalogue>(mMusicInterface.get());
  // A catalogue that fails to load is noted but kept, so the later null checks guard only the time
  // before this call.
  if (!mMusic->Load(fileName)) Note(mMusic->GetErrorText());
  for (const std::string& problem : mMusic->TrackProblems()) Note(problem);
}

void GameApp::PlayComposition(const std::string& name) {
  if (mMusic != nullptr) mMusic->PlayComposition(name);
}

void GameApp::PlayRandomTrack() {
  if (mMusic != nullptr) mMusic->PlayRandomTrack();
}

int GameApp::GetCurrentTrack() const { return mMusic != nullptr ? mMusic->GetCurrentTrack() : -1; }

void GameApp::KeepMusicPlaying() {
  if (mMusic != nullptr) mMusic->KeepPlaying();
}

}  // namespace Kiln

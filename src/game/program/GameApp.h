#pragma once
// The game's one application object. It sets the product's identity, runs the
// game's start-up (texts, resource groups, loading screen, music), loads the big
// resource group on the loading thread, builds every long-lived screen once the
// player leaves the loading screen, and owns those screens, the catalogues it
// lends the level, the profiles, the high scores and the music until the
// program ends. It is also the host that the screens, the level, the scenes
// and the pixel hunt reach the rest of the game through, and it hands each
// screen the other screens it leads to.
//
// The code follows the object's life: GameApp.cpp (construction, start-up,
// loading, screen set-up, teardown), GameAppFlow.cpp (screen changes, hints,
// questions, profiles and saves), GameAppDialogs.cpp (message dialogs, dialog
// buttons, focus, the windows a lower screen opens), GameAppHosts.cpp (what
// the level, scenes and pixel hunt ask).
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/KilnAppBase.h"
#include "game/comics/ComicsHost.h"
#include "game/data/HighScores.h"
#include "game/data/LevelLookups.h"
#include "game/data/MusicCatalogue.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelFile.h"
#include "game/level/RunCatalogues.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/screens/ScreenHost.h"

namespace Kiln {

class Board;
class BoardInterface;
class BoardTransition;
class Comics;
class GameCompleteWnd;
class GameModeWnd;
class HintWnd;
class HistoryWnd;
class LanguageTable;
class LevelState;
class MapWnd;
class TitleScreen;
class TitleWnd;

constexpr int kNumTrophyScripts = 11;
// The folder of the saves below the user's data folder.
inline constexpr const char* kSaveSubFolder = "Quillmoor\\Emberdish2\\";

class GameApp : public KilnAppBase,
                public ScreenHost,
                public ScreenSettings,
                public SaveFiles,
                public ComicsHost,
                public PixelHuntHost {
 public:
  explicit GameApp(platform::Platform& platform);
  ~GameApp() override;

  // ===== Start-up chain (GameApp.cpp) ================================================
  void Init() override;
  void LoadingThreadBody() override;
  void LoadingFinished() override;
  // Run once, by the loading screen's continue link.
  void CreateScreens() override;
  void BeforeShutdown() override;

  // ===== Screen flow (GameAppFlow.cpp) ===============================================
  // After the last level the map leads on to the ending, unless told not to.
  void ShowMap(bool toEndingWhenDone = true) override;
  void ShowGameComplete();
  // Title, high-score table and name entry for the finished game's score.
  void ReturnToTitleWithScore() override;
  // Modal question; true when the player confirmed and the return has started.
  bool ConfirmExitToTitle() override;
  // The question it asks, made but not yet shown.
  Dialog* MakeExitQuestion();
  void ShowHint(int x, int y, int placement, const std::string& text);
  void HideHint() override;
  // Modal text question; the confirmed text, or empty.
  std::string AskForText(const std::string& title, const std::string& prompt, const std::string& text);
  bool PlayerNameExists(const std::string& name) const override;
  // The user's save folder, ending in a separator; empty when there is none
  // (the saves then go to the working folder).
  std::string GetSaveFolder();
  std::string ExclusiveFolder() override { return GetSaveFolder(); }
  // Besides the framework's: the profiles and the high scores, and the copies
  // of them kept when they were damaged.
  std::vector<std::string> OwnWrittenFiles() override;
  // Starts a screen change through the one transition.
  void StartTransition(const std::vector<Widget*>& add, const std::vector<Widget*>& remove, Widget* target) override;
  // What the change under way asks of the screens it changes between.
  void ScreenChangeMidpoint() override;
  void ScreenChangeEnded() override;
  bool ScreenChangeShowsLoadingPicture() const override;
  // The level's scene file that plays on the map before the current level.
  std::string GetLevelComicsFile() override;
  bool MapScenePending() const override { return !mMapComicsFile.empty(); }
  bool TitleShown() const override;

  // Profiles and saves.
  PlayerProfile* CurrentPlayer() override { return mRoster.Current(); }
  const PlayerProfile* CurrentPlayer() const { return mRoster.Current(); }
  void LoadPlayers();
  PlayerRoster& Roster() override { return mRoster; }
  const std::string& SaveFolder() const override { return mSaveFolder; }
  void SavePlayers() override;
  // After a purchase: what the player owns now becomes the state a restart
  // returns to, and is saved at once. A replay's rolled-back economy is not the
  // player's, so nothing bought during a replay is kept this way.
  void KeepPurchases() override;
  Comics* TrophyScene() override { return mComics.get(); }
  void ResetTrophyScene() override;
  void ApplyCupScripts() override;
  void AddDefaultHighScores() override;
  void LoadHighScores();
  void SaveHighScores() override;
  HighScoreTable& HighScores() override { return mHighScores; }
  std::string GetEnteredText() const { return mEnteredText; }
  void SetEnteredText(const std::string& text) override { mEnteredText = text; }
  const std::string& GetText(int number) const override;
  std::string GetTextByMarker(const std::string& marker) const override;

  // Music.
  void LoadMusicCatalogue(const std::string& fileName = kMusicCatalogueFileName);
  void PlayComposition(const std::string& name) override;
  void FadeOutMusic() override;
  void PlayRandomTrack();
  int GetCurrentTrack() const;
  // Once per update of a screen: a finished track makes room for the next.
  void KeepMusicPlaying() override;

  // ===== Dialogs and focus (GameAppDialogs.cpp) =====================================
  Dialog* MakeDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                     const std::string& footer, int buttonMode) override;
  void ButtonPressed(int id) override;
  void DialogButtonReleased(int dialogId, int buttonId) override;
  // The framework's dialog registry, as the screens see it.
  void AddDialog(int id, Dialog* dialog) override { KilnAppBase::AddDialog(id, dialog); }
  Dialog* GetDialog(int id) override { return KilnAppBase::GetDialog(id); }
  bool KillDialog(int id) override { return KilnAppBase::KillDialog(id); }
  bool KillDialogObject(Dialog* dialog) override { return KilnAppBase::KillDialogObject(dialog); }
  Dialog* DoDialog(int id, bool isModal, const std::string& header, const std::string& lines, const std::string& footer,
                   int buttonMode) override {
    return KilnAppBase::DoDialog(id, isModal, header, lines, footer, buttonMode);
  }
  WidgetManager& Widgets() override { return *mWidgetManager; }
  // The small parts of the framework the screens use.
  ScreenSettings& Settings() override { return *this; }
  SaveFiles& Files() override { return *this; }
  ResourceHost& Pictures() override { return static_cast<KilnAppBase&>(*this); }
  const std::string& ProductVersion() const override { return mProductVersion; }
  int ScreenWidth() const override { return mWidth; }
  double LoadingProgress() override { return GetLoadingProgress(); }
  void DeleteAfterUpdate(Widget* widget) override { DeferredDelete(widget); }
  void OpenWebPage(const std::string& url) override { OpenUrl(url, false); }
  void Quit() override;
  double MusicVolume() override { return GetMusicVolume(); }
  double SfxVolume() override { return GetSfxVolume(); }
  void ChangeMusicVolume(double volume) override { SetMusicVolume(volume); }
  void ChangeSfxVolume(double volume) override { SetSfxVolume(volume); }
  bool Windowed() const override { return mIsWindowed; }
  bool WindowedRefused() const override { return WindowedFailed(); }
  bool Drawing3D() const override { return Is3DAccelerated(); }
  bool Drawing3DSupported() override { return Is3DAccelerationSupported(); }
  bool Drawing3DRecommended() override { return Is3DAccelerationRecommended(); }
  void ChangeScreenMode(bool windowed, bool want3D) override { SwitchScreenMode(windowed, want3D, false); }
  bool SaveFileExists(const std::string& fileName) override { return FileExists(fileName); }
  bool ReadSaveFile(const std::string& fileName, Buffer* bytes) override { return ReadBufferFromFile(fileName, bytes); }
  bool WriteSaveFile(const std::string& fileName, const Buffer& bytes) override {
    return WriteBufferToFile(fileName, bytes);
  }
  bool EraseSaveFile(const std::string& fileName) override { return EraseFile(fileName); }
  void FocusBoardInterface() override;
  // The windows of higher floors a lower screen opens, and what the board asks
  // of the map.
  void OpenLevelCompleteWindow(Board& board) override;
  void OpenGameOverWindow(Board& board) override;
  void OpenOptionsWindow() override;
  void OpenHowToPlayWindow() override;
  void OpenTrophyRoomWindow() override;
  void OpenEquipmentShop(MapWnd& map, int kind, int dish) override;
  void OpenDecorShop() override;
  bool MapReplaying() const override;
  void UpdateMapPictures() override;
  void DropMapShopScene() override;
  void AppGotFocus() override;
  void AppLostFocus() override;
  virtual void SwitchScreenModeAndSync(bool wantWindowed, bool want3D);
  // The door to the board's level; null before the screens exist.
  LevelDoor* Door() const override;
  // The board's level itself, for tests and tools that look inside it; null
  // before the screens exist.
  LevelState* Level() const;

  // ===== Hosts (GameAppHosts.cpp) =====================================================
  // LevelHost
  int UpdateCount() const override { return mUpdateCount; }
  void PlaySample(int soundId) override;
  int ProfileLevel() const override;
  void SetPointer(int x, int y) override;
  int PointerX() const override { return mMouseX; }
  int PointerY() const override { return mMouseY; }
  PlayerProfile* Player() override { return mRoster.Current(); }
  const PlayerProfile* Player() const override { return mRoster.Current(); }
  // The level's pictures' loading pass.
  PixelHuntHost* HuntHost() override { return this; }
  Image* LoadLevelImage(const std::string& fileName) override;
  void LoadingFrameAdvanced() override;
  void RedrawLoadingScreen() override;
  // ComicsHost and PixelHuntHost
  using KilnAppBase::LoadImageFile;
  MemoryImage* LoadImageFile(const std::string& fileName) override;
  Font* GetFont(const std::string& id) override;
  int GetSound(const std::string& id) override;
  Font* GetLayoutFont() override;
  const LanguageTable* GetLanguageTable() override { return mLanguage.get(); }
  void RunProcedure(const std::string& param) override;
  void DrawProcedural(Graphics* g, const std::string& name) override;
  int GetGameCompleteTotal() override;
  ComicsHost* SceneHost() override { return this; }
  RunCatalogues& Catalogues() override { return mCatalogues; }
  // A scene's customer figure stands for a customer type of the level.
  std::unique_ptr<ComicsFigure> CreateFigure(const std::string& personName, bool loadPictures) override;
  void ClearLevelEffects() override;
  // An event's patch is the scene's own patch script, applied at every click.
  std::unique_ptr<ComicsEventPatch> LoadEventPatch(Comics* scene, const std::string& fileName) override;
  // The hunt's objects attached to a scene picture are drawn by that picture.
  void DrawPixelObjects(Graphics* g, ComicsImage* node) override;
  void ReportProblem(const std::string& text) override { Note(text); }
  void SetCursor(int cursorId) override;
  // The level's tutorial (GameAppHosts.cpp).
  void ShowHint(int x, int y, int placement, const std::string& text, HintClose close) override;
  int InlayLevelFlag(int index) const override;
  MapHintView MapHints() const override;
  // The map's and the pixel hunt's clicks ask the level's tutorial.
  bool CheckHintDone(int x, int y, int click) override;
  // The effect templates the hunt's sparkles are fired from.
  bool HasEffect(const std::string& name) override;
  void DrawWrappedText(Graphics* g, int x, int y, int w, int h, const std::string& text, int lineSpacing,
                       int justify) override;

  // ===== Animation editor (developer keys only; GameAppEditor.cpp) =======================
  // Ctrl+E over a level opens the in-level animation editor.
  bool DebugKeyDown(int key) override;
  bool OpenAnimationEditor();

  // ===== The level's life (GameAppLevel.cpp) ==========================================
  std::string LevelText(int number) const override;
  std::string LevelTextByMarker(const std::string& marker) const override;
  std::unique_ptr<MemoryImage> LoadLevelPicture(const std::string& fileName) override;
  ScreenFacts LevelScreenFacts() const override;
  void PlayLevelMusic(const std::string& composition) override;
  void StopAllMusic() override;
  void FloatingItemArrived(int kind, int life) override;

  // ===== Fields ========================================================================
  TitleScreen* mTitleScreen = nullptr;  // the loading screen while it exists; deleted deferred
  std::string mEnteredText;
  std::unique_ptr<LanguageTable> mLanguage;
  // Read once as the screens are built, and lent to the level.
  RunCatalogues mCatalogues;
  std::unique_ptr<Board> mBoard;
  std::unique_ptr<BoardInterface> mBoardInterface;
  std::unique_ptr<BoardTransition> mTransition;
  std::unique_ptr<TitleWnd> mTitleWnd;
  std::unique_ptr<MapWnd> mMapWnd;
  std::unique_ptr<HintWnd> mHintWnd;
  std::unique_ptr<GameModeWnd> mGameModeWnd;
  std::unique_ptr<HistoryWnd> mHistoryWnd;
  std::unique_ptr<GameCompleteWnd> mGameCompleteWnd;
  PlayerRoster mRoster;  // the profiles and the current one
  HighScoreTable mHighScores;
  std::unique_ptr<MusicCatalogue> mMusic;
  int mMouseX = 0, mMouseY = 0;
  std::string mSaveFolder;
  int mShownHint = -1;
  InlayLevelFlags mInlayLevel{};
  std::string mMapComicsFile;
  std::unique_ptr<Comics> mComics;  // the trophy room's scene
  std::array<int, kNumTrophyScripts> mCupScriptApplied{};
  // Notes a problem the game plays on through (a broken scene, a missing text).
  void Note(const std::string& text) override { NoteProblem(text); }
  // Set by the loading thread once every "Game" handle is bound; read on the
  // main thread after the thread has ended.
  std::atomic<bool> mGameResourcesBound{false};

 private:
  // The steps of a screen change's midpoint (GameAppFlow.cpp), each reading the
  // change's target as it stands then.
  void StartEndingIfDue();
  void StartLevelIfDue();
  // Fatal exit of start-up: the resource manager's first error, exit code 1.
  [[noreturn]] void FailStartup();
  // Points the start-up's change of folder at the first folder that holds the data.
  void ChooseDataFolder();
  std::string DataNotFoundText() const;
  std::vector<std::string> mDataFoldersTried;
  void BindOrFail(bool bound);
};

// The one game application, or null.
GameApp* TheGameApp();

// Reads each file the game cannot play correctly without (the catalogues, the
// level list, the map, the texts already read); what is wrong with each, naming
// the file. Empty when all are whole.
std::vector<std::string> CheckEssentialData(const LanguageTable& texts);

}  // namespace Kiln

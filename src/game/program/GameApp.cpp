// Construction, the start-up chain (Init, the loading thread, loading finished,
// the screens), shutdown and teardown of the game application.
#include "game/program/GameApp.h"

#include "base/Common.h"
#include "game/comics/Comics.h"
#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/screens/Board.h"
#include "game/screens/BoardInterface.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/GameCompleteWnd.h"
#include "game/screens/HintWnd.h"
#include "game/screens/MapWnd.h"
#include "game/screens/StoryScreens.h"
#include "game/screens/TitleScreen.h"
#include "game/screens/TitleWnd.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
GameApp* gGameApp = nullptr;
constexpr const char* kLevelCompleteScene = "levels\\level_complete\\levelcomplete.xml";
}  // namespace

GameApp* TheGameApp() { return gGameApp; }

// ---- construction ----------------------------------------------------------------------------

GameApp::GameApp(platform::Platform& platform) : KilnAppBase(platform) {
  mProductName = "Emberdish 2";
  mCompanyName = "Quillmoor";
  mTitle = mProductName;
  mRegKey = "Quillmoor\\Emberdish2";
  mWidth = 800;
  mHeight = 600;
  mFullScreenBits = 32;
  mIsWindowed = false;  // the settings' ScreenMode overrides it
  if (mProductVersion.empty()) mProductVersion = "v. 1.0.8";
  mDemoFilePrefix = "emberdish";
  mDemoFileName = mDemoFilePrefix + ".dmo";
  gGameApp = this;
}

GameApp::~GameApp() {
  // The loading thread works on the resource manager and the "Game" handles:
  // it ends (at its next resource once the program is shutting down) first.
  Shutdown();
  WaitForLoadingThread();
  // The screens leave the widget tree before anything they look at goes.
  auto forget = [this](Widget* widget) {
    if (widget != nullptr) mWidgetManager->RemoveChild(widget);
  };
  forget(mBoard.get());
  forget(mBoardInterface.get());
  forget(mTransition.get());
  forget(mHintWnd.get());
  forget(mTitleScreen);
  forget(mTitleWnd.get());
  forget(mMapWnd.get());
  forget(mGameModeWnd.get());
  forget(mHistoryWnd.get());
  forget(mGameCompleteWnd.get());
  // Dialogs may point at the screens and the level.
  DeleteAllDialogs();
  ProcessDeferredDeletes();
  mTransition.reset();
  mBoardInterface.reset();
  mBoard.reset();
  mHintWnd.reset();
  delete mTitleScreen;
  mTitleScreen = nullptr;
  mTitleWnd.reset();
  mMapWnd.reset();
  mGameModeWnd.reset();
  mHistoryWnd.reset();
  mGameCompleteWnd.reset();
  mComics.reset();
  mLanguage.reset();
  mRoster.mPlayers.clear();
  mHighScores.mEntries.clear();
  if (mResourceManager != nullptr) {
    for (const char* group : {"Init", "TitleScreen", "Game"}) mResourceManager->DeleteResources(group);
  }
  ClearResourceHandles(InitResourceBindings());
  ClearResourceHandles(TitleScreenResourceBindings());
  ClearResourceHandles(GameResourceBindings());
  mMusic.reset();
  if (gGameApp == this) gGameApp = nullptr;
}

// ---- start-up ----------------------------------------------------------------------------------

void GameApp::FailStartup() {
  mShutdownRequested = true;
  ShowResourceError(true);
  // ShowResourceError ends the process; a test's exit handler may return.
  ExitWithCode(1);
}

void GameApp::BindOrFail(bool bound) {
  if (!bound) FailStartup();
}

void GameApp::Note(const std::string& text) {
  mStartupNotes.push_back(text);
  if (mPlatform.desktop) mPlatform.desktop->DebugOutput(text + "\n");
}

void GameApp::Init() {
  // The data is read from the working folder: the program's own folder, unless
  // it was started in a folder that holds the data (or told one by -changedir).
  if (FileExists("main.pak") || FileExists("properties\\resources.xml")) mChangeDirTo.clear();
  KilnAppBase::Init();  // its own fatal failures end the program inside it
  if (mShutdown) return;

  mComics = std::make_unique<Comics>(this);
  mLanguage = std::make_unique<LanguageTable>(kLanguageFileName);
  if (!mLanguage->GetErrorText().empty()) Note(mLanguage->GetErrorText());

  if (!LoadResourceManifest()) FailStartup();
  BindOrFail(mResourceManager->LoadResources("Init") && BindInitResources(*mResourceManager));
  SetCursorImage(CURSOR_ARROW, IMAGE_CUSTOM_POINTER);
  SetCursorImage(CURSOR_POINTING_HAND, IMAGE_CUSTOM_HAND);
  SetCursorImage(CURSOR_DRAGGING_HAND, IMAGE_CUSTOM_DRAGGING);
  SetCursorImage(CURSOR_IBEAM, IMAGE_CUSTOM_TEXT);
  EnableCustomCursors(true);
  BindOrFail(mResourceManager->LoadResources("TitleScreen") && BindTitleScreenResources(*mResourceManager));

  mTitleScreen = new TitleScreen(this);
  mTitleScreen->Resize(0, 0, mWidth, mHeight);
  mTitleScreen->CreateContinueLink();
  mWidgetManager->AddChild(mTitleScreen);

  LoadMusicCatalogue();
  PlayComposition("Title");
  mNumLoadingSteps = mResourceManager->GetNumResources("Game");
  // Widgets under a modal dialog are drawn but neither updated nor given input:
  // the game's pauses under its menus rest on this.
  mWidgetManager->mDefaultBelowModalFlagsRemove |= WIDGETFLAG_UPDATE;
  mSaveFolder = GetSaveFolder();
  mShiftDown = false;
  mInlayLevel.fill(0);
  for (const std::string& problem : LoadInlayLevelFlags(mInlayLevel)) Note(problem);
  mTitleScreen->LoadLogos();
}

// ---- the loading thread ---------------------------------------------------------------------

void GameApp::LoadingThreadBody() {
  mResourceManager->StartLoadResources("Game");
  while (mResourceManager->LoadNextResource()) {
    ++mLoadingStepsDone;
    // Closing during loading: the handles stay unbound and nothing reads them.
    if (mShutdown) return;
  }
  // The error box and the exit belong to the main thread (LoadingFinished), which
  // runs after this thread has been joined.
  const bool bound = !mResourceManager->HadError() && BindGameResources(*mResourceManager);
  mGameResourcesBound = bound;
}

void GameApp::LoadingFinished() {
  if (!mGameResourcesBound) {
    // A missing or broken "Game" resource: say which, and fail the run.
    if (!mShutdown) ShowResourceError(true);
    return;
  }
  if (mShutdownRequested) return;
  if (mTitleScreen != nullptr) {
    mTitleScreen->LoadingComplete();
    mTitleScreen->MarkDirty();
  }
  LoadPlayers();
  AddDefaultHighScores();
  LoadHighScores();
}

// ---- the screens ------------------------------------------------------------------------------

void GameApp::CreateScreens() {
  if (mBoard != nullptr || !mGameResourcesBound) return;  // once, and only on a loaded game
  mTitleScreen = nullptr;                                 // it has handed itself to deferred deletion
  mBoard = std::make_unique<Board>(this);
  mBoardInterface = std::make_unique<BoardInterface>(this);
  mResourceManager->DeleteResources("TitleScreen");
  ClearResourceHandles(TitleScreenResourceBindings());

  mBoard->Resize(0, 0, 0, 0);
  mBoardInterface->Resize(0, 0, mWidth, mHeight);
  // Mouse input over the level always goes to the board interface.
  mBoard->mFlagsRemove |= WIDGETFLAG_ALLOW_MOUSE;
  mTransition = std::make_unique<BoardTransition>(this);
  mTransition->Resize(0, 0, mWidth, mHeight);

  mTitleWnd = std::make_unique<TitleWnd>(this);
  mTitleWnd->Resize(0, 0, mWidth, mHeight);
  mWidgetManager->AddChild(mTitleWnd.get());
  mWidgetManager->SetFocusWidget(mTitleWnd.get());

  mMapWnd = std::make_unique<MapWnd>(this);
  mMapWnd->Resize(0, 0, mWidth, mHeight);
  mGameModeWnd = std::make_unique<GameModeWnd>(this);
  mHistoryWnd = std::make_unique<HistoryWnd>(this);
  mGameCompleteWnd = std::make_unique<GameCompleteWnd>(this);
  mHintWnd = std::make_unique<HintWnd>(this);

  LevelState& level = *mBoard->mLevel;
  level.mLevelCompleteComics = std::make_unique<Comics>(this);
  if (!level.mLevelCompleteComics->LoadScript(kLevelCompleteScene)) {
    Note(level.mLevelCompleteComics->GetErrorText());
  }
}

void GameApp::BeforeShutdown() {
  if (mBoard != nullptr) mWidgetManager->RemoveChild(mBoard.get());
  if (mBoardInterface != nullptr) mWidgetManager->RemoveChild(mBoardInterface.get());
}

LevelState* GameApp::Level() const { return mBoard != nullptr ? mBoard->mLevel.get() : nullptr; }

}  // namespace Kiln

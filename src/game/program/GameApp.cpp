// Construction, the start-up chain (Init, the loading thread, loading finished,
// the screens), shutdown and teardown of the game application.
#include "game/program/GameApp.h"

#include "base/Common.h"
#include "files/FileUtils.h"
#include "game/comics/Comics.h"
#include "game/data/DishTypes.h"
#include "game/data/LanguageTable.h"
#include "game/data/LevelLookups.h"
#include "game/data/PersonTypes.h"
#include "game/data/ResourceBindings.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "game/screens/map/MapData.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/title/StoryScreens.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/title/TitleWnd.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
GameApp* gGameApp = nullptr;

#ifndef KILN_INSTALLED_DATA
#define KILN_INSTALLED_DATA "../share/emberdish"
#endif
// Where the data may lie, seen from the program's own folder: beside it, in the
// build's "data" folder, or in the shared data folder of an installation.
constexpr const char* kDataFoldersFromProgram[] = {"", "data", KILN_INSTALLED_DATA};

// Asked of the disk alone: the file layer would record the question in a demo.
bool HasDiskFile(const std::string& path) {
  std::FILE* file = OpenDiskFile(path, "rb");
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

bool HoldsData(const std::string& folder) {
  return HasDiskFile(folder + "main.pak") || HasDiskFile(folder + "properties/resources.xml");
}

std::string WithSlash(const std::string& folder) {
  const std::string path = ForwardSlashes(folder);
  return path.empty() || path.back() == '/' ? path : path + "/";
}
}  // namespace

GameApp* TheGameApp() { return gGameApp; }

std::vector<std::string> CheckEssentialData(const LanguageTable& texts) {
  // Without one of these the game would still run, but not as it is meant to
  // play (a shop without wares, dishes without shapes, a level without guests),
  // and a recording of it would not replay on whole data.
  std::vector<std::string> problems;
  auto add = [&problems](const std::string& problem) {
    if (!problem.empty()) problems.push_back(problem);
  };
  add(texts.GetErrorText());
  std::vector<DishType> dishes;
  add(LoadDishTypes(&dishes).Problem(kDishTypesFile));
  UpgradeCatalogue upgrades;
  add(LoadUpgrades(&upgrades).Problem(kUpgradesFile));
  std::vector<PersonTypeEntry> persons;
  add(LoadPersonTypes(&persons).Problem(kPersonTypesFile));
  MapFile map;
  add(LoadMapFile(&map).Problem(kMapFile));
  MenuBookFile book;
  add(LoadMenuBookFile(&book).Problem(kMenuBookFile));
  InlayLevelFlags flags{};
  for (const std::string& problem : LoadInlayLevelFlags(flags)) add(problem);
  return problems;
}

// ---- construction ----------------------------------------------------------------------------

GameApp::GameApp(platform::Platform& platform) : KilnAppBase(platform) {
  mProductName = "Emberdish 2";
  mProgramName = "emberdish";
  mWindowIconFile = "images\\icon.png";
  mCompanyName = "Quillmoor";
  mFullCompanyName = mCompanyName;  // heads the captions of the questions asked at exit
  mTitle = mProductName;
  mRegKey = "Quillmoor\\Emberdish2";
  mWidth = 800;
  mHeight = 600;
  mFullScreenBits = 32;
  mIsWindowed = false;  // the settings' ScreenMode overrides it
  // 3-D comes on by itself where the capability test recommends it.
  mDisplayConfig.auto3D = true;
  if (mProductVersion.empty()) mProductVersion = "v. 1.0.8";
  Demo().SetFilePrefix("emberdish");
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

void GameApp::ChooseDataFolder() {
  // Started in a folder that holds the data: it is read from there.
  mDataFoldersTried = {GetWorkingFolder()};
  if (HoldsData("")) {
    mChangeDirTo.clear();
    return;
  }
  const std::string program = WithSlash(mChangeDirTo);
  if (program.empty()) return;
  for (const char* below : kDataFoldersFromProgram) {
    const std::string folder = WithSlash(program + below);
    mDataFoldersTried.push_back(folder);
    if (HoldsData(folder)) {
      mChangeDirTo = folder;
      return;
    }
  }
}

std::string GameApp::DataNotFoundText() const {
  std::string text = "The game's data (main.pak, or properties/resources.xml) was not found. Looked in:";
  for (const std::string& folder : mDataFoldersTried) text += "\n  " + folder;
  return text;
}

void GameApp::Init() {
  // The data is read from the working folder when it holds it (or from a folder
  // named by -changedir); otherwise from where it lies beside the program.
  ChooseDataFolder();
  KilnAppBase::Init();  // its own fatal failures end the program inside it
  if (mShutdown) return;
  if (!HoldsData("")) {
    if (mChangeDirGiven) mDataFoldersTried = {GetWorkingFolder()};
    FatalError(DataNotFoundText());
    ExitWithCode(1);
  }

  mComics = std::make_unique<Comics>(this);
  mLanguage = std::make_unique<LanguageTable>(kLanguageFileName);
  const std::vector<std::string> missing = CheckEssentialData(*mLanguage);
  if (!missing.empty()) {
    std::string text = "The game cannot start: a file it needs is missing or damaged.";
    for (const std::string& problem : missing) text += "\n" + problem;
    mShutdownRequested = true;
    FatalError(text);
    ExitWithCode(1);
  }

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
  // Most of a frame stands still from one to the next: only what changed is
  // drawn again and shown.
  mWidgetManager->mDrawChangesOnly = true;
  mSaveFolder = GetSaveFolder();
  mInlayLevel.fill(0);
  LoadInlayLevelFlags(mInlayLevel);  // read whole at start-up: its problems have ended the run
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
  for (const std::string& problem : mCatalogues.Load()) Note(problem);
  mBoard = std::make_unique<Board>(this);
  mBoardInterface = std::make_unique<BoardInterface>(this, *mBoard);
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
  mHistoryWnd = std::make_unique<HistoryWnd>(this, *mBoard);
  mGameModeWnd = std::make_unique<GameModeWnd>(this, *mHistoryWnd, *mTitleWnd);
  mGameCompleteWnd = std::make_unique<GameCompleteWnd>(this);
  mHintWnd = std::make_unique<HintWnd>(this);
  // The screens that lead to one another learn of each other once all exist.
  mBoard->Connect(*mBoardInterface);
  mTitleWnd->Connect(*mBoardInterface, *mMapWnd);
  mMapWnd->Connect(*mBoard, *mBoardInterface, *mTitleWnd, *mTransition);
}

void GameApp::Quit() {
  Shutdown();
  BeforeShutdown();
}

void GameApp::BeforeShutdown() {
  if (mBoard != nullptr) mWidgetManager->RemoveChild(mBoard.get());
  if (mBoardInterface != nullptr) mWidgetManager->RemoveChild(mBoardInterface.get());
}

LevelState* GameApp::Level() const { return mBoard != nullptr ? mBoard->Level() : nullptr; }

LevelDoor* GameApp::Door() const { return mBoard != nullptr ? &mBoard->Door() : nullptr; }

}  // namespace Kiln

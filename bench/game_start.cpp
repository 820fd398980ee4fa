// Start-up of the game from the generated data, on the headless platform: the
// application's Init (texts, manifest, groups "Init" and "TitleScreen"), the
// "Game" group on the loading thread, the profiles, then the continue click and
// the first frame of the title menu. The virtual clock lets the logo sequence
// pass at once, so what is measured is the loading itself.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "files/PakInterface.h"
#include "game/program/GameApp.h"
#include "game/screens/title/TitleScreen.h"
#include "platform/headless/FakePlatform.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/WidgetManager.h"

namespace {

namespace fs = std::filesystem;

void PumpUntil(Kiln::GameApp& app, const std::function<bool()>& done) {
  while (!done() && !app.mShutdown) app.PumpOnce();
}

void BM_StartToTitle(benchmark::State& state) {
  const fs::path data(KILN_DATA_DIR);
  if (!fs::exists(data / "main.pak") && !fs::exists(data / "properties")) {
    state.SkipWithError("no generated data: build the `data` target");
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("kiln-bench-start-" + std::to_string(getpid()));
  setenv("XDG_DATA_HOME", home.string().c_str(), 1);
  for (auto _ : state) {
    platform::FakePlatform fake;
    platform::SetCurrent(&fake);
    CurrentPakInterface()->mPakRecordMap.clear();
    CurrentPakInterface()->mPakCollection.clear();
    {
      Kiln::GameApp app(fake);
      app.mCursorThreadEnabled = false;
      app.mChangeDirTo = data.string();
      app.Init();
      app.StartLoadingThread();
      app.Window().Handle()->Show(platform::ShowMode::Show);
      app.mRunning = true;
      PumpUntil(app, [&] { return app.mLoadingFinishedCalled; });
      Kiln::TitleScreen* loading = app.mTitleScreen;
      PumpUntil(app, [&] { return loading->mContinueLink->mVisible; });
      loading->ButtonReleased(Kiln::TitleScreen::kContinueLinkId);
      const int draws = app.mDrawCount;
      PumpUntil(app, [&] { return app.mDrawCount > draws; });
      if (app.mTitleWnd == nullptr) state.SkipWithError("the title menu did not come");
      app.mShutdown = true;
    }
    platform::SetCurrent(nullptr);
  }
  fs::remove_all(home);
}
BENCHMARK(BM_StartToTitle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

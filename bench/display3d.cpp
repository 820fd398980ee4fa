// A frame of the busy level (BusyLevel.h) through the display, drawn and
// presented, in 2-D (the software drawing) and through the 3-D renderer of the
// program (the GL driver's SDL renderer). The 3-D case needs a display;
// scripts/bench lends it a virtual X server when there is none, where Mesa's
// GL draws on the processor. Without any it is skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BusyLevel.h"
#include "app/KilnAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/headless/FakePlatform.h"

namespace {

using benchlevel::BusyLevel;

void LevelFrameThroughTheDisplay(benchmark::State& state, bool is3D) {
  // Current before the level is built, so that whatever the level reads finds
  // this platform's file system.
  platform::FakePlatform fake;
  fake.Display().KeepFrames(false);  // presenting, not keeping every frame
  platform::SetCurrent(&fake);
  BusyLevel busy;
  std::string why;
  if (is3D) fake.render = platform::CreateSdlRenderSystem(&why);
  if (is3D && !fake.render) {
    state.SkipWithError(("no 3-D renderer: " + why).c_str());
    platform::SetCurrent(nullptr);
    return;
  }
  {
    Kiln::KilnAppBase app(fake);
    app.mWidth = 800;
    app.mHeight = 600;
    platform::WindowOptions options;
    options.client = {800, 600};
    std::unique_ptr<platform::Window> window = fake.Windows().Create(options);
    app.mDisplay = std::make_unique<Kiln::DDInterface>(&app);
    Kiln::DDInterface& display = *app.mDisplay;
    display.mIs3D = is3D;
    if (display.Init(window.get(), true, app.GetDisplayConfig()).code != Kiln::DDInterface::RESULT_OK) {
      state.SkipWithError(("the display did not start: " + display.mErrorString).c_str());
    } else {
      for (auto _ : state) {
        Kiln::Graphics g(display.GetDrawImage());
        busy.level.Draw(&g);
        busy.level.DrawFloatingItems(&g);
        display.Redraw(nullptr);
      }
      if (is3D) state.SetLabel(Kiln::gLastD3DError.empty() ? "3-D" : "3-D failed: " + Kiln::gLastD3DError);
    }
    // The renderer lets go of the level's pictures before they go.
    app.mDisplay.reset();
  }
  platform::SetCurrent(nullptr);
}

void BM_DisplayLevelFrame2D(benchmark::State& state) { LevelFrameThroughTheDisplay(state, false); }
BENCHMARK(BM_DisplayLevelFrame2D)->Unit(benchmark::kMillisecond);

void BM_DisplayLevelFrame3D(benchmark::State& state) { LevelFrameThroughTheDisplay(state, true); }
BENCHMARK(BM_DisplayLevelFrame3D)->Unit(benchmark::kMillisecond);

}  // namespace

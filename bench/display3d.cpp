// A frame of the busy level (BusyLevel.h) through the display, drawn and
// presented, in 2-D (the software drawing) and through the 3-D renderer of the
// program (the GL driver's SDL renderer). The 3-D case needs a display;
// scripts/bench lends it a virtual X server when there is none, where Mesa's
// GL draws on the processor. Without any it is skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BusyLevel.h"
#include "app/KilnAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/headless/FakePlatform.h"

namespace {

using benchlevel::BusyLevel;

// An 800 x 600 display of a bare application on the platform, in 2-D (the
// software drawing) or 3-D (the program's renderer); body(display) runs while
// it stands. The benchmark is skipped when it cannot be had.
template <typename Body>
void OnDisplay(benchmark::State& state, platform::FakePlatform& fake, bool is3D, Body body) {
  std::string why;
  if (is3D) fake.render = platform::CreateSdlRenderSystem(&why);
  if (is3D && !fake.render) {
    state.SkipWithError(("no 3-D renderer: " + why).c_str());
    return;
  }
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
    body(display);
    if (is3D) state.SetLabel(Kiln::gLastD3DError.empty() ? "3-D" : "3-D failed: " + Kiln::gLastD3DError);
  }
  // The renderer lets go of the pictures drawn before they go.
  app.mDisplay.reset();
}

void LevelFrameThroughTheDisplay(benchmark::State& state, bool is3D) {
  // Current before the level is built, so that whatever the level reads finds
  // this platform's file system.
  platform::FakePlatform fake;
  fake.Display().KeepFrames(false);  // presenting, not keeping every frame
  platform::SetCurrent(&fake);
  BusyLevel busy;
  OnDisplay(state, fake, is3D, [&](Kiln::DDInterface& display) {
    for (auto _ : state) {
      Kiln::Graphics g(display.GetDrawImage());
      busy.level.Draw(&g);
      busy.level.DrawFloatingItems(&g);
      display.Redraw(nullptr);
    }
  });
  platform::SetCurrent(nullptr);
}

void BM_DisplayLevelFrame2D(benchmark::State& state) { LevelFrameThroughTheDisplay(state, false); }
BENCHMARK(BM_DisplayLevelFrame2D)->Unit(benchmark::kMillisecond);

void BM_DisplayLevelFrame3D(benchmark::State& state) { LevelFrameThroughTheDisplay(state, true); }
BENCHMARK(BM_DisplayLevelFrame3D)->Unit(benchmark::kMillisecond);

// A frame of untinted blits of opaque and keyed pictures onto the 3-D frame
// buffer, as the program draws a screen of plain pictures: once from pictures
// that are surfaces (copied from surface to surface) and once from the same
// pixels without surfaces (textured quads through the renderer), alternately
// in the same run. The counter "quads_per_copy" is the time of a frame of
// quads over that of a frame of copies.
void BM_Display3DPlainBlitFrame(benchmark::State& state) {
  platform::FakePlatform fake;
  fake.Display().KeepFrames(false);
  platform::SetCurrent(&fake);
  OnDisplay(state, fake, true, [&](Kiln::DDInterface& display) {
    // A background and a sprite with a transparent ring, each as a surface and as bare pixels.
    const auto picture = [&](int width, int height, bool keyed, bool surface) {
      auto image = std::make_unique<Kiln::DDImage>(&display);
      image->Create(width, height);
      uint32_t* bits = image->GetBits();
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int dx = x - width / 2, dy = y - height / 2, d2 = dx * dx + dy * dy;
          const bool hole = keyed && d2 < width * width / 9 && d2 > width * width / 25;
          bits[y * width + x] = hole ? 0 : 0xFF000000u | (x * 3 % 256) << 16 | (y * 5 % 256) << 8 | (x ^ y) % 256;
        }
      }
      image->BitsChanged();
      if (surface) image->GetSurface();
      return image;
    };
    const auto backCopy = picture(800, 600, false, true), spriteCopy = picture(64, 64, true, true);
    const auto backQuad = picture(800, 600, false, false), spriteQuad = picture(64, 64, true, false);
    const auto frame = [&](Kiln::Image* back, Kiln::Image* sprite) {
      const auto start = std::chrono::steady_clock::now();
      Kiln::Graphics g(display.GetDrawImage());
      g.DrawImage(back, 0, 0);
      for (int i = 0; i < 60; ++i) g.DrawImage(sprite, (i * 131) % 760 - 10, (i * 89) % 560 - 10);
      display.Redraw(nullptr);
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double copies = 0, quads = 0;
    for (auto _ : state) {
      copies += frame(backCopy.get(), spriteCopy.get());
      quads += frame(backQuad.get(), spriteQuad.get());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copies / frames * 1000.0;
    state.counters["quad_ms"] = quads / frames * 1000.0;
    state.counters["quads_per_copy"] = copies > 0 ? quads / copies : 0.0;
  });
  platform::SetCurrent(nullptr);
}
BENCHMARK(BM_Display3DPlainBlitFrame)->Unit(benchmark::kMillisecond);

}  // namespace

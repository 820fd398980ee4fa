// The game's own drawing: a busy level from the generated data, played by the
// test player to a fixed tick, then played on between frames (a move and eight
// updates: more change a frame than the loop's two at 60 frames a second), each
// frame drawn through the display's surfaces as the program draws it (only what
// changed, or, for comparison, everything) and presented. Only the frames are timed. The pixels handed to
// the row routines per frame are counted, overdraw included.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/RowPixels.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "support/TestPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

class FramePlayer : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::Level;

  // The level entered from a prepared profile and played for `updates`.
  bool Reach(int level, int updates) {
    if (!UseGeneratedData() || !StartPreparedGame("Ann", level) || !EnterLevelFromMap()) return false;
    PlayFor(updates);
    return true;
  }

  // One frame as the loop draws it, out of the loop's pacing; drawn whole, or
  // only where it changed.
  void DrawFrame(bool whole) {
    Kiln::GameApp& app = App();
    if (whole) app.mWidgetManager->MarkAllDirty();
    app.mNextDrawTime = Platform().Clock().NowMs();
    DrawEveryFrame(true);
    app.Redraw();
    DrawEveryFrame(false);
  }
  void Play(int updates) { PlayFor(updates); }
};

// The frame drawn where it changed, from the still layer (as the game draws
// it), or, for comparison, drawn whole with or without the layer.
void DrawnFrame(benchmark::State& state, bool stillLayer, bool changesOnly) {
  const int level = static_cast<int>(state.range(0));
  // The test player's own play: ten seconds into the level, guests seated and
  // dishes cooking.
  constexpr int kUpdates = 1000;
  auto player = std::make_unique<FramePlayer>();
  if (!player->Reach(level, kUpdates)) {
    state.SkipWithError("the level could not be reached (is build-bench/data made?)");
    return;
  }
  player->Level().mStillLayer.mEnabled = stillLayer;
  player->DrawFrame(true);
  uint64_t pixels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player->Play(2);
    const uint64_t before = Kiln::gRowPixels;
    state.ResumeTiming();
    player->DrawFrame(!changesOnly);
    pixels += Kiln::gRowPixels - before;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["pixels/frame"] = static_cast<double>(pixels) / frames;
  state.counters["screens/frame"] = state.counters["pixels/frame"] / (800.0 * 600.0);
  if (stillLayer && !player->Level().mStillLayer.Active()) state.SkipWithError("the still layer was not used");
}

void GameFrame(benchmark::State& state) { DrawnFrame(state, true, true); }
void GameFrameWhole(benchmark::State& state) { DrawnFrame(state, true, false); }
void GameFrameWithoutLayer(benchmark::State& state) { DrawnFrame(state, false, false); }

}  // namespace

// A fixed number of frames: the level must not end while they are played.
BENCHMARK(GameFrame)->Name("BM_GameFrame")->Arg(56)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFrameWhole)->Name("BM_GameFrameWhole")->Arg(56)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFrameWithoutLayer)
    ->Name("BM_GameFrameWithoutLayer")
    ->Arg(56)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

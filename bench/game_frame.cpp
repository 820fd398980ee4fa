// The game's own drawing: a busy level from the generated data, played by the
// test player to a fixed tick and then on, with a frame drawn every two updates
// as the loop draws them at 60 frames a second, through the display's surfaces
// as the program draws it (only what changed, or, for comparison, everything)
// and presented. Only the frames are timed: an iteration plays eight updates
// (one move of the player) and takes the mean time of its four frames. The
// pixels handed to the row routines per frame are counted, overdraw included.
// A variant rests after each frame as the loop does in a window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "base/RowPixels.h"
#include "game/program/GameApp.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

class FramePlayer : public testsupport::TestPlayer {
 public:
  void TestBody() override {}
  using TestPlayer::Rooms;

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
  // Plays a move (eight updates), drawing a frame after every second update;
  // returns the seconds spent drawing and adds the frames drawn. With a rest,
  // the thread sleeps that long after each frame, untimed.
  double PlayDrawing(bool whole, int* frames, std::chrono::milliseconds rest = {}) {
    double seconds = 0;
    int updates = 0;
    mEachUpdate = [&] {
      if (++updates % 2 != 0) return;
      const auto start = std::chrono::steady_clock::now();
      DrawFrame(whole);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++*frames;
      if (rest.count() > 0) std::this_thread::sleep_for(rest);
    };
    PlayFor(8);
    mEachUpdate = nullptr;
    return seconds;
  }
};

// The frame drawn where it changed, from the still layer (as the game draws
// it), or, for comparison, drawn whole with or without the layer.
void DrawnFrame(benchmark::State& state, bool stillLayer, bool changesOnly,
                std::chrono::milliseconds rest = {}) {
  const int level = static_cast<int>(state.range(0));
  // The test player's own play: ten seconds into the level, guests seated and
  // dishes cooking.
  constexpr int kUpdates = 1000;
  auto player = std::make_unique<FramePlayer>();
  if (!player->Reach(level, kUpdates)) {
    state.SkipWithError("the level could not be reached (is build-bench/data made?)");
    return;
  }
  player->Rooms().StillLayer().mEnabled = stillLayer;
  player->DrawFrame(true);
  uint64_t pixels = 0;
  int frames = 0;
  for (auto _ : state) {
    // Drawing is the only thing that adds to the count.
    const uint64_t before = Kiln::gRowPixels;
    int drawn = 0;
    const double seconds = player->PlayDrawing(!changesOnly, &drawn, rest);
    pixels += Kiln::gRowPixels - before;
    frames += drawn;
    state.SetIterationTime(drawn > 0 ? seconds / drawn : 0);
  }
  state.counters["pixels/frame"] = static_cast<double>(pixels) / std::max(frames, 1);
  state.counters["screens/frame"] = state.counters["pixels/frame"] / (800.0 * 600.0);
  if (stillLayer && !player->Rooms().StillLayer().Active()) state.SkipWithError("the still layer was not used");
}

void GameFrame(benchmark::State& state) { DrawnFrame(state, true, true); }
// In a window the loop sleeps most of the 20 ms between two frames, and the
// frame starts on caches that other work has had meanwhile.
void GameFrameAfterRest(benchmark::State& state) { DrawnFrame(state, true, true, std::chrono::milliseconds(18)); }
void GameFrameWhole(benchmark::State& state) { DrawnFrame(state, true, false); }
void GameFrameWithoutLayer(benchmark::State& state) { DrawnFrame(state, false, false); }

}  // namespace

// A fixed stretch of play (80 s of the level): it must not end meanwhile.
BENCHMARK(GameFrame)->Name("BM_GameFrame")->Arg(56)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
// The first quarter of the same stretch: the rests make it last about 20 s.
BENCHMARK(GameFrameAfterRest)
    ->Name("BM_GameFrameAfterRest")
    ->Arg(56)
    ->Iterations(250)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFrameWhole)
    ->Name("BM_GameFrameWhole")
    ->Arg(56)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFrameWithoutLayer)
    ->Name("BM_GameFrameWithoutLayer")
    ->Arg(56)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The game's own drawing: a busy level from the generated data, played by the
// test player to a fixed tick, then its frame drawn again and again through
// the display's surfaces as the program draws it (the widgets into the draw
// surface, then presented). The pixels handed to the row routines per frame
// are counted, overdraw included.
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

  // One frame as the loop draws it, out of the loop's pacing.
  void DrawFrame() {
    Kiln::GameApp& app = App();
    app.mWidgetManager->MarkAllDirty();
    app.mNextDrawTime = Platform().Clock().NowMs();
    DrawEveryFrame(true);
    app.Redraw();
  }
};

// The frame with the room, the stove and its cold burners copied from the
// still layer (as the game draws it) or, for comparison, drawn every time.
void DrawnFrame(benchmark::State& state, bool stillLayer) {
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
  player->DrawFrame();
  const uint64_t before = Kiln::gRowPixels;
  for (auto _ : state) player->DrawFrame();
  const double frames = static_cast<double>(state.iterations());
  state.counters["pixels/frame"] = static_cast<double>(Kiln::gRowPixels - before) / frames;
  state.counters["screens/frame"] = state.counters["pixels/frame"] / (800.0 * 600.0);
  if (stillLayer && !player->Level().mStillLayer.Active()) state.SkipWithError("the still layer was not used");
}

void GameFrame(benchmark::State& state) { DrawnFrame(state, true); }
void GameFrameWithoutLayer(benchmark::State& state) { DrawnFrame(state, false); }

}  // namespace

BENCHMARK(GameFrame)->Name("BM_GameFrame")->Arg(56)->Unit(benchmark::kMicrosecond);
BENCHMARK(GameFrameWithoutLayer)->Name("BM_GameFrameWithoutLayer")->Arg(56)->Unit(benchmark::kMicrosecond);

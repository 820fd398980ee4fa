// One tick and one full redraw of a busy normal level (BusyLevel.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BusyLevel.h"
#include "OwnPlatform.h"
#include "graphics/Graphics.h"

namespace {

using benchlevel::BusyLevel;

void BM_LevelTick(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  BusyLevel busy;
  for (auto _ : state) {
    busy.Tick();
    benchmark::DoNotOptimize(busy.level.Tick());
  }
  state.counters["emitters"] = busy.level.mEffects.mNumEmitters;
}
BENCHMARK(BM_LevelTick);

void BM_LevelFrame(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  BusyLevel busy;
  // The display's draw image: opaque, as every frame starts from the field picture.
  Kiln::MemoryImage frame;
  const std::vector<uint32_t> black(800 * 600, 0xFF000000u);
  frame.SetBits(black.data(), 800, 600, true);
  for (auto _ : state) {
    Kiln::Graphics g(&frame);
    busy.level.Draw(&g);
    busy.level.DrawFloatingItems(&g);
    benchmark::DoNotOptimize(frame.GetBits());
  }
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The buffer's bit packing, as the demo event stream uses it: short fields at any
// bit position, and whole bytes that may start off a byte boundary.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "OwnPlatform.h"
#include "base/Buffer.h"

namespace {

constexpr int kFields = 4096;

// Mostly short fields (event codes, small deltas) with a few wide ones.
int FieldWidth(int i) { return (i % 7 == 0) ? 32 : 1 + (i * 5) % 12; }

void BM_BufferWriteBits(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  for (auto _ : state) {
    Kiln::Buffer buffer;
    for (int i = 0; i < kFields; ++i) buffer.WriteBits(static_cast<uint32_t>(i * 2654435761u), FieldWidth(i));
    benchmark::DoNotOptimize(buffer.mData.data());
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_BufferWriteBits);

void BM_BufferReadBits(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  Kiln::Buffer buffer;
  for (int i = 0; i < kFields; ++i) buffer.WriteBits(static_cast<uint32_t>(i * 2654435761u), FieldWidth(i));
  for (auto _ : state) {
    buffer.SeekFront();
    uint32_t sum = 0;
    for (int i = 0; i < kFields; ++i) sum += buffer.ReadBits(FieldWidth(i), (i & 1) != 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_BufferReadBits);

// Whole bytes after a 3-bit field: every byte straddles two stored bytes.
void BM_BufferWriteBytesUnaligned(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  for (auto _ : state) {
    Kiln::Buffer buffer;
    buffer.WriteBits(5, 3);
    for (int i = 0; i < kFields; ++i) buffer.WriteByte(static_cast<uint8_t>(i));
    benchmark::DoNotOptimize(buffer.mData.data());
  }
  state.SetBytesProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_BufferWriteBytesUnaligned);

void BM_BufferReadInt32Aligned(benchmark::State& state) {
  benchplatform::OwnPlatform own;
  Kiln::Buffer buffer;
  for (int i = 0; i < kFields; ++i) buffer.WriteInt32(i);
  for (auto _ : state) {
    buffer.SeekFront();
    int64_t sum = 0;
    for (int i = 0; i < kFields; ++i) sum += buffer.ReadInt32();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * kFields * 4);
}
BENCHMARK(BM_BufferReadInt32Aligned);

}  // namespace

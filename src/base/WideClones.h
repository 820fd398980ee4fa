#pragma once
// Functions whose inner loops gain from wider registers are built twice, for
// AVX2 and for the baseline; the loader picks the one the processor can run.
#if defined(__x86_64__) && defined(__GNUC__)
#define KILN_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KILN_WIDE_CLONES
#endif

// The same for function templates, which Clang cannot yet build twice: there
// they are built once, for the baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KILN_WIDE_CLONES_TEMPLATE KILN_WIDE_CLONES
#else
#define KILN_WIDE_CLONES_TEMPLATE
#endif

// The same for loops written plainly and left to the compiler to vectorise: at
// -O2 GCC's cheap cost model would leave most of them scalar.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KILN_WIDE_LOOPS __attribute__((target_clones("avx2", "default"), optimize("vect-cost-model=dynamic")))
#else
#define KILN_WIDE_LOOPS
#endif

// Code written for 512-bit registers, or for the gathers AVX2 brings, is
// built for them alone, beside a portable version, and chosen at run time with
// ProcessorHasWidest or ProcessorHasWide.
#if defined(__x86_64__) && defined(__GNUC__)
#define KILN_HAS_WIDEST 1
#define KILN_WIDE_TARGET __attribute__((target("avx2")))
#define KILN_WIDEST_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
namespace Kiln {
inline bool ProcessorHasWide() { return __builtin_cpu_supports("avx2"); }
inline bool ProcessorHasWidest() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
}
}  // namespace Kiln
#else
#define KILN_HAS_WIDEST 0
namespace Kiln {
inline bool ProcessorHasWide() { return false; }
inline bool ProcessorHasWidest() { return false; }
}  // namespace Kiln
#endif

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

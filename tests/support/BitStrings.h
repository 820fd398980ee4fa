#pragma once
// Bit streams spelt out as '0'/'1' strings, so that a test can state the bits a
// writer should produce field by field and a failure shows where they differ.
#include <cstdint>
#include <string>

#include "base/Buffer.h"

namespace testsupport {

// The written bits in stream order, bit 0 of byte 0 first.
inline std::string Bits(const Kiln::Buffer& b) {
  std::string out;
  for (int i = 0; i < b.mWrittenBits; ++i) out += (b.mData[i / 8] >> (i % 8)) & 1 ? '1' : '0';
  return out;
}

// n bits of v, least significant first.
inline std::string Field(uint32_t v, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (v >> i) & 1 ? '1' : '0';
  return out;
}

}  // namespace testsupport

#pragma once
// Pieces of the WAV files the sound code writes to its cache folder: little-endian
// fields, the RIFF and "fmt " header, and writing a whole file without leaving a
// cut-off copy behind.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace Kiln::wav {

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

inline void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// "RIFF" with the size field given, "WAVE", and a 16-byte PCM "fmt " chunk.
void PutHeader(std::vector<uint8_t>& out, uint32_t riffSize, const platform::PcmFormat& format);

// Writes the bytes to path; a file that could not be written whole is deleted.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace Kiln::wav

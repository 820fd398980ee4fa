#pragma once
// The demo file: a recorded run's header (random seed, the program's version
// text, named markers, length in updates) followed by its bit-packed event
// stream. Reading distrusts every field: a broken file is refused with the
// player-facing text, never half-read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kiln {

constexpr uint32_t kDemoFileMagic = 0x42BEEF78;
constexpr uint32_t kDemoFileVersion = 2;
// Longer version texts are cut to this on reading, so they never match.
constexpr int kDemoMaxVersionText = 255;

// A named point of a recording: the name and the update number it stands at.
using DemoMarker = std::pair<std::string, int>;

struct DemoFileContents {
  uint32_t mFormatVersion = kDemoFileVersion;
  uint32_t mRandomSeed = 0;
  std::string mVersionText;
  std::vector<DemoMarker> mMarkers;
  int mLength = 0;               // updates recorded
  std::vector<uint8_t> mStream;  // the event stream, to the end of the file
};

// The three texts a refused file is reported with.
std::string DemoFileNotFoundText(const std::string& fileName);
std::string DemoFileInvalidText();
std::string DemoFileOtherVersionText(const std::string& versionText);

// Parses a whole file. False with *error set when the file is refused: wrong
// magic, a version text other than expectedVersion, a marker block that is
// negative, runs past the file or holds fewer markers than it claims, a header
// cut short, or no stream after the length.
bool ParseDemoFile(const uint8_t* bytes, size_t size, const std::string& expectedVersion, DemoFileContents* out,
                   std::string* error);

// The bytes of a file in the current format (version 2, with a marker block).
std::vector<uint8_t> BuildDemoFile(uint32_t randomSeed, const std::string& versionText,
                                   const std::vector<DemoMarker>& markers, int length, const uint8_t* stream,
                                   int streamBytes);

}  // namespace Kiln

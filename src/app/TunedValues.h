#pragma once
// Live value tuning: constants marked in the source text are re-read from their
// source files while the program runs (Alt+R among the debug keys), so that a
// developer can try a new speed or colour without building again.
//
// A marked use is "M(" or "M1(" to "M9(" where the character before the M is
// not a letter, so KILN_M(2.5) below is one. Each marked value is entered under
// its source path and line; reading it the first time gives it a live record,
// and from then on a reload re-reads every file holding such a record.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"

namespace Kiln {

// What the source text says of one marked value now.
struct TunedRecord {
  bool mRead = false;  // a value has been read from the source
  int32_t mInt = 0;
  double mDouble = 0;
  std::string mString;
};

// What a reload did, for the one box that tells the developer.
struct TuningOutcome {
  bool mChanged = false;  // a source file was newer than any seen before: the values went in
  std::string mMessage;   // empty: nothing to show
  std::string mCaption;
  bool mIsError = false;  // an error (else a warning) when there is a message
};

// The kinds of marked value, stored with each marker.
enum TunedKind { kTunedInt = 0, kTunedDouble = 1, kTunedString = 2 };

class TunedValues {
 public:
  // Enters the marked value at the source line; a second entry for the same
  // line is the same value.
  void Mark(const std::string& path, int line, int kind);
  // The live record of the marked value at the line, made on the first call from
  // the compiled-in values, after which reloads re-read its file. Null when
  // nothing is marked there. The record lives as long as the registry.
  TunedRecord* Redirect(const std::string& path, int line);
  // Marks and redirects in one step and gives a copy of the record: what a
  // marked use in running code reads.
  TunedRecord Use(const std::string& path, int line, int kind);

  // Re-reads every source file holding a live record. All of the values go in
  // together, or none when any file cannot be read or parsed; the outcome names
  // the file and line at fault. programWriteTime is the last-write time of the
  // program itself: source files older than the program count as unchanged at
  // the first reload.
  TuningOutcome Reload(platform::FileSystem& files, uint64_t programWriteTime);

  // Names an integer argument may use in place of a number.
  void SetNamedConstant(const std::string& name, int32_t value);

 private:
  struct Marker {
    int mKind = 0;
    std::unique_ptr<TunedRecord> mRecord;  // null: still the compiled-in value
  };
  struct SourceFile {
    bool mLive = false;              // one of its markers has a live record
    std::map<int, Marker> mMarkers;  // by line
  };

  TunedRecord* RedirectLocked(const std::string& path, int line);

  std::mutex mLock;
  std::map<std::string, SourceFile> mFiles;
  std::map<std::string, int32_t> mNamedConstants;
  uint64_t mLatestTime = 0;  // the latest source time seen, in 100 ns ticks
  bool mStarted = false;
};

// The current value of a marked constant at a source line: the compiled-in one
// until a reload has read the source.
int TunedAt(const char* path, int line, int compiled);
double TunedAt(const char* path, int line, double compiled);
std::string TunedAt(const char* path, int line, const char* compiled);

}  // namespace Kiln

// A constant that Alt+R re-reads from this line of the source: KILN_M(12),
// KILN_M(0.75), KILN_M("Hello").
#define KILN_M(value) (::Kiln::TunedAt(__FILE__, __LINE__, (value)))

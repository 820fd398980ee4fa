/*
 * Keeps a registry of marked source lines and refreshes their values by scanning the source text
 * again. A marked use in running code goes through TunedAt to Use, which enters the line, gives it
 * a record and returns a copy. Reload then scans each file that has such a record, collects the
 * values it finds in a pending list and stores them only after the last file has parsed. One mutex
 * guards the registry, and Reload holds it while reading files, so marked uses on other threads
 * wait for it.
 */
#include "app/TunedValues.h"

#include "app/KilnAppBase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Common.h"

namespace Kiln {

namespace {

// The cast matters: isalpha is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// ---- argument readers: the text just after the "(" of a marked use ---------------------------------

bool ReadStringArgument(std::string_view text, std::string* out) {
  if (text.empty() || text[0] != '"') return false;
  std::string value;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      *out = std::move(value);
      return true;
    }
    if (c != '\\') {
      value += c;
      continue;
    }
    // Steps onto the escaped character; a backslash that ends the text leaves the literal
    // unclosed.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '"': value += '"'; break;
      case '\\': value += '\\'; break;
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      // Another escape fails the whole argument, since the number readers refuse a leading quote
      // too, and the reload then reports a parsing error.
      default: return false;
    }
  }
  return false;
}

bool ReadIntArgument(std::string_view text, const std::map<std::string, int32_t>& names, int32_t* out) {
  size_t i = 0;
  // A name has to be known and followed directly by the closing parenthesis, so an expression such
  // as "kSpeed + 1" is refused.
  if (!text.empty() && (IsLetter(text[0]) || text[0] == '_')) {
    while (i < text.size() && IsIdentifierChar(text[i])) ++i;
    const auto found = names.find(std::string(text.substr(0, i)));
    if (found == names.end() || i == text.size() || text[i] != ')') return false;
    *out = found->second;
    return true;
  }
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  // A number wider than 32 bits is refused rather than wrapped into another value.
  uint64_t magnitude = 0;
  // The negative range reaches one further: -2147483648 is accepted, while 2147483648 is refused
  // here and left to the floating reader.
  uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  int base = 10;
  if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
    // So 0xFFFFFFFF passes the limit and comes out as -1.
    limit = 0xFFFFFFFFull;  // hexadecimal gives the bit pattern
  }
  const size_t first = i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (IsDigit(c))
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0) break;
    magnitude = magnitude * base + digit;
    // Testing after each digit also keeps the 64-bit magnitude from overflowing, however many
    // digits follow.
    if (magnitude > limit) return false;
  }
  // At least one digit and then the parenthesis are required. "2.5)" stops at the point and fails
  // here, which lets ReadArgument go on to the floating reader.
  if (i == first || i == text.size() || text[i] != ')') return false;
  // The negation is done unsigned, where wrapping is defined: 5 becomes a value whose low 32 bits
  // are 0xFFFFFFFB, which is -5 as a signed number.
  const uint32_t bits = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
  *out = static_cast<int32_t>(bits);
  return true;
}

// Accepts digits with an optional minus, fraction and "f" suffix. An exponent or a leading point,
// as in ".5", is refused.
bool ReadDoubleArgument(std::string_view text, double* out) {
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  const std::string_view rest = text.substr(i);
  if (rest.substr(0, 1) != ")" && rest.substr(0, 2) != "f)") return false;
  // from_chars reads the point whatever the program's locale is.
  return std::from_chars(text.data(), text.data() + i, *out).ec == std::errc();
}

// The record a marked use's argument gives: a string literal, else an integer,
// else a floating number.
bool ReadArgument(std::string_view text, const std::map<std::string, int32_t>& names, TunedRecord* out) {
  // Filled apart from the output, so a failed read leaves the caller's record as it was.
  TunedRecord value;
  value.mRead = true;
  if (ReadStringArgument(text, &value.mString)) {
  } else if (ReadIntArgument(text, names, &value.mInt)) {
    // Both numbers are set, so a floating constant edited from 2.5 to 3 still reads as 3.0.
    value.mDouble = value.mInt;
  } else if (ReadDoubleArgument(text, &value.mDouble)) {
    // Converting a double outside the int range is undefined, hence the clamp. 3000000000 is kept
    // in full as the double and gives 2147483647 as the integer.
    const double clamped = std::clamp(value.mDouble, double(std::numeric_limits<int32_t>::min()),
                                      double(std::numeric_limits<int32_t>::max()));
    value.mInt = static_cast<int32_t>(clamped);
  } else {
    return false;
  }
  *out = std::move(value);
  return true;
}

// ---- source scan --------------------------------------------------------------------------------

// Lines of any length; a line's CR before its LF is not part of it.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line feed adds no empty line: "a\nb\n" gives two lines, so the numbers match those the
  // compiler counts.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// A value read but not yet stored. The path points at a key of the registry's file map, which
// stays in place while Reload holds the lock.
struct PendingValue {
  const std::string* mPath;
  int mLine;
  TunedRecord mValue;
};

// Finds the marked uses of one source file that have a marker and reads their
// arguments; comments and string literals are passed over. False with the
// message when the file does not parse.
template <typename Markers>
bool ScanSource(const std::string& path, const std::string& bytes, const Markers& markers,
                const std::map<std::string, int32_t>& names, std::vector<PendingValue>* pending, std::string* error) {
  enum class State { Code, String, BlockComment, LineComment };
  State state = State::Code;
  int openedAt = 0;  // the line where the open comment or literal started
  const auto fail = [&](int line, const char* what) {
    *error = StrFormat("ERROR in %s on line %d: %s", path.c_str(), line, what);
    return false;
  };
  const std::vector<std::string> lines = SplitLines(bytes);
  int lineNo = 0, lastRead = 0;
  for (const std::string& line : lines) {
    ++lineNo;
    const size_t size = line.size();
    const bool endsInBackslash = size > 0 && line.back() == '\\';
    // This state outlives a line only when a "//" comment ends in a backslash; the whole next line
    // then belongs to the comment and may extend it again.
    if (state == State::LineComment) {
      if (!endsInBackslash) state = State::Code;
      continue;
    }
    bool continued = false;  // a string literal goes on past a backslash at the end
    size_t i = 0;
    while (i < size) {
      const char c = line[i];
      if (state == State::String) {
        // The escaped character is skipped with its backslash, so an escaped quote does not close
        // the string. A backslash at the end of the line escapes the line break instead.
        if (c == '\\') {
          if (i + 1 == size) continued = true;
          i += 2;
        } else {
          if (c == '"') state = State::Code;
          ++i;
        }
        continue;
      }
      if (state == State::BlockComment) {
        const size_t close = line.find("*/", i);
        if (close == std::string::npos) break;
        state = State::Code;
        i = close + 2;
        continue;
      }
      if (c == '"') {
        state = State::String;
        openedAt = lineNo;
        ++i;
      } else if (c == '\'' && (i == 0 || !IsIdentifierChar(line[i - 1]))) {
        // A character literal such as '"' is not the start of a string. A quote
        // after a digit is a digit separator and is passed over.
        size_t j = i + 1;
        while (j < size && line[j] != '\'') j += line[j] == '\\' ? 2 : 1;
        // Without a closing quote on the line, only the quote itself is skipped and the rest is
        // still scanned.
        i = j < size ? j + 1 : i + 1;
      } else if (c == '/' && i + 1 < size && line[i + 1] == '*') {
        state = State::BlockComment;
        openedAt = lineNo;
        i += 2;
      } else if (c == '/' && i + 1 < size && line[i + 1] == '/') {
        if (endsInBackslash) {
          state = State::LineComment;
          openedAt = lineNo;
        }
        break;
      } else if (c == 'M' && (i == 0 || !IsLetter(line[i - 1]))) {
        size_t open = i + 1;
        if (open < size && line[open] >= '1' && line[open] <= '9') ++open;
        if (open < size && line[open] == '(') {
          // One marker a line: it takes the line's first marked use.
          const auto marker = markers.find(lineNo);
          // Markers are matched by line number alone, so a marked use has to stay on the line
          // where it was entered. A marked line that no longer holds a use adds nothing, and its
          // record keeps the last value.
          if (marker != markers.end() && lineNo != lastRead) {
            lastRead = lineNo;
            TunedRecord value;
            if (!ReadArgument(std::string_view(line).substr(open + 1), names, &value)) {
              *error = StrFormat("ERROR in %s on line %d.  Parsing Error.", path.c_str(), lineNo);
              return false;
            }
            pending->push_back({&path, lineNo, std::move(value)});
          }
          // Going on inside the parentheses lets a string argument pass through the string state,
          // so an "M(" within its text is not taken for a use.
          i = open + 1;  // the argument itself is scanned as code
        } else {
          ++i;
        }
      } else {
        ++i;
      }
    }
    if (state == State::String && !continued) return fail(lineNo, "Error parsing quotes");
  }
  // Code is the only state in which a file may end. String is reached here when the last line
  // ended in a backslash inside a literal.
  switch (state) {
    case State::String: return fail(lineNo, "Error parsing quotes");
    case State::BlockComment: return fail(openedAt, "Error parsing c comment");
    case State::LineComment: return fail(openedAt, "Error parsing c++ comment");
    case State::Code: return true;
  }
  return true;
}

bool ReadWholeFile(platform::FileSystem& files, const std::string& path, std::string* bytes) {
  std::FILE* file = files.Open(path, "rb");
  if (file == nullptr) return false;
  char chunk[8192];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. An empty file
  // counts as read.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

TuningOutcome ErrorOutcome(std::string message, const char* caption) {
  TuningOutcome outcome;
  outcome.mMessage = std::move(message);
  outcome.mCaption = caption;
  outcome.mIsError = true;
  return outcome;
}

}  // namespace

// ---- registry --------------------------------------------------------------------------------------

void TunedValues::Mark(const std::string& path, int line, int kind) {
  std::lock_guard<std::mutex> lock(mLock);
  // An existing marker keeps its record, and only the kind is overwritten.
  mFiles[path].mMarkers.try_emplace(line).first->second.mKind = kind;
}

TunedRecord* TunedValues::Redirect(const std::string& path, int line) {
  std::lock_guard<std::mutex> lock(mLock);
  return RedirectLocked(path, line);
}

// The caller must hold mLock; the mutex is not recursive, so Use and Reload cannot go through
// Redirect.
TunedRecord* TunedValues::RedirectLocked(const std::string& path, int line) {
  const auto file = mFiles.find(path);
  if (file == mFiles.end()) return nullptr;
  const auto marker = file->second.mMarkers.find(line);
  if (marker == file->second.mMarkers.end()) return nullptr;
  // A new record has mRead false, which makes TunedAt fall back to the compiled-in value. Setting
  // mLive is what brings the file into the next Reload.
  if (!marker->second.mRecord) {
    marker->second.mRecord = std::make_unique<TunedRecord>();
    file->second.mLive = true;
  }
  return marker->second.mRecord.get();
}

TunedRecord TunedValues::Use(const std::string& path, int line, int kind) {
  std::lock_guard<std::mutex> lock(mLock);
  mFiles[path].mMarkers.try_emplace(line).first->second.mKind = kind;
  // The marker was entered just above, so the pointer is not null here. Copying under the lock
  // keeps a reload from changing the string halfway.
  return *RedirectLocked(path, line);
}

void TunedValues::SetNamedConstant(const std::string& name, int32_t value) {
  std::lock_guard<std::mutex> lock(mLock);
  mNamedConstants[name] = value;
}

TuningOutcome TunedValues::Reload(platform::FileSystem& files, uint64_t programWriteTime) {
  std::lock_guard<std::mutex> lock(mLock);
  // With a program time of 1000 and a source time of 1200, the first reload reports a change and
  // keeps 1200; a second one with the file untouched reports none.
  uint64_t latest = mStarted ? mLatestTime : programWriteTime;
  bool changed = false;
  std::string parsed;
  std::vector<PendingValue> pending;
  for (const auto& [path, file] : mFiles) {
    if (!file.mLive) continue;
    // Compared to the tick, so that an edit within a second of the last reload counts.
    const std::optional<platform::FileTime> time = files.LastWrite(path);
    if (time && time->windowsTicks > latest) {
      latest = time->windowsTicks;
      changed = true;
    }
    parsed += (parsed.empty() ? "" : "\r\n  ") + path;
    std::string bytes;
    // Leaving here, or on a parse error below, drops the pending values and keeps mLatestTime, so
    // the same edit still counts as new at the next reload.
    if (!ReadWholeFile(files, path, &bytes)) {
      return ErrorOutcome("ERROR: Unable to open " + path + " for reparsing.", "MODVAL ERROR!");
    }
    std::string error;
    if (!ScanSource(path, bytes, file.mMarkers, mNamedConstants, &pending, &error)) {
      return ErrorOutcome(error, "MODVAL ERROR");
    }
  }
  // Every file parsed: the new values go in together.
  for (PendingValue& value : pending) *RedirectLocked(*value.mPath, value.mLine) = std::move(value.mValue);
  mStarted = true;
  mLatestTime = latest;

  TuningOutcome outcome;
  outcome.mChanged = changed;
  // Only the message depends on this: the values read have already been stored, even when the
  // times show no change.
  if (!changed) {
    outcome.mMessage = "WARNING: No file changes detected.  Files parsed: \r\n  " + (parsed.empty() ? "none" : parsed);
    outcome.mCaption = "MODVAL WARNING!";
  }
  return outcome;
}

// ---- marked uses in running code --------------------------------------------------------------------

namespace {

// The running application's registry; without an application a marked use is
// its compiled-in value.
TunedRecord UseTuned(const char* path, int line, int kind) {
  KilnAppBase* app = CurrentApp();
  return app != nullptr ? app->Tuned().Use(path, line, kind) : TunedRecord();
}

}  // namespace

// The type of the compiled value picks the overload and so the field read. An integer constant
// edited to 2.7 gives 2, because the double is truncated when it is read.
int TunedAt(const char* path, int line, int compiled) {
  const TunedRecord record = UseTuned(path, line, kTunedInt);
  return record.mRead ? record.mInt : compiled;
}

double TunedAt(const char* path, int line, double compiled) {
  const TunedRecord record = UseTuned(path, line, kTunedDouble);
  return record.mRead ? record.mDouble : compiled;
}

std::string TunedAt(const char* path, int line, const char* compiled) {
  const TunedRecord record = UseTuned(path, line, kTunedString);
  return record.mRead ? record.mString : std::string(compiled);
}

}  // namespace Kiln

#pragma once
// What the save files share: a result that says why a file was refused, a
// reader that checks every length against the bytes left before it trusts it,
// a writer that notices strings too long for their 16-bit length, and whole-file
// reading and writing through the application, so that demo recordings see them.
#include <functional>
#include <string>
#include <vector>

#include "base/Buffer.h"

namespace Kiln {

class KilnAppBase;

enum class SaveResult {
  Ok,
  Missing,      // no file: the caller keeps its defaults
  Unreadable,   // the file is there but could not be read whole
  WrongFormat,  // not a file of ours (or of another version)
  Truncated,    // the data stops inside a record
  Corrupt,      // a count or value no writer of ours produces
  TooLong,      // saving: a string does not fit its length field; nothing written
  WriteFailed,  // saving: the disk refused; the old file is kept
};
const char* SaveResultText(SaveResult result);

// Reads little-endian records from a buffer, front to back. The first short or
// impossible field fails the reader; every read after that fails too.
class SaveReader {
 public:
  explicit SaveReader(Buffer& buffer);

  bool Int32(int& value);
  // An int32 that no writer of ours stores outside -bound..bound: one past it
  // fails the reader as Corrupt.
  bool Int32Within(int& value, int bound);
  bool Bool(bool& value);  // any byte but 0 is true
  // Unsigned 16-bit length, then that many bytes.
  bool String(std::string& text);
  // A 32-bit count, then that many strings; a count of 0 or less means none.
  bool Strings(std::vector<std::string>& list);
  // Reads into every element in order.
  template <typename Array>
  bool Int32s(Array& values) {
    for (auto& value : values) {
      if (!Int32(value)) return false;
    }
    return true;
  }

  int Remaining() const;
  bool AtEnd() const { return Remaining() == 0; }
  bool Failed() const { return mResult != SaveResult::Ok; }
  SaveResult Result() const { return mResult; }
  // Refuses the rest of the data for a reason the caller found.
  void Fail(SaveResult why);

 private:
  bool Need(int bytes);

  Buffer& mBuffer;
  SaveResult mResult = SaveResult::Ok;
};

// Appends records to a buffer in the form SaveReader reads.
class SaveWriter {
 public:
  void Int32(int value) { mBuffer.WriteInt32(value); }
  // Written as any int32; the bound is the reader's.
  void Int32Within(int value, int /*bound*/) { Int32(value); }
  void Bool(bool value) { mBuffer.WriteBool(value); }
  void String(const std::string& text);
  void Strings(const std::vector<std::string>& list);
  template <typename Array>
  void Int32s(const Array& values) {
    for (int value : values) Int32(value);
  }

  // False once a string was too long to store whole.
  bool Fits() const { return mFits; }
  const Buffer& Data() const { return mBuffer; }

 private:
  Buffer mBuffer;
  bool mFits = true;
};

// The path of a save file in the save folder.
std::string SaveFilePath(const std::string& saveFolder, const std::string& fileName);
// Replaces the file with the writer's bytes (a failed write keeps the old file)
// and lets every user of the machine rewrite it. TooLong writes nothing.
SaveResult WriteSaveFile(KilnAppBase& app, const std::string& path, const SaveWriter& data);
// Reads the whole file and hands it to decode. A file that decode refuses is
// copied to path + ".bad" (".bad.1", ... when that is taken) before any later
// save can replace it, so that a player's data is never lost to a load that
// could not read it.
SaveResult LoadSaveFile(KilnAppBase& app, const std::string& path, const std::function<SaveResult(Buffer&)>& decode);

}  // namespace Kiln

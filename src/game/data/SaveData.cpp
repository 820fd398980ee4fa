#include "game/data/SaveData.h"

#include "app/KeptAside.h"
#include "app/KilnAppBase.h"
#include "base/Common.h"
#include "files/FileUtils.h"

namespace Kiln {

const char* SaveResultText(SaveResult result) {
  switch (result) {
    case SaveResult::Ok: return "ok";
    case SaveResult::Missing: return "file missing";
    case SaveResult::Unreadable: return "file could not be read";
    case SaveResult::WrongFormat: return "not a save file of this version";
    case SaveResult::Truncated: return "file ends inside a record";
    case SaveResult::Corrupt: return "file holds impossible values";
    case SaveResult::TooLong: return "a text is too long to save";
    case SaveResult::WriteFailed: return "file could not be written";
  }
  return "unknown";
}

// --- reading ----------------------------------------------------------------------

SaveReader::SaveReader(Buffer& buffer) : mBuffer(buffer) { mBuffer.SeekFront(); }

int SaveReader::Remaining() const { return mBuffer.GetDataLen() - mBuffer.mReadBitPos / 8; }

void SaveReader::Fail(SaveResult why) {
  if (!Failed()) mResult = why;
}

bool SaveReader::Need(int bytes) {
  if (Failed()) return false;
  if (Remaining() < bytes) Fail(SaveResult::Truncated);
  return !Failed();
}

bool SaveReader::Int32(int& value) {
  if (!Need(4)) return false;
  value = mBuffer.ReadInt32();
  return true;
}

bool SaveReader::Int32Within(int& value, int bound) {
  if (!Int32(value)) return false;
  if (value < -bound || value > bound) Fail(SaveResult::Corrupt);
  return !Failed();
}

bool SaveReader::Bool(bool& value) {
  if (!Need(1)) return false;
  value = mBuffer.ReadBool();
  return true;
}

bool SaveReader::String(std::string& text) {
  if (!Need(2)) return false;
  const int low = mBuffer.ReadByte();
  const int length = low | (mBuffer.ReadByte() << 8);
  if (!Need(length)) return false;
  text.assign(static_cast<size_t>(length), '\0');
  mBuffer.ReadBytes(reinterpret_cast<uint8_t*>(text.data()), length);
  return true;
}

bool SaveReader::Strings(std::vector<std::string>& list) {
  int count = 0;
  if (!Int32(count)) return false;
  // A count of 0 or less is an empty list, not damage: the rest of the record
  // still reads. Each string takes at least its two length bytes, which bounds
  // the count by what is left before anything is made for it.
  if (count < 0) count = 0;
  if (count > Remaining() / 2) Fail(SaveResult::Truncated);
  if (Failed()) return false;
  list.assign(static_cast<size_t>(count), std::string());
  for (std::string& text : list) {
    if (!String(text)) return false;
  }
  return true;
}

// --- writing ----------------------------------------------------------------------

void SaveWriter::String(const std::string& text) {
  if (!mBuffer.WriteString(text)) mFits = false;
}

void SaveWriter::Strings(const std::vector<std::string>& list) {
  Int32(static_cast<int>(list.size()));
  for (const std::string& text : list) String(text);
}

// --- files ------------------------------------------------------------------------

std::string SaveFilePath(const std::string& saveFolder, const std::string& fileName) {
  return AddTrailingSlash(saveFolder) + fileName;
}

// A file that decode refuses stays until the next save replaces it; a copy of
// it is kept aside once (not again while a kept copy holds the same bytes), and
// the note says where, or that none could be kept.
SaveResult LoadSaveFile(KilnAppBase& app, const std::string& path, const std::function<SaveResult(Buffer&)>& decode) {
  // The next save would replace a file that is there but cannot be read (no
  // right to it, larger than a save can be): it goes aside first, so that what
  // it holds can still be rescued.
  auto keepAside = [&app, &path](bool sayEvenIfNotKept) {
    const std::string kept = app.KeepFileAside(path);
    const std::string said = ShownPath(app, path) + ": " + SaveResultText(SaveResult::Unreadable);
    if (!kept.empty()) {
      app.NoteProblem(said + "; it was kept as " + ShownPath(app, kept));
    } else if (sayEvenIfNotKept) {
      app.NoteProblem(said);
    }
    return !kept.empty();
  };
  if (!app.FileExists(path)) return keepAside(false) ? SaveResult::Unreadable : SaveResult::Missing;
  Buffer bytes;
  if (!app.ReadBufferFromFile(path, &bytes)) {
    keepAside(true);
    return SaveResult::Unreadable;
  }
  const SaveResult result = decode(bytes);
  if (result != SaveResult::Ok) {
    std::string why;
    const std::string kept = KeepCopyAside(app, path, bytes, &why);
    std::string note = ShownPath(app, path) + ": " + SaveResultText(result);
    if (!kept.empty()) {
      note += "; a copy of it is kept as " + ShownPath(app, kept);
    } else if (!why.empty()) {
      note += "; no copy of it could be kept (" + why + "), and the next save replaces it";
    }
    app.NoteProblem(note);
  }
  return result;
}

SaveResult WriteSaveFile(KilnAppBase& app, const std::string& path, const SaveWriter& data) {
  if (!data.Fits()) return SaveResult::TooLong;
  if (!app.WriteBufferToFile(path, data.Data())) return SaveResult::WriteFailed;
  AllowEveryoneAccess(path);
  return SaveResult::Ok;
}

}  // namespace Kiln

#pragma once
// Save files built byte by byte from the stored layout, and an application with
// a temporary save folder to write them to and read them from.
#include <cstdint>
#include <string>

#include "base/Buffer.h"
#include "game/data/SaveData.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"

namespace gametest {

// Little-endian bytes appended by hand, independent of the code under test.
struct Bytes {
  std::string mData;

  Bytes& I32(int32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      mData += static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
    return *this;
  }
  Bytes& Bool(bool value) {
    mData += static_cast<char>(value ? 1 : 0);
    return *this;
  }
  Bytes& Str(const std::string& text) {
    mData += static_cast<char>(text.size() & 0xFF);
    mData += static_cast<char>((text.size() >> 8) & 0xFF);
    mData += text;
    return *this;
  }
  Bytes& Repeat(int count, int32_t value) {
    for (int i = 0; i < count; ++i) I32(value);
    return *this;
  }
  Bytes& Raw(const std::string& bytes) {
    mData += bytes;
    return *this;
  }
};

inline Kiln::Buffer ToBuffer(const std::string& bytes) {
  Kiln::Buffer buffer;
  buffer.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  return buffer;
}

inline std::string FromBuffer(const Kiln::Buffer& buffer) {
  const uint8_t* data = buffer.GetData();
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), buffer.GetDataLen());
}

// A file a reader must refuse, and why.
struct MalformedCase {
  const char* what;
  std::string file;
  Kiln::SaveResult result;
};

// Returns bytes with count bytes at offset replaced.
inline std::string Patched(std::string bytes, size_t offset, const std::string& with) {
  return bytes.replace(offset, with.size(), with);
}

class SaveFolderTest : public testsupport::AppFixture {
 protected:
  // Puts the case's file in place, runs the load, and checks that the result is the
  // expected refusal and that the file stayed and was copied aside.
  template <typename Load>
  void ExpectRefused(const std::string& name, const MalformedCase& c, Load load) {
    WriteFile(name, c.file);
    std::filesystem::remove(mDir.Path() / (name + ".bad"));
    EXPECT_EQ(load(), c.result) << c.what;
    EXPECT_EQ(ReadFile(name), c.file) << c.what << ": the file stays";
    EXPECT_EQ(ReadFile(name + ".bad"), c.file) << c.what << ": and is copied aside";
  }

  std::string Folder() const { return mDir.Path().string(); }
  void WriteFile(const std::string& name, const std::string& bytes) const { mDir.Write(name, bytes); }
  std::string ReadFile(const std::string& name) const { return mDir.Read(name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(mDir.Path() / name); }

  testsupport::TempDir mDir;
};

}  // namespace gametest

#pragma once
// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes away. Tests that touch the disk work only inside one.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  // Path of a file below the folder, as a plain string.
  std::string File(const std::string& relative) const { return (mPath / relative).string(); }
  // Writes bytes to a file below the folder, making folders along the way.
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  // The names in a folder below this one, sorted: what a write left behind.
  std::vector<std::string> Names(const std::string& relative = ".") const;

 private:
  std::filesystem::path mPath;
};

}  // namespace testsupport

/*
 * Creates a uniquely named folder, resolves the paths given to Write, Read and Names against it,
 * and deletes the tree on destruction. Failing to create or write throws, while a file that cannot
 * be opened reads as an empty string.
 */
#include "support/TempDir.h"
#include <algorithm>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("kiln-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // False also when the folder already exists, so a taken name leads to another try and two
    // objects never share a folder.
    if (std::filesystem::create_directory(candidate, ec)) {
      mPath = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // With an error_code a failed removal is ignored; an exception leaving a destructor would end
  // the program.
  std::error_code ec;
  std::filesystem::remove_all(mPath, ec);
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
  auto full = mPath / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full.string());
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(mPath / relative, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> TempDir::Names(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(mPath / relative)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport

// The pack: every generated file the game reads goes into "main.pak", in the
// order of upper-cased names (as the pack tool sorts), with one fixed file time
// so that the same set always gives the same bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Frame.h"
#include "base/Common.h"
#include "files/PakFormat.h"

namespace datagen {

namespace fs = std::filesystem;

namespace {

// 2026-01-01 00:00 UTC as a FILETIME: the generator's fixed "modified" time.
constexpr std::uint64_t kFixedFileTime = 134115264000000000ull;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> PackDataSet(const Output& out) {
  const fs::path root = out.Root();
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).generic_string();
    if (rel == kContactFolder || rel.rfind(std::string(kContactFolder) + "/", 0) == 0) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && rel != kPackFile) files.push_back(it->path());
  }
  std::vector<Kiln::PakSourceFile> sources;
  for (const fs::path& f : files) {
    std::string name = fs::relative(f, root).generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    sources.push_back({name, kFixedFileTime, ReadWhole(f)});
  }
  std::sort(sources.begin(), sources.end(), [](const Kiln::PakSourceFile& a, const Kiln::PakSourceFile& b) {
    return Kiln::StringToUpper(a.mName) < Kiln::StringToUpper(b.mName);
  });
  for (size_t i = 1; i < sources.size(); ++i)
    if (Kiln::StringToUpper(sources[i].mName) == Kiln::StringToUpper(sources[i - 1].mName))
      throw std::runtime_error(sources[i].mName + " and " + sources[i - 1].mName + " differ only in letter case");
  std::string pack, error;
  if (!Kiln::BuildPak(sources, &pack, &error)) throw std::runtime_error("cannot build the pack: " + error);
  std::ofstream stream(root / kPackFile, std::ios::binary | std::ios::trunc);
  stream.write(pack.data(), std::streamsize(pack.size()));
  if (!stream) throw std::runtime_error("cannot write " + (root / kPackFile).string());
  stream.close();
  std::vector<std::string> names;
  for (const Kiln::PakSourceFile& s : sources) names.push_back(s.mName);
  for (const fs::path& f : files) fs::remove(f);
  // Folders left empty by the move.
  for (bool removed = true; removed;) {
    removed = false;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_directory() && fs::is_empty(it->path())) {
        fs::remove(it->path());
        removed = true;
        break;
      }
  }
  return names;
}

}  // namespace datagen

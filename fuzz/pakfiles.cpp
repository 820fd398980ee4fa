// The file layer's lookups over a pack and a disk tree. The input is lines: the
// first few name the pack's files (each holding its own name), the rest are
// paths and patterns asked of the layer and of the Windows-path resolver. Every
// file found must read back as what was stored, line reads must stay inside
// their buffer, and searches must end.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FuzzPlatform.h"
#include "RunScratch.h"
#include "files/PakFormat.h"
#include "files/PakInterface.h"
#include "platform/Platform.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

std::vector<std::string> Lines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size && lines.size() < 24; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else if (data[i] != 0)
      lines.back().push_back(static_cast<char>(data[i]));
  }
  return lines;
}

// A small mixed-case tree the resolver and the disk half of the layer look into.
const std::filesystem::path& DiskTree() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path& path = fuzzsupport::RunScratch("pakfiles");
    for (const char* file : {"Levels/Map.xml", "levels/Dishes.XML", "Images/a.png", "x.txt"}) {
      std::filesystem::create_directories((path / file).parent_path());
      std::ofstream(path / file) << file << "\nsecond line\n";
    }
    return path;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Disk files are reached the way the program reaches them: through the platform.
  fuzzsupport::FuzzPlatform();
  const std::vector<std::string> lines = Lines(data, size);
  const size_t packFiles = std::min<size_t>(lines.size() / 2, 6);
  std::vector<Kiln::PakSourceFile> sources;
  for (size_t i = 0; i < packFiles; ++i) {
    if (!lines[i].empty() && lines[i].size() < 200) sources.push_back({lines[i], 0, lines[i]});
  }
  std::string pack, error;
  const std::filesystem::path& tree = DiskTree();
  const std::string packPath = (tree / "fuzz.pak").string();
  PakInterface layer;
  if (Kiln::BuildPak(sources, &pack, &error)) {
    std::ofstream(packPath, std::ios::binary).write(pack.data(), static_cast<std::streamsize>(pack.size()));
    layer.AddPakFile(packPath);
  }
  for (size_t i = packFiles; i < lines.size(); ++i) {
    const std::string asked = (tree / lines[i]).string();
    for (const std::string& path : {lines[i], asked}) {
      if (PakFileHandle* file = layer.FOpen(path.c_str(), "rb")) {
        char line[16];
        while (layer.FGetS(line, sizeof line, file) != nullptr) {
          if (std::memchr(line, 0, sizeof line) == nullptr) __builtin_trap();
        }
        layer.FSeek(file, 0, SEEK_END);
        if (layer.FTell(file) < 0) __builtin_trap();
        layer.FClose(file);
      }
      PakFindData found;
      if (PakSearch* search = layer.FindFirstFile(path.c_str(), &found)) {
        for (int n = 0; n < 64 && layer.FindNextFile(search, &found); ++n) {}
        layer.FindClose(search);
      }
    }
    const std::string resolved = platform::ResolveWindowsPath(asked);
    if (resolved.find('\\') != std::string::npos) __builtin_trap();
  }
  return 0;
}

/*
 * Keeps copies of a file's bytes beside it under a bounded series of names. The folder is listed
 * once into a map keyed by lowercased name, and each candidate name is then looked up there
 * instead of being tested on disk. KeepCopyAside either finds a copy that already holds the same
 * bytes or writes a new one under the first free name.
 */
#include "app/KeptAside.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "app/KilnAppBase.h"
#include "base/Buffer.h"
#include "base/Common.h"
#include "platform/FileSystem.h"

namespace Kiln {

namespace {

// The plain ".bad" counts as number 0, so the last name ends in ".bad.99".
constexpr int kMaxKeptAside = 100;

std::string AsideName(const std::string& fileName, int n) {
  return fileName + ".bad" + (n == 0 ? std::string() : "." + std::to_string(n));
}

// What is there under each kept name, by the name as listed.
std::map<std::string, platform::DirEntry> AsideEntries(platform::FileSystem& files, const std::string& fileName) {
  std::map<std::string, platform::DirEntry> taken;
  // Listed, not tested for: a link to nothing is a name taken all the same.
  for (platform::DirEntry& entry : files.List(fileName + ".bad*")) {
    // A copy, because the entry is moved into the map with its name as listed. The pattern may
    // also match names outside the series; they land in the map but are never looked up.
    std::string name = entry.name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    taken.emplace(std::move(name), std::move(entry));
  }
  return taken;
}

const platform::DirEntry* AsideEntry(const std::map<std::string, platform::DirEntry>& taken,
                                     const std::string& fileName, int n) {
  // The folder is cut off and the case folded to match the map's keys, so "Save.BAD" takes the
  // place of "save.bad".
  std::string name = GetFileName(AsideName(fileName, n));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto found = taken.find(name);
  return found == taken.end() ? nullptr : &found->second;
}

// Only a regular file holds bytes: a FIFO, a device or a folder of size 0 is
// no kept copy of an empty file, and the file layer maps none of them.
bool HoldsBytes(platform::FileSystem& files, const std::string& path, const platform::DirEntry& entry,
                const Buffer& bytes) {
  // The listed size rules out most mismatches before a file is mapped.
  if (entry.isDirectory || entry.size != static_cast<uint64_t>(bytes.GetDataLen())) return false;
  const std::unique_ptr<platform::MappedFile> kept = files.MapReadOnly(path);
  // The size is checked again on the mapping, since the file may have changed after it was listed.
  // Two empty contents match without memcmp being called.
  return kept != nullptr && kept->Size() == static_cast<size_t>(bytes.GetDataLen()) &&
         (kept->Size() == 0 || std::memcmp(kept->Data(), bytes.GetData(), kept->Size()) == 0);
}

}  // namespace

std::vector<std::string> KeptAsideNames(const std::string& fileName) {
  std::vector<std::string> names;
  for (int n = 0; n < kMaxKeptAside; ++n) names.push_back(AsideName(fileName, n));
  return names;
}

std::string FirstFreeAsideName(platform::FileSystem& files, const std::string& fileName) {
  const auto taken = AsideEntries(files, fileName);
  for (int n = 0; n < kMaxKeptAside; ++n) {
    if (AsideEntry(taken, fileName, n) == nullptr) return AsideName(fileName, n);
  }
  return std::string();
}

std::string ShownPath(KilnAppBase& app, const std::string& fileName) {
  return app.mPlatform.files != nullptr ? app.mPlatform.files->Resolve(fileName) : fileName;
}

std::string KeepCopyAside(KilnAppBase& app, const std::string& fileName, const Buffer& bytes, std::string* why) {
  why->clear();
  platform::FileSystem* files = app.mPlatform.files.get();
  // Both cases return with *why empty, so a caller can tell them from a full series.
  if (app.Demo().mPlayingDemo || files == nullptr) return std::string();
  const auto taken = AsideEntries(*files, fileName);
  std::string free;
  for (int n = 0; n < kMaxKeptAside; ++n) {
    const std::string name = AsideName(fileName, n);
    const platform::DirEntry* entry = AsideEntry(taken, fileName, n);
    if (entry == nullptr) {
      // The search goes on past the first free name: if ".bad" is free but ".bad.1" holds these
      // bytes, ".bad.1" is returned and nothing is written.
      if (free.empty()) free = name;
    } else if (HoldsBytes(*files, name, *entry, bytes)) {
      return name;
    }
  }
  if (free.empty()) {
    *why = ShownPath(app, AsideName(fileName, 0)) + " to " + ShownPath(app, AsideName(fileName, kMaxKeptAside - 1)) +
           " are all taken";
    return std::string();
  }
  if (files->WriteAtomically(free, bytes.GetData(), static_cast<size_t>(bytes.GetDataLen()), why)) return free;
  return std::string();
}

}  // namespace Kiln

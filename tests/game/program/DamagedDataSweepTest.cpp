// Every data file a new player's first level reads, damaged one at a time: the
// game either stops start-up naming the file, or plays on and says which file
// it did without. A damaged file read in silence is the fault looked for.
// By default one file of each kind (folder and extension) is damaged, which
// reaches every reader; KILN_DAMAGE_SWEEP=all damages every file read.
// The same for numbers at the edges of an int in the XML files a level of each
// kind reads: each is said, and nothing the game computes from them overflows
// (the sanitizer build stops at the first that would).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "game/program/GameApp.h"
#include "support/TestPlayer.h"

namespace {

namespace fs = std::filesystem;

// Passes everything to the real file system and writes down what was read.
class ReadLog final : public platform::FileSystem {
 public:
  ReadLog(std::unique_ptr<platform::FileSystem> inner, std::set<std::string>* read)
      : mInner(std::move(inner)), mRead(read) {}
  std::string Resolve(const std::string& path) override { return mInner->Resolve(path); }
  std::FILE* Open(const std::string& path, const char* mode) override {
    std::FILE* file = mInner->Open(path, mode);
    if (file && mode[0] == 'r') mRead->insert(mInner->Resolve(path));
    return file;
  }
  std::unique_ptr<platform::MappedFile> MapReadOnly(const std::string& path) override {
    auto mapped = mInner->MapReadOnly(path);
    if (mapped) mRead->insert(mInner->Resolve(path));
    return mapped;
  }
  bool Exists(const std::string& path) override { return mInner->Exists(path); }
  bool IsDirectory(const std::string& path) override { return mInner->IsDirectory(path); }
  bool Delete(const std::string& path) override { return mInner->Delete(path); }
  bool MakeDir(const std::string& path) override { return mInner->MakeDir(path); }
  bool RemoveDir(const std::string& path) override { return mInner->RemoveDir(path); }
  bool Rename(const std::string& from, const std::string& to) override { return mInner->Rename(from, to); }
  bool WriteAtomically(const std::string& path, const void* bytes, size_t count, std::string* problem) override {
    return mInner->WriteAtomically(path, bytes, count, problem);
  }
  std::vector<platform::DirEntry> List(const std::string& pattern) override { return mInner->List(pattern); }
  std::optional<platform::FileTime> LastWrite(const std::string& path) override { return mInner->LastWrite(path); }
  std::string CurrentDir() override { return mInner->CurrentDir(); }
  bool ChangeDir(const std::string& path) override { return mInner->ChangeDir(path); }
  std::string KnownFolderPath(platform::KnownFolder folder, bool create) override {
    return mInner->KnownFolderPath(folder, create);
  }
  platform::FolderLockResult LockFolder(const std::string& folder, std::unique_ptr<platform::FolderLock>* lock,
                                        std::string* why) override {
    return mInner->LockFolder(folder, lock, why);
  }
  int RemoveLeftoverTemps(const std::string& folder, const std::vector<std::string>& names) override {
    return mInner->RemoveLeftoverTemps(folder, names);
  }

 private:
  std::unique_ptr<platform::FileSystem> mInner;
  std::set<std::string>* mRead;
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

// The file's name as a message would give it: its path without the extension
// (resources are named without one), or its name with the extension.
bool Names(const std::string& said, const std::string& file) {
  const fs::path path(Lower(file));
  return said.find(path.filename().string()) != std::string::npos ||
         said.find((path.parent_path() / path.stem()).string()) != std::string::npos;
}

class DamagedDataSweepTest : public testsupport::TestPlayer {
 protected:
  // Level 1 from a new profile, as a newcomer plays it (or the given level, from
  // a profile that won those before); the data files read on the way, relative
  // to the data folder.
  std::set<std::string> PlayFirstLevel(int level = 1) {
    mRead.clear();
    Platform().files = std::make_unique<ReadLog>(std::move(Platform().files), &mRead);
    if ((level == 1 ? StartNewGame("Ann") : StartPreparedGame("Ann", level)) && EnterLevelFromMap()) PlayFor(1500);
    std::set<std::string> data;
    const std::string root = Lower(fs::weakly_canonical(DataDir()).string()) + "/";
    for (const std::string& path : mRead) {
      const std::string full = Lower(fs::weakly_canonical(path).string());
      if (full.rfind(root, 0) == 0) data.insert(fs::weakly_canonical(path).string().substr(root.size()));
    }
    return data;
  }

  // Everything the game said: notes on the debug output, message boxes.
  std::string Said() {
    std::string all;
    for (const std::string& line : Platform().Desktop().DebugLines()) all += line + "\n";
    for (const auto& box : Platform().Desktop().MessageBoxes()) all += box.text + "\n";
    for (const std::string& note : App().ProblemNotes()) all += note + "\n";
    return Lower(all);
  }

  // Writes the file, plays the level on it and puts the file back; whether the
  // game named it.
  bool PlayedOnNamed(const fs::path& path, const std::string& file, const std::string& bytes, int level) {
    const std::string whole = ReadWhole(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::remove_all(SaveDir());
    RenewPlatform();
    PlayFirstLevel(level);
    const bool named = Names(Said(), file);
    QuitGame();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
    return named;
  }

  static std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::set<std::string> mRead;
};

TEST_F(DamagedDataSweepTest, EveryDamagedFileTheFirstLevelReadsIsNamed) {
  if (!UseCopyOfGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const std::set<std::string> files = PlayFirstLevel();
  ASSERT_GT(files.size(), 20u);
  // Whole data has nothing to say.
  EXPECT_EQ(App().ProblemNotes(), std::vector<std::string>());
  QuitGame();

  const bool all =
      std::getenv("KILN_DAMAGE_SWEEP") != nullptr && std::string(std::getenv("KILN_DAMAGE_SWEEP")) == "all";
  std::set<std::string> kinds;
  std::vector<std::string> silent;
  for (const std::string& file : files) {
    const fs::path kind = fs::path(file).parent_path() / fs::path(file).extension();
    if (!all && !kinds.insert(kind.string()).second) continue;
    const fs::path path = DataDir() / file;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string whole = bytes.str();
    if (whole.size() < 16) continue;
    // Cut in half: the header promises what the file no longer holds.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    fs::remove_all(SaveDir());
    RenewPlatform();
    const std::set<std::string> readDamaged = PlayFirstLevel();
    const bool opened = readDamaged.count(file) > 0;
    if (opened && !Names(Said(), file)) silent.push_back(file);
    QuitGame();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
  }
  EXPECT_TRUE(silent.empty()) << "read damaged without a word:\n"
                              << [&] {
                                   std::string list;
                                   for (const std::string& file : silent) list += "  " + file + "\n";
                                   return list;
                                 }();
}

// Every whole number of an attribute in the XML files a level of each kind (a
// service level, a dish-fitting one, a hidden-object room) reads, set at once
// to each edge of an int and past it. The numbers that find a level (Num) stay,
// so that the level is still played. Each file is said; in the sanitizer build
// any sum or product of those numbers that overflows stops the run.
TEST_F(DamagedDataSweepTest, NumbersAtTheEdgesOfAnIntAreSaidAndPlayedSafely) {
  if (!UseCopyOfGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const std::regex number(R"re(( [A-Za-z_][A-Za-z0-9_]*)="-?[0-9]+")re");
  const std::vector<std::string> edges = {std::to_string(INT_MIN), std::to_string(INT_MAX), "2147483648"};
  const bool all =
      std::getenv("KILN_DAMAGE_SWEEP") != nullptr && std::string(std::getenv("KILN_DAMAGE_SWEEP")) == "all";
  std::set<std::string> kinds;
  std::vector<std::string> silent;
  for (int level : {1, 5, 12}) {
    fs::remove_all(SaveDir());
    RenewPlatform();
    const std::set<std::string> files = PlayFirstLevel(level);
    EXPECT_TRUE(LevelLoaded()) << "level " << level;
    QuitGame();
    for (const std::string& file : files) {
      const fs::path kind = fs::path(file).parent_path() / fs::path(file).extension();
      if (Lower(fs::path(file).extension().string()) != ".xml") continue;
      // Each level reads its own part of the level file.
      if (!all && !kinds.insert(kind.string()).second && Lower(file) != "levels/levels.xml") continue;
      const fs::path path = DataDir() / file;
      const std::string whole = ReadWhole(path);
      if (!std::regex_search(whole, number)) continue;
      for (const std::string& edge : edges) {
        SCOPED_TRACE(file + " at " + edge + ", level " + std::to_string(level));
        std::string edged;
        auto from = whole.cbegin();
        for (std::sregex_iterator it(whole.begin(), whole.end(), number), end; it != end; ++it) {
          edged.append(from, (*it)[0].first);
          const std::string name = (*it)[1].str();
          edged += name == " Num" ? it->str() : name + "=\"" + edge + "\"";
          from = (*it)[0].second;
        }
        edged.append(from, whole.cend());
        if (!PlayedOnNamed(path, file, edged, level)) silent.push_back(file + " at " + edge);
      }
    }
  }
  EXPECT_TRUE(silent.empty()) << "numbers read in silence:\n"
                              << [&] {
                                   std::string list;
                                   for (const std::string& file : silent) list += "  " + file + "\n";
                                   return list;
                                 }();
}

}  // namespace

// The game's content generator: every file the game reads, made from tables and
// drawing code in this folder. Three content areas contribute files, manifest
// entries and texts; main.cpp gathers them, writes the manifest and the language
// table, packs what belongs in the pack and checks the result with the game's
// own readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace datagen {

// The data folder being written. Paths are relative to its root and use '/';
// writes are safe from several threads at once.
class Output {
 public:
  explicit Output(std::filesystem::path root);

  void Text(const std::string& path, const std::string& contents);
  void Bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
  // Queues work (usually drawing one picture) to run on the worker pool; all of
  // it has finished when RunQueued returns.
  void Later(std::function<void()> job);
  void RunQueued(unsigned threads);

  const std::filesystem::path& Root() const { return mRoot; }
  std::filesystem::path Resolve(const std::string& path) const;

 private:
  std::filesystem::path mRoot;
  std::mutex mJobsLock;
  std::vector<std::function<void()>> mJobs;
};

// One line of "properties\resources.xml". kind is "Image", "Sound" or "Font";
// path is as the manifest writes it (images and sounds without extension);
// attributes are extra name="value" pairs, written in the given order.
struct ManifestEntry {
  std::string group;  // "Init", "TitleScreen" or "Game"
  std::string kind;
  std::string id;
  std::string path;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// One text of "properties/lng.xml": by number, or by marker when marker is set.
struct LanguageText {
  int number = 0;
  std::string marker;
  std::string text;
};

// Game data and play (levels, dishes, customers, upgrades, tables, pixel hunt,
// particles, fonts, the field and dining-room art). Owns the generator's frame.
void GenerateGameContent(Output& out);
std::vector<ManifestEntry> GameManifest();
std::vector<LanguageText> GameTexts();
// Mock-ups of the game area's pictures put together, for the contact sheets;
// runs after every picture is drawn.
void WriteGamePreviews(Output& out, const std::string& folder);
// The capability test's list of adapters not to choose by themselves; a loose
// file beside the pack, written after packing.
inline constexpr const char* kUnsupportedCardList = "vhwb.dat";
void WriteCardLists(Output& out);
// Customer type names of "levels\Person_Types.xml" (scenes name them in PersonName).
std::vector<std::string> CustomerTypeNames();

// Scenes and screens (scene and patch scripts, map, menu book, shops, trophies,
// logos, title, dialogs and their art).
void GenerateScreenContent(Output& out);
std::vector<ManifestEntry> ScreenManifest();
std::vector<LanguageText> ScreenTexts();
// Scene files the level list names; the screens area draws and writes them.
// restaurant is 1..5; which is 1 or 2; "" where there is none.
std::string RestaurantRoomScene(int restaurant);    // a level's BackgroundComics
std::string DecorPatch(int restaurant, int which);  // UpgradeDecor Scrip1 / Scrip2
std::string LevelCutScene(int level);               // a level's Comics (shown on the map)
// Every scene script and every patch script the screens area writes, for the
// validation to load with the game's own readers.
std::vector<std::string> ScreenScenes();
std::vector<std::string> ScreenPatches();

// Sounds and music (every sound file, every composition and "music\music.xml").
void GenerateAudio(Output& out);
std::vector<ManifestEntry> AudioManifest();

}  // namespace datagen

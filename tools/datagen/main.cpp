// datagen OUTPUT_FOLDER: writes the game's whole data set into OUTPUT_FOLDER:
// "main.pak" with every file the game reads, and contact sheets of every picture
// in OUTPUT_FOLDER/contact. The set is then read back with the game's own readers;
// any problem fails the run, naming the file.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "Datagen.h"
#include "Frame.h"

namespace {

std::vector<datagen::ManifestEntry> AllEntries() {
  std::vector<datagen::ManifestEntry> entries;
  for (auto* area : {&datagen::GameManifest, &datagen::ScreenManifest, &datagen::AudioManifest})
    for (datagen::ManifestEntry& e : area()) entries.push_back(std::move(e));
  return entries;
}

std::vector<datagen::LanguageText> AllTexts() {
  std::vector<datagen::LanguageText> texts;
  for (auto* area : {&datagen::GameTexts, &datagen::ScreenTexts})
    for (datagen::LanguageText& t : area()) texts.push_back(std::move(t));
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: datagen OUTPUT_FOLDER\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  try {
    const std::filesystem::path root = std::filesystem::absolute(argv[1]);
    std::filesystem::remove_all(root);
    datagen::Output out(root);
    datagen::GenerateGameContent(out);
    datagen::GenerateScreenContent(out);
    datagen::GenerateAudio(out);
    std::vector<datagen::ManifestEntry> entries = AllEntries();
    const std::vector<std::string> standIns = datagen::AddStandIns(out, entries);
    out.RunQueued(threads);
    datagen::WriteManifest(out, entries);
    datagen::WriteLanguageTable(out, AllTexts());
    datagen::WriteContactSheets(out, datagen::kContactFolder);
    const std::vector<std::string> packed = datagen::PackDataSet(out);
    if (!standIns.empty()) {
      std::cerr << "datagen: " << standIns.size() << " stand-ins for what no area makes yet (first: " << standIns.front()
                << ")\n";
    }
    const std::vector<std::string> problems = datagen::ValidateDataSet(root.string(), packed);
    std::filesystem::remove_all(root / "cached");   // the sound cache the check's loading left
    for (const std::string& p : problems) std::cerr << "datagen: " << p << "\n";
    if (!problems.empty()) {
      std::cerr << "datagen: " << problems.size() << " problems in the generated set\n";
      return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "datagen: " << packed.size() << " files packed into " << (root / datagen::kPackFile).string() << " in "
              << seconds << " s\n";
  } catch (const std::exception& e) {
    std::cerr << "datagen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

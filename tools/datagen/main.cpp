// datagen OUTPUT_FOLDER: writes the game's whole data set into OUTPUT_FOLDER:
// "main.pak" with every file the game reads, and contact sheets of every picture
// in OUTPUT_FOLDER/contact. The set is then read back with the game's own readers;
// any problem fails the run, naming the file.
// datagen --check FOLDER: only reads back the set already in FOLDER.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "Datagen.h"
#include "Frame.h"
#include "files/PakFormat.h"

namespace {

// Joins the lists in a fixed order: game, screens, audio. A new area function needs the same
// signature as these to go into the braced list.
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

// The result serves both as the exit code of a check and as the test for stopping a run.
int Report(const std::vector<std::string>& problems) {
  for (const std::string& p : problems) std::cerr << "datagen: " << p << "\n";
  if (problems.empty()) return 0;
  std::cerr << "datagen: " << problems.size() << " problems in the generated set\n";
  return 1;
}

int CheckOnly(const std::filesystem::path& root) {
  // A pack that cannot be opened is not reported here: it reads as no bytes, and the outcome rests
  // on what ReadPakDirectory says about them.
  std::ifstream in(root / datagen::kPackFile, std::ios::binary);
  // The extra parentheses round the first iterator keep the line from being read as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Kiln::PakDirEntry> entries;
  std::string error;
  if (!Kiln::ReadPakDirectory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &entries, &error)) {
    std::cerr << "datagen: " << (root / datagen::kPackFile).string() << ": " << error << "\n";
    return 1;
  }
  std::vector<std::string> packed;
  for (const Kiln::PakDirEntry& e : entries) packed.push_back(e.mName);
  // The result is kept until the cache folder is removed, so that goes whether or not problems
  // were found.
  const int result = Report(datagen::ValidateDataSet(root.string(), packed));
  std::filesystem::remove_all(root / "cached");
  return result;
}

}  // namespace

// Exit codes: 0 for a good set, 1 for problems or a failed run, 2 for wrong arguments.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check") return CheckOnly(std::filesystem::absolute(argv[2]));
  if (argc != 2) {
    std::cerr << "usage: datagen OUTPUT_FOLDER\n       datagen --check FOLDER\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  // hardware_concurrency may return 0 when the number is unknown; at least one thread is asked
  // for.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  try {
    const std::filesystem::path root = std::filesystem::absolute(argv[1]);
    // Deletes the whole output folder with everything in it, so that nothing from an earlier run
    // is left among the new files. It must be a folder used for nothing else.
    std::filesystem::remove_all(root);
    datagen::Output out(root);
    datagen::GenerateGameContent(out);
    datagen::GenerateScreenContent(out);
    datagen::GenerateAudio(out);
    datagen::QueueWindowIcon(out);
    const std::vector<datagen::ManifestEntry> entries = AllEntries();
    // Tested before the queued work starts, so a missing id ends the run early.
    if (Report(datagen::MissingManifestIds(entries)) != 0) return 1;
    // The level previews load the generated pictures from their files, so the queue has to be
    // worked off before they are drawn.
    out.RunQueued(threads);
    datagen::WriteManifest(out, entries);
    datagen::WriteLanguageTable(out, AllTexts());
    datagen::WriteContactSheets(out, datagen::kContactFolder);
    datagen::WriteGamePreviews(out, datagen::kContactFolder);
    // The names of the packed files are what the validation below is given to compare with, and
    // their number goes into the closing message.
    const std::vector<std::string> packed = datagen::PackDataSet(out);
    datagen::WriteCardLists(out);
    const std::vector<std::string> problems = datagen::ValidateDataSet(root.string(), packed);
    std::filesystem::remove_all(root / "cached");  // the sound cache the check's loading left
    if (Report(problems) != 0) return 1;
    // Reached only when the validation found no problems, so a failed run leaves no icon theme.
    datagen::WriteIconTheme(root / datagen::kIconFolder, datagen::kIconName);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "datagen: " << packed.size() << " files packed into " << (root / datagen::kPackFile).string() << " in "
              << seconds << " s\n";
  } catch (const std::exception& e) {
    std::cerr << "datagen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// The file layer and the XML reader against their peers: a synthetic 5 MB data
// file read through a pack by our pull parser, by libxml2's pull reader and by
// pugixml; and whole files read through the pack against plain stdio on the same
// files extracted to the disk.
#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/PakFormat.h"
#include "files/PakInterface.h"
#include "files/XMLParser.h"
#include "platform/headless/FakePlatform.h"

namespace {

namespace fs = std::filesystem;

// The data that the benchmarks share: a pack with one XML file and 120 pictures of random bytes,
// and the same pictures as plain files under root/extracted. Building it makes its platform
// current, and destroying it removes the directory and leaves no platform current.
struct Workspace {
  fs::path root;
  std::unique_ptr<platform::FakePlatform> platform;
  std::string xmlName = "data\\levels.xml";
  size_t xmlSize = 0;
  std::vector<std::string> readNames;  // pack names and, below root/extracted, disk names
  // Counts the pictures only, not the XML file, since the read benchmarks go through readNames.
  size_t readBytes = 0;

  Workspace() {
    platform = std::make_unique<platform::FakePlatform>();
    // Comes before AddPakFile below, which works on the pack interface in use at that moment.
    platform::SetCurrent(platform.get());
    // The process number keeps two runs at the same time out of each other's files.
    root = fs::temp_directory_path() / ("kiln-bench-files-" + std::to_string(getpid()));
    fs::create_directories(root / "extracted");
    std::vector<Kiln::PakSourceFile> files;
    std::string xml = MakeXml(5 << 20);
    xmlSize = xml.size();
    files.push_back({xmlName, 0, xml});
    // A fixed seed gives the same sizes and bytes in every run.
    std::mt19937 rng(5);
    for (int i = 0; i < 120; ++i) {
      std::string name = "images\\pic" + std::to_string(i) + ".png";
      // Sizes run from 4096 to 266239 bytes.
      std::string data(size_t(4096 + rng() % (256 * 1024)), 0);
      for (char& c : data) c = char(rng());
      // The temporary stream is closed at the end of this statement. The disk copy and the byte
      // count are taken first, because the data is moved into the pack's list at the end of the
      // loop.
      std::ofstream(root / "extracted" / ("pic" + std::to_string(i) + ".png"), std::ios::binary) << data;
      readNames.push_back(name);
      readBytes += data.size();
      files.push_back({name, 0, std::move(data)});
    }
    std::string pack, error;
    Kiln::BuildPak(files, &pack, &error);
    std::ofstream(root / "bench.pak", std::ios::binary) << pack;
    // Without the pack there is nothing to measure, so the whole program stops here.
    if (!CurrentPakInterface()->AddPakFile((root / "bench.pak").string())) std::abort();
  }
  ~Workspace() {
    // With an error code the removal does not throw for a file system error, which must not leave
    // a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
    platform::SetCurrent(nullptr);
  }

  // Data like the game's own: nested records with several attributes each, some
  // text, entities and comments; only entities every reader knows.
  static std::string MakeXml(size_t size) {
    std::mt19937 rng(1);
    std::string s = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!-- levels of the game -->\r\n<Levels>\r\n";
    int level = 0;
    // Whole records are added until the size is reached, so the text ends somewhat above it. A
    // record holds 32 attributes: 6 on Level, 2 on Intro and 4 on each of the 6 Customers.
    while (s.size() < size) {
      s += "  <Level Number=\"" + std::to_string(++level) + "\" Type=\"Normal\" Goal=\"" +
           std::to_string(rng() % 5000) + "\" ExpertGoal=\"" + std::to_string(rng() % 9000) + "\" Time=\"" +
           std::to_string(rng() % 600) + "\" Music=\"Restaurant" + std::to_string(rng() % 5) + "\">\r\n";
      s += "    <Intro Text=\"Welcome back &amp; good luck, chef!\" Image=\"images\\gameplay\\intro" +
           std::to_string(rng() % 9) + ".png\"/>\r\n";
      for (int k = 0; k < 6; ++k) {
        s += "    <Customer Kind=\"Person" + std::to_string(rng() % 12) + "\" Arrive=\"" +
             std::to_string(rng() % 9000) + "\" Patience=\"" + std::to_string(rng() % 100) + "\" Group=\"" +
             std::to_string(rng() % 4) + "\"/>\r\n";
      }
      s += "    <Hint>Match three dishes   in a row to cook them &lt;fast&gt;.</Hint>\r\n  </Level>\r\n";
    }
    return s + "</Levels>\r\n";
  }

  // Finds the size by seeking to the end, then goes back and reads everything in one call. The
  // name must be in the pack. The caller gets a string of its own, which it may change.
  std::string ReadThroughPack(const std::string& name) const {
    PakFileHandle* h = PakOpen(name.c_str(), "rb");
    PakSeek(h, 0, SEEK_END);
    std::string data(size_t(PakTell(h)), 0);
    PakSeek(h, 0, SEEK_SET);
    PakRead(data.data(), 1, int(data.size()), h);
    PakClose(h);
    return data;
  }
};

// The workspace is made once; its platform (which holds the pack) is made
// current again by every benchmark that uses it, whatever ran in between.
Workspace& Work() {
  // Built on the first call. The benchmarks call Work before their timed loops, so the building is
  // not measured.
  static Workspace workspace;
  platform::SetCurrent(workspace.platform.get());
  return workspace;
}

void BM_XmlParseOurs(benchmark::State& state) {
  Workspace& w = Work();
  for (auto _ : state) {
    Kiln::XMLParser parser;
    // Opening is inside the timed loop, as reading the file from the pack is for the other two
    // readers.
    if (!parser.OpenFile(w.xmlName)) state.SkipWithError("cannot open");
    Kiln::XMLElement e;
    size_t attributes = 0;
    while (parser.NextElement(&e)) attributes += e.mAttributes.size();
    // The loop above ends on a failure as well as at the end of the file; this tells the two
    // apart.
    if (parser.HasFailed()) state.SkipWithError(parser.GetErrorText().c_str());
    benchmark::DoNotOptimize(attributes);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.xmlSize));
}

void BM_XmlParseLibxml2(benchmark::State& state) {
  Workspace& w = Work();
  for (auto _ : state) {
    std::string data = w.ReadThroughPack(w.xmlName);
    // The reader works on the memory of data, so it is freed before data goes out of scope.
    xmlTextReaderPtr reader = xmlReaderForMemory(data.data(), int(data.size()), nullptr, "windows-1252", 0);
    size_t attributes = 0;
    while (xmlTextReaderRead(reader) == 1) {
      // End tags, text and comments arrive as nodes too; only start tags carry the attributes
      // counted here.
      if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) continue;
      while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
        // Name and value are fetched so that the cost of handing them out is measured, not just
        // the stepping.
        benchmark::DoNotOptimize(xmlTextReaderConstName(reader));
        benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
        ++attributes;
      }
    }
    xmlFreeTextReader(reader);
    benchmark::DoNotOptimize(attributes);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.xmlSize));
}

void BM_XmlParsePugixml(benchmark::State& state) {
  Workspace& w = Work();
  for (auto _ : state) {
    std::string data = w.ReadThroughPack(w.xmlName);
    pugi::xml_document doc;
    // Parsing in place overwrites the buffer, and the tree points into it. That is why each
    // iteration reads a new copy, and why data is declared before doc and so outlives it.
    if (!doc.load_buffer_inplace(data.data(), data.size())) state.SkipWithError("parse failed");
    size_t attributes = 0;
    // A local struct cannot use the enclosing function's variables, so it is given a pointer to
    // the count.
    struct Counter : pugi::xml_tree_walker {
      size_t* count;
      bool for_each(pugi::xml_node& node) override {
        for (pugi::xml_attribute a : node.attributes()) {
          benchmark::DoNotOptimize(a.name());
          benchmark::DoNotOptimize(a.value());
          ++*count;
        }
        // Returning false would end the walk early.
        return true;
      }
    } counter;
    counter.count = &attributes;
    doc.traverse(counter);
    benchmark::DoNotOptimize(attributes);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.xmlSize));
}

void BM_PakReadOurs(benchmark::State& state) {
  Workspace& w = Work();
  // One buffer serves all the files. The largest possible picture, 266239 bytes, takes five reads
  // with data and a sixth that returns 0 and ends the loop.
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    for (const std::string& name : w.readNames) {
      PakFileHandle* h = PakOpen(name.c_str(), "rb");
      while (PakRead(buffer.data(), 1, int(buffer.size()), h) > 0) benchmark::DoNotOptimize(buffer.data());
      PakClose(h);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.readBytes));
}

void BM_PakReadStdio(benchmark::State& state) {
  Workspace& w = Work();
  std::vector<std::string> paths;
  // The number in the file name is the index in readNames, so both read benchmarks take the same
  // contents in the same order. The paths are put together before the timing starts.
  for (size_t i = 0; i < w.readNames.size(); ++i)
    paths.push_back((w.root / "extracted" / ("pic" + std::to_string(i) + ".png")).string());
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    for (const std::string& path : paths) {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      while (std::fread(buffer.data(), 1, buffer.size(), f) > 0) benchmark::DoNotOptimize(buffer.data());
      std::fclose(f);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.readBytes));
}

// Peers share the part before the slash, so a filter on it runs them side by side.
BENCHMARK(BM_XmlParseOurs)->Name("BM_XmlParse/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlParseLibxml2)->Name("BM_XmlParse/libxml2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlParsePugixml)->Name("BM_XmlParse/pugixml")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PakReadOurs)->Name("BM_PakRead/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PakReadStdio)->Name("BM_PakRead/stdio")->Unit(benchmark::kMillisecond);

}  // namespace

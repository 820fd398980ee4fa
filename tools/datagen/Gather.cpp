// The files every area contributes to: the resource manifest and the language
// table, and the stand-ins for what no area made yet.
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "Frame.h"
#include "art/Pictures.h"
#include "game/Xml.h"
#include "game/app/ResourceIds.h"

namespace datagen {

namespace {

constexpr int kNumberedTexts = 250;
const char* kGroups[] = {"Init", "TitleScreen", "Game"};

std::string KindOf(const std::string& macroKind) {
  return macroKind == "IMAGE" ? "Image" : macroKind == "SOUND" ? "Sound" : "Font";
}

struct RequiredId {
  std::string group, kind, id;
};

std::vector<RequiredId> RequiredIds() {
  std::vector<RequiredId> ids;
#define KILN_REQUIRED(group) [&](const char* kind, const char* id) { ids.push_back({group, KindOf(kind), id}); }
  auto init = KILN_REQUIRED("Init");
  auto title = KILN_REQUIRED("TitleScreen");
  auto game = KILN_REQUIRED("Game");
#undef KILN_REQUIRED
#define KILN_ADD_INIT(kind, id) init(#kind, #id);
#define KILN_ADD_TITLE(kind, id) title(#kind, #id);
#define KILN_ADD_GAME(kind, id) game(#kind, #id);
  KILN_INIT_RESOURCES(KILN_ADD_INIT)
  KILN_TITLE_SCREEN_RESOURCES(KILN_ADD_TITLE)
  KILN_GAME_RESOURCES(KILN_ADD_GAME)
#undef KILN_ADD_INIT
#undef KILN_ADD_TITLE
#undef KILN_ADD_GAME
  return ids;
}

// A 0.1 s silent mono WAV: 16-bit PCM, "fmt " and "data" chunks only.
std::vector<std::uint8_t> SilentWav() {
  const std::uint32_t rate = 22050, samples = rate / 10, dataSize = samples * 2;
  std::vector<std::uint8_t> b;
  auto u32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) b.push_back(std::uint8_t(v >> (8 * k))); };
  auto u16 = [&](std::uint16_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF"); u32(36 + dataSize); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  tag("data"); u32(dataSize);
  b.resize(b.size() + dataSize, 0);
  return b;
}

void StandInPicture(Output& out, const std::string& path, const std::string& id) {
  QueuePicture(out, path, 96, 48, [id](Canvas& c) {
    Panel(c, 2, 2, 92, 44, {Colour::Hex(0xDDDDDD), Colour::Hex(0xAAAAAA), Colour::Hex(0x555555), 6, 2, 0});
    c.Text(id.substr(id.find('_') + 1), 48, 24, 8, Colour::Hex(0x333333));
  });
}

bool Exists(const Output& out, const std::string& path) { return std::filesystem::exists(out.Resolve(path)); }

}  // namespace

void WriteManifest(Output& out, const std::vector<ManifestEntry>& entries) {
  std::map<std::pair<std::string, std::string>, const ManifestEntry*> seen;
  for (const ManifestEntry& e : entries) {
    auto [it, fresh] = seen.insert({{e.kind, e.id}, &e});
    if (!fresh)
      throw std::runtime_error("resource id " + e.id + " is given twice (" + it->second->path + " and " + e.path + ")");
  }
  Xml x;
  x.Open("ResourceManifest");
  for (const char* group : kGroups) {
    x.Open("Resources", {{"id", group}});
    for (const ManifestEntry& e : entries) {
      if (e.group != group) continue;
      Attributes a{{"id", e.id}, {"path", e.path}};
      a.insert(a.end(), e.attributes.begin(), e.attributes.end());
      x.Leaf(e.kind, a);
    }
    x.Close();
  }
  x.Close();
  for (const ManifestEntry& e : entries)
    if (e.group != "Init" && e.group != "TitleScreen" && e.group != "Game")
      throw std::runtime_error("resource id " + e.id + " is in an unknown group " + e.group);
  out.Text(kManifestFile, x.Text());
}

void WriteLanguageTable(Output& out, const std::vector<LanguageText>& texts) {
  std::vector<std::string> numbered(kNumberedTexts);
  std::vector<std::pair<std::string, std::string>> markers;
  std::set<std::string> markerNames;
  for (const LanguageText& t : texts) {
    if (t.text.empty()) throw std::runtime_error("empty language text for " + (t.marker.empty() ? std::to_string(t.number) : t.marker));
    if (!t.marker.empty()) {
      if (markerNames.insert(t.marker).second) markers.push_back({t.marker, t.text});
      continue;
    }
    if (t.number < 0 || t.number >= kNumberedTexts) throw std::runtime_error("language text number out of range: " + std::to_string(t.number));
    if (numbered[size_t(t.number)].empty()) numbered[size_t(t.number)] = t.text;
  }
  Xml x;
  x.Open("Language", {{"Current", "en"}});
  for (const std::string& text : numbered) x.TextElement("String", {{"LNG", "en"}}, text.empty() ? "-" : text);
  for (const auto& [marker, text] : markers) x.TextElement("String", {{"LNG", "en"}, {"Marker", marker}}, text);
  x.Close();
  out.Text(kLanguageFile, x.Text());
}

std::vector<std::string> AddStandIns(Output& out, std::vector<ManifestEntry>& entries) {
  std::vector<std::string> notes;
  std::set<std::pair<std::string, std::string>> have;
  for (const ManifestEntry& e : entries) have.insert({e.kind, e.id});
  for (const RequiredId& r : RequiredIds()) {
    if (have.count({r.kind, r.id})) continue;
    std::string lower = r.id;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (r.kind == "Image") {
      const std::string path = "images/standin/" + lower;
      StandInPicture(out, path, r.id);
      entries.push_back({r.group, r.kind, r.id, path, {}});
    } else if (r.kind == "Sound") {
      const std::string path = "sounds/standin/" + lower;
      out.Bytes(path + ".wav", SilentWav());
      entries.push_back({r.group, r.kind, r.id, path, {}});
    } else {
      entries.push_back({r.group, r.kind, r.id, "!ref:FONT_DEFAULT", {}});
    }
    notes.push_back(r.id);
  }
  if (!Exists(out, "music/music.xml")) {
    Xml x;
    x.Open("Music");
    for (const char* name : {"Title", "Map", "Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Ending"})
      x.Leaf("Composition", {{"Name", name}});
    x.Close();
    out.Text("music/music.xml", x.Text());
    notes.push_back("music/music.xml");
  }
  // Scenes the levels name: a plain room in the restaurant's colour.
  for (int r = 1; r <= 5; ++r) {
    const std::string scene = RestaurantRoomScene(r);
    if (!Exists(out, scene)) {
      const std::uint32_t colours[] = {0xF3D9B1, 0xD8EEF5, 0xE6F0C8, 0xF6E3C3, 0xEDE3F5};
      const std::uint32_t c = colours[r - 1];
      Xml x;
      x.Open("Comics", {{"repeat", "1"}, {"restart", "-1"}, {"reinit", "-1"}});
      x.Leaf("ImagePart", {{"Name", "room"}, {"Rectangle", "1"}, {"X", "0"}, {"Y", "0"}, {"Width", "800"}, {"Height", "600"},
                           {"R", std::to_string(c >> 16)}, {"G", std::to_string((c >> 8) & 0xFF)}, {"B", std::to_string(c & 0xFF)}});
      x.Close();
      out.Text(scene, x.Text());
      notes.push_back(scene);
    }
    for (int which = 1; which <= 2; ++which) {
      const std::string patch = DecorPatch(r, which);
      if (!Exists(out, patch)) {
        out.Text(patch, "<Patch>\n</Patch>\n");
        notes.push_back(patch);
      }
    }
  }
  return notes;
}

}  // namespace datagen

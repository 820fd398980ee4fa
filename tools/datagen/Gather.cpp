// The files every area contributes to: the resource manifest and the language
// table; and the ids the game binds that no area gives.
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "Frame.h"
#include "game/Xml.h"
#include "game/data/ResourceIds.h"

namespace datagen {

namespace {

constexpr int kNumberedTexts = 250;
// The order in which groups are written. The group check at the end of WriteManifest repeats these
// names, so change both together.
const char* kGroups[] = {"Init", "TitleScreen", "Game"};

// Any kind other than IMAGE and SOUND counts as a font.
std::string KindOf(const std::string& macroKind) {
  return macroKind == "IMAGE" ? "Image" : macroKind == "SOUND" ? "Sound" : "Font";
}

struct RequiredId {
  std::string group, kind, id;
};

// Expands the game's own resource lists, so the ids need no second copy here. Each list calls the
// macro it is handed with a kind and an id, which # turns into strings for that group's lambda.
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

}  // namespace

void WriteManifest(Output& out, const std::vector<ManifestEntry>& entries) {
  // Keyed by kind and id without the group: an image and a sound may share an id, but the same
  // image id in two groups is refused.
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
    // One pass over all entries per group keeps their given order within it.
    for (const ManifestEntry& e : entries) {
      if (e.group != group) continue;
      Attributes a{{"id", e.id}, {"path", e.path}};
      a.insert(a.end(), e.attributes.begin(), e.attributes.end());
      x.Leaf(e.kind, a);
    }
    x.Close();
  }
  x.Close();
  // An entry of another group matched no pass above and would be lost silently; throwing here
  // comes before the file is written.
  for (const ManifestEntry& e : entries)
    if (e.group != "Init" && e.group != "TitleScreen" && e.group != "Game")
      throw std::runtime_error("resource id " + e.id + " is in an unknown group " + e.group);
  out.Text(kManifestFile, x.Text());
}

// When a number or a marker is given more than once, the first text wins and later ones are
// dropped without an error.
void WriteLanguageTable(Output& out, const std::vector<LanguageText>& texts) {
  std::vector<std::string> numbered(kNumberedTexts);
  std::vector<std::pair<std::string, std::string>> markers;
  std::set<std::string> markerNames;
  for (const LanguageText& t : texts) {
    // Empty text is refused because an empty slot in numbered means that no area gave that number.
    if (t.text.empty())
      throw std::runtime_error("empty language text for " + (t.marker.empty() ? std::to_string(t.number) : t.marker));
    if (!t.marker.empty()) {
      if (markerNames.insert(t.marker).second) markers.push_back({t.marker, t.text});
      continue;
    }
    if (t.number < 0 || t.number >= kNumberedTexts)
      throw std::runtime_error("language text number out of range: " + std::to_string(t.number));
    if (numbered[size_t(t.number)].empty()) numbered[size_t(t.number)] = t.text;
  }
  Xml x;
  x.Open("Language", {{"Current", "en"}});
  // The number itself is not written, only the position carries it, so a gap must still take its
  // place: with only 0 and 2 given, 1 becomes "-".
  for (const std::string& text : numbered) x.TextElement("String", {{"LNG", "en"}}, text.empty() ? "-" : text);
  for (const auto& [marker, text] : markers) x.TextElement("String", {{"LNG", "en"}, {"Marker", marker}}, text);
  x.Close();
  out.Text(kLanguageFile, x.Text());
}

// The group is part of the match, so an id given in the wrong group is reported as missing.
// Entries the game does not bind are not reported.
std::vector<std::string> MissingManifestIds(const std::vector<ManifestEntry>& entries) {
  std::set<std::tuple<std::string, std::string, std::string>> have;
  for (const ManifestEntry& e : entries) have.insert({e.group, e.kind, e.id});
  std::vector<std::string> missing;
  for (const RequiredId& r : RequiredIds())
    if (!have.count({r.group, r.kind, r.id}))
      missing.push_back(std::string(kManifestFile) + ": no area gives " + r.kind + " " + r.id + " in group " + r.group);
  return missing;
}

}  // namespace datagen

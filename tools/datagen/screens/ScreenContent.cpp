// The screens area's side of the generator contract: builds the content once,
// checks it, writes scripts and files at once and queues one drawing job per
// picture.
#include <set>
#include <stdexcept>

#include "Content.h"
#include "DataFolderPlatform.h"

namespace datagen {
namespace screens {

// The root element stays open after construction, so each later Add or Track lands inside it until
// Text closes it.
Script::Script(std::string root, Attrs rootAttrs) { mXml.Open(root, rootAttrs); }

Script& Script::Add(const std::string& element, const Attrs& attrs) {
  mXml.Leaf(element, attrs);
  return *this;
}

// Writes the track as an element of its own holding one leaf per entry in parts, then closes only
// the track, so the next call continues at root level.
Script& Script::Track(const std::string& track, const Attrs& trackAttrs, const std::string& part,
                      const std::vector<Attrs>& parts) {
  mXml.Open(track, trackAttrs);
  for (const Attrs& p : parts) mXml.Leaf(part, p);
  mXml.Close();
  return *this;
}

std::string XmlDocument(const Xml& xml) { return "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n" + xml.Text(); }

std::string Script::Text() const {
  // Closing a copy leaves mXml open, so the script can be read here and still be added to
  // afterwards.
  Xml whole = mXml;
  whole.Close();
  return XmlDocument(whole);
}

// The path is the key: on a repeat, the first size and drawing stay and the new ones are dropped.
// The empty id stored here keeps the picture out of ScreenManifest.
std::string Content::Art(const std::string& path, int w, int h, std::function<void(Canvas&)> draw) {
  for (const Picture& p : pictures)
    if (p.path == path) return path;  // shared by several scenes: drawn once
  pictures.push_back({path, w, h, std::move(draw), "", "", 1});
  return path;
}

void Content::Resource(const std::string& id, const std::string& group, const std::string& path, int w, int h,
                       std::function<void(Canvas&)> draw, int cols) {
  pictures.push_back({path, w, h, std::move(draw), id, group, cols});
}

// Integer division groups levels by fourteen: level 14 gives 13 / 14 + 1 = 1, level 15 gives 2.
// Results outside 1 to kRestaurants are clamped.
int RestaurantOfLevel(int level) { return std::min(kRestaurants, std::max(1, (level - 1) / 14 + 1)); }
int FirstLevelOf(int restaurant) { return (restaurant - 1) * 14 + 1; }

Content BuildContent() {
  Content c;
  AddInterface(c);
  AddTitle(c);
  AddMap(c);
  AddTrophies(c);
  AddRooms(c);
  AddStories(c);
  return c;
}

namespace {

std::string WithoutExtension(const std::string& path) {
  const auto dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace

}  // namespace screens

void GenerateScreenContent(Output& out) {
  // Shared ownership, because the queued jobs read the pictures through their own copy of this
  // pointer and may run after this function has returned.
  auto content = std::make_shared<screens::Content>(screens::BuildContent());
  {
    const DataFolderPlatform files(out.Root().string());  // the game area has written the effects
    // Runs before any output, so if it throws, nothing has been written or queued here.
    screens::CheckContent(*content);
  }
  for (const auto& script : content->scripts) out.Text(script.path, script.text);
  for (const auto& [path, text] : content->files) out.Text(path, text);
  for (std::size_t i = 0; i < content->pictures.size(); ++i) {
    // The job holds out by reference, so out must outlive every queued job.
    out.Later([content, i, &out] {
      const screens::Picture& p = content->pictures[i];
      screens::Canvas canvas(p.width, p.height);
      p.draw(canvas);
      canvas.Save(out, p.path);
    });
  }
}

// Builds the content afresh but draws nothing, since the drawing functions are only stored.
std::vector<ManifestEntry> ScreenManifest() {
  std::vector<ManifestEntry> entries;
  for (const auto& p : screens::BuildContent().pictures) {
    if (p.id.empty()) continue;
    ManifestEntry entry{p.group, "Image", p.id, screens::WithoutExtension(p.path), {}};
    if (p.cols != 1) entry.attributes.emplace_back("cols", std::to_string(p.cols));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::string> ScreenScenes() {
  std::vector<std::string> paths;
  for (const auto& s : screens::BuildContent().scripts)
    if (!s.patch) paths.push_back(s.path);
  return paths;
}

std::vector<std::string> ScreenPatches() {
  std::vector<std::string> paths;
  for (const auto& s : screens::BuildContent().scripts)
    if (s.patch) paths.push_back(s.path);
  return paths;
}

std::string RestaurantRoomScene(int restaurant) {
  return "levels/Decor/loc" + std::to_string(restaurant) + "/room.xml";
}

// A value of 1 selects the exotic piece; any other value gives the music patch.
std::string DecorPatch(int restaurant, int which) {
  return "levels/Decor/loc" + std::to_string(restaurant) + (which == 1 ? "/exotic_s.xml" : "/music_s.xml");
}

// Only a restaurant's first level (1, 15, 29 and so on) has an opening; other levels return an
// empty string.
std::string LevelCutScene(int level) {
  for (int r = 1; r <= screens::kRestaurants; ++r)
    if (level == screens::FirstLevelOf(r)) return "levels/Comics/opening" + std::to_string(r) + ".xml";
  return "";
}

}  // namespace datagen

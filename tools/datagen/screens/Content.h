// What the screens area makes, as plain data before anything is written: scene
// and patch scripts (built with Script), other XML files, and pictures with the
// drawing that makes each. Every part of the area (title, map, trophies, rooms,
// shops, stories, interface) adds to one Content; GenerateScreenContent writes it
// and the self-check reads it back through the game's own scene readers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../Datagen.h"
#include "../game/Xml.h"
#include "Paint.h"

namespace datagen::screens {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// A number as the scripts write it: no trailing zeros, never an exponent.
inline std::string Num(double value) { return datagen::Num(value, 4); }

// A finished XML file: the declaration, then the document.
std::string XmlDocument(const Xml& xml);

// A flat script: one root element and its children in order. Track elements
// wrap their parts; everything else closes at once.
class Script {
 public:
  explicit Script(std::string root, Attrs rootAttrs = {});
  Script& Add(const std::string& element, const Attrs& attrs);
  Script& Track(const std::string& track, const Attrs& trackAttrs, const std::string& part,
                const std::vector<Attrs>& parts);
  std::string Text() const;

 private:
  Xml mXml;  // the root stays open until Text
};

// Scene vocabulary, every attribute written out so that nothing carries over
// from an earlier element.
inline Attrs Img(const std::string& name, const std::string& image, double x, double y, Attrs more = {}) {
  Attrs a{{"Name", name}, {"Image", image}, {"X", Num(x)}, {"Y", Num(y)}};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}
// A one-line ("T", just -1 left, 0 centred, 1 right) or wrapped ("W") text.
inline Attrs Txt(const std::string& name, const std::string& type, const std::string& font, const std::string& text,
                 double x, double y, int just, Attrs more = {}) {
  Attrs a{{"Name", name},
          {"Type", type},
          {"Font", font},
          {"Text", text},
          {"X", Num(x)},
          {"Y", Num(y)},
          {"just", std::to_string(just)}};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}
inline Attrs Wrapped(const std::string& name, const std::string& font, const std::string& text, double x, double y,
                     double w, double h, int just, int spacing, Attrs more = {}) {
  Attrs a = Txt(name, "W", font, text, x, y, just,
                {{"Width", Num(w)}, {"Height", Num(h)}, {"LineSpacing", std::to_string(spacing)}});
  a.insert(a.end(), more.begin(), more.end());
  return a;
}
// Track headers: played once, or looping back to 0 at tick period.
inline Attrs Once() { return {{"repeat", "1"}, {"restart", "-1"}, {"reinit", "-1"}}; }
inline Attrs Loop(int period) { return {{"repeat", "-1"}, {"restart", std::to_string(period)}, {"reinit", "0"}}; }
inline Attrs MoveTo(double x, double y, int time, int moveTime) {
  return {{"InitX", "-1"},
          {"InitY", "-1"},
          {"X", Num(x)},
          {"Y", Num(y)},
          {"Time", std::to_string(time)},
          {"MoveTime", std::to_string(moveTime)}};
}
inline Attrs FadeTo(int alpha, int time, int moveTime) {
  return {
      {"Transparency", std::to_string(alpha)}, {"Time", std::to_string(time)}, {"MoveTime", std::to_string(moveTime)}};
}
inline Attrs ScaleTo(double scale, int time, int moveTime) {
  return {{"Scale", Num(scale)}, {"Time", std::to_string(time)}, {"MoveTime", std::to_string(moveTime)}};
}
inline Attrs TurnTo(double radians, double dx, double dy, int time, int moveTime) {
  return {{"Degree", Num(radians)},
          {"dX", Num(dx)},
          {"dY", Num(dy)},
          {"Time", std::to_string(time)},
          {"MoveTime", std::to_string(moveTime)}};
}
inline Attrs SoundAt(const std::string& id, int time) { return {{"id", id}, {"Time", std::to_string(time)}}; }

struct ScriptFile {
  std::string path;
  std::string text;
  bool patch = false;
};

struct Picture {
  std::string path;  // with ".png"
  int width = 0, height = 0;
  std::function<void(Canvas&)> draw;
  // Manifest record when the game asks for the picture by id.
  std::string id, group;
  int cols = 1;
};

struct Content {
  std::vector<ScriptFile> scripts;
  std::vector<std::pair<std::string, std::string>> files;  // other text files
  std::vector<Picture> pictures;

  void Scene(const std::string& path, const Script& script) { scripts.push_back({path, script.Text(), false}); }
  void Patch(const std::string& path, const Script& script) { scripts.push_back({path, script.Text(), true}); }
  void File(const std::string& path, std::string text) { files.emplace_back(path, std::move(text)); }
  // Adds a picture; returns its path for use in scripts.
  std::string Art(const std::string& path, int w, int h, std::function<void(Canvas&)> draw);
  void Resource(const std::string& id, const std::string& group, const std::string& path, int w, int h,
                std::function<void(Canvas&)> draw, int cols = 1);
};

// The whole area, built once per call from the tables below it.
Content BuildContent();

// The parts of the area.
void AddInterface(Content& c);  // buttons, dialogs, scrolls, sliders, shop and map icons
void AddTitle(Content& c);      // loading screen, title scene, logos, progress bars
void AddMap(Content& c);        // world map, level points, restaurant pictures, help scenes
void AddTrophies(Content& c);   // trophy room, the ten trophy scenes and patches
void AddRooms(Content& c);      // dining rooms, decor patches, shop fronts, decor shop scenes
void AddStories(Content& c);    // cut-scenes, game complete, level complete, credits, how to play

// Full-screen pictures of one restaurant (1..5) that other parts repaint small.
void PaintStreetFront(Canvas& canvas, int restaurant);
void PaintDiningRoom(Canvas& canvas, int restaurant);

// Scene sizes and the positions several parts share.
constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kRestaurants = 5;
constexpr int kLevels = 70;

// The restaurant a level belongs to (1..5) and the first level of each.
int RestaurantOfLevel(int level);
int FirstLevelOf(int restaurant);

// Checks every script with the game's scene readers and the cross-file rules;
// throws naming the file (and line) of the first fault. The particle effects
// the scenes fire are read through the current platform's file layer, so they
// must have been written (and a platform made current in their folder) first.
void CheckContent(const Content& c);

}  // namespace datagen::screens

#pragma once
// The floating items over the level (and over the map, which shares the list):
// coins in flight, banners, praise badges, the cascade words and the "+n"
// texts. It owns the list and the rules that place new items; the level steps
// the list in its tick and acts on what arrives (a coin the purse books), and
// every room adds items through the context's effects layer. The cascade words
// stay on the stove, whose place it reads (stove/Stove.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/level/floating/FloatingItems.h"
#include "graphics/Color.h"

namespace Kiln {

class Font;
class Graphics;
class Image;
class LevelContext;
struct LevelData;
struct LevelRun;
struct StoveLive;

class FloatingLayer {
 public:
  // data, stove and run give the stove's place, which the cascade words stay on.
  FloatingLayer(LevelContext& context, const LevelData& data, const StoveLive& stove, const LevelRun& run);
  FloatingLayer(const FloatingLayer&) = delete;
  FloatingLayer& operator=(const FloatingLayer&) = delete;

  FloatingItem* AddFloatingItem(Image* image, float x, float y, float velX, float velY, int life);
  // A white text line rising from (x, y) and fading in: the "+n" payouts.
  FloatingItem* AddRisingText(const std::string& text, Font* font, int x, int y, int life);
  // A picture that pulses in place: the placement and cooking-combo badges.
  FloatingItem* ShowPulsePicture(Image* image, int x, int y);
  // Items behind first, then those in front, then the particle layer.
  void DrawFloatingItems(Graphics* g);

  // The cry and the money over a cascade's last run.
  void ShowCascadeTexts(int x, int y, int extraRuns);
  // Red words rising over a table whose guests left before they were served.
  void ShowTableLost(int x, int y);
  static inline const Color kLostTableRed{255, 96, 72, 255};
  // Where a new pair of cascade words stands clear of those still showing,
  // and how far a pair starting at y rises.
  std::optional<int> FreeCascadeTextY(int x, int y) const;
  int CascadeRise(int y) const;
  // The pair's words stay on the stove: the points at which their letters lie
  // inside it from where they appear to where they rest.
  struct CascadeBand {
    int mLeft, mRight;  // of the text point
    int mTop, mBottom;  // of the text point before the rise
    int mStoveTop;      // the cry's letters rise no higher
    int mAbove;         // how far the cry's letters reach above its point
  };
  CascadeBand CascadeWordsBand(int wordsWidth) const;
  static constexpr int kCascadeTextWidth = 120, kCascadePairHeight = 50, kCascadeSearchStep = 5;

  // floating items over the level and the map, drawn in list order
  std::vector<std::unique_ptr<FloatingItem>> mFloatingItems;

 private:
  LevelContext& mContext;
  const LevelData& mData;
  const StoveLive& mStove;
  const LevelRun& mRun;
};

}  // namespace Kiln

#pragma once
// The floating items over the level (and over the map, which shares the list):
// coins in flight, banners, praise badges, the cascade words and the "+n"
// texts. It owns the list and the rules that place new items; the level steps
// the list in its tick and acts on what arrives (a coin the purse books), and
// every room adds items through the context's effects layer. The cascade words
// stay on the stove, whose place it reads (stove/Stove.h).
#include <cstddef>
#include <functional>
#include <iterator>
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

// The floating items to read, in list order, each handed out as a pointer
// to const.
class FloatingItemsView {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = const FloatingItem*;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = value_type;
    Iterator() = default;
    explicit Iterator(FloatingItemList::const_iterator at) : mAt(at) {}
    const FloatingItem* operator*() const { return mAt->get(); }
    Iterator& operator++() {
      ++mAt;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++mAt;
      return was;
    }
    bool operator==(const Iterator&) const = default;

   private:
    FloatingItemList::const_iterator mAt;
  };

  explicit FloatingItemsView(const FloatingItemList& items) : mItems(&items) {}
  Iterator begin() const { return Iterator(mItems->begin()); }
  Iterator end() const { return Iterator(mItems->end()); }
  size_t size() const { return mItems->size(); }
  bool empty() const { return mItems->empty(); }
  const FloatingItem* operator[](size_t i) const { return (*mItems)[i].get(); }
  const FloatingItem* back() const { return mItems->back().get(); }

 private:
  const FloatingItemList* mItems;
};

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
  // Only those behind, or only those in front, without the particle layer.
  void DrawFloatingItems(Graphics* g, bool inFront);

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

  // Steps every item one tick; an item whose life is over leaves the list,
  // and `arrived` hears its kind and life.
  void StepFloatingItems(const std::function<void(int kind, int life)>& arrived);
  void ClearFloatingItems() { mFloatingItems.clear(); }

  // --- What the layer holds ------------------------------------------------------
  // The items in list order, to read.
  FloatingItemsView FloatingItems() const { return FloatingItemsView(mFloatingItems); }
  // Whether an item showing now lies over any of the area.
  bool ItemOver(const Rect& area) const;

 private:
  // floating items over the level and the map, drawn in list order
  FloatingItemList mFloatingItems;
  LevelContext& mContext;
  const LevelData& mData;
  const StoveLive& mStove;
  const LevelRun& mRun;
};

}  // namespace Kiln

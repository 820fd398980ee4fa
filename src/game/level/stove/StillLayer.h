#pragma once
// What stands still behind a level once its stove stands: the dining room, the
// stove's picture and the burners that stand still, cold or lit, drawn once into an
// opaque image like the frame's own (a display surface in the running game)
// and copied into each frame. The tables stand between the room and the stove,
// and their guests move, so they are still drawn every frame: the frame copies
// the layer, draws the tables, blends the stove's soft left edge over them from
// a strip of the room kept beside the layer, and copies the layer again where
// the stove is opaque. Every pixel is the one drawing it all would give.
//
// It reads the dining room's tables and scene (dining/DiningRoom.h) to draw them.
//
// The layer is drawn again whenever anything it shows changes (the room moving
// or changing, a burner lighting or going out, a tray taken up or put down,
// which changes how lit burners look, the stove or the frame changed).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/level/LevelFile.h"
#include "graphics/Rect.h"

namespace Kiln {

class Comics;
class DiningRoom;
class Graphics;
class Image;
class MemoryImage;
class Stove;

// The first column of a picture's row from which it is opaque to its end,
// looking no further left than column floor (which it returns when the row is
// opaque from there).
int OpaqueTail(const uint32_t* row, int width, int floor);

// The room's scene drawn onto black; left out where the stove's picture covers
// it when that picture is drawn whole later in this frame (stoveWhole).
void DrawRoomScene(Graphics* g, Comics& room, const Stove& stove, bool stoveWhole);

// What the layer draws and reads, as the level stands this frame.
struct StillScene {
  Stove& mStove;                 // its picture, its burners and their place
  DiningRoom& mDining;           // its tables, drawn over the layer every frame
  Comics* mRoom = nullptr;       // the room's scene; none: there is no layer
  bool mStoveWhole = false;      // the stove's picture is drawn whole at the origin, untinted
  bool mCarrying = false;        // a tray is carried: lit burners show brighter
  bool mCarryingCoffee = false;  // the cup is carried: the tables show who may take it
  int mCoinX = 0, mCoinY = 0;    // the purse's coin, drawn over the stove every frame
};

class StillLayer {
 public:
  StillLayer();
  ~StillLayer();
  StillLayer(const StillLayer&) = delete;
  StillLayer& operator=(const StillLayer&) = delete;

  // Draws the room, the tables and the still parts of the stove for this
  // frame; false (nothing drawn) when the level cannot be drawn so this
  // frame, and the caller draws them itself.
  bool DrawUnder(Graphics* g, const StillScene& scene);
  // Whether this frame's stove picture and still burners came from the layer.
  bool Active() const { return mActive; }
  bool HoldsBurner(int column, int row) const { return mActive && mKey.mBurners[Slot(column, row)] != nullptr; }

  // How often the layer was drawn whole, how often only its burners changed,
  // and how many frames were copied from it.
  int Builds() const { return mBuilds; }
  int BurnerRedraws() const { return mBurnerRedraws; }
  int Hits() const { return mHits; }
  // Off only to compare frames drawn both ways.
  bool mEnabled = true;

 private:
  // Everything the layer shows depends on.
  struct Key {
    const void* mTarget = nullptr;
    int mTargetW = 0, mTargetH = 0;
    Rect mClip;
    const void* mStove = nullptr;
    uint64_t mRoom = 0;
    const void* mCoin = nullptr;
    int mCoinX = 0, mCoinY = 0;  // the coin is drawn every frame, but never over a burner held here
    int mField[5] = {};
    std::array<const Image*, kFieldMaxColumns * kFieldRows> mBurners{};  // the picture of each burner held
    bool operator==(const Key&) const = default;
  };
  static size_t Slot(int column, int row) { return static_cast<size_t>(column * kFieldRows + row); }

  bool MakeKey(const Graphics& g, const StillScene& scene, MemoryImage& target, Key* key) const;
  // Reads where the stove's picture starts to show and where it is opaque on every row.
  bool ReadStove(Image* stove);
  // Whether rect lies wholly where the stove's picture is opaque.
  bool OnOpaque(const Rect& rect) const;
  bool Build(const Graphics& g, const StillScene& scene, MemoryImage& target);
  // Whether a burner showing that picture (none: not held) may stand in the layer.
  bool MayHold(const StillScene& scene, int column, int row, const Image* burner) const;
  // When only burners changed since the layer was drawn from `was`: draws the
  // changed ones again over the stove and returns true; else false, and the
  // layer must be drawn whole.
  bool RedrawBurners(const Graphics& g, const StillScene& scene, const Key& was);
  // Copies area of the layer (or of the room's strip) into the frame, within the clip.
  void CopyOut(Image& target, const Rect& area, bool strip) const;

  Key mKey;
  bool mTried = false, mBuilt = false;
  bool mActive = false;
  int mBuilds = 0, mBurnerRedraws = 0, mHits = 0;
  std::unique_ptr<MemoryImage> mLayer;  // the room, the stove and the still burners
  std::unique_ptr<MemoryImage> mStrip;  // the room alone under the stove's soft edge
  // The stove picture's shape: transparent left of mShowsFrom on every row,
  // opaque from mOpaqueFrom on every row, and rows that turn opaque at the
  // same column grouped into runs.
  struct Run {
    int mTop = 0, mBottom = 0, mOpaqueFrom = 0;
  };
  const Image* mShapeOf = nullptr;
  int mShapeW = 0, mShapeH = 0;
  int mShowsFrom = 0, mOpaqueFrom = 0;
  std::vector<Run> mRuns;
};

}  // namespace Kiln

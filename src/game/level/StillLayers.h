#pragma once
// What stands still behind a level, drawn once and copied each frame: the
// dining room, and the stove's picture with the coin and the cold burners on
// it. A frame then copies the room where the stove's picture does not cover it,
// draws the tables, blends the stove's soft left edge over them, and copies the
// stove where its picture is opaque, before the rest of the field is drawn as
// before. Each layer is drawn into an image like the frame's own, so the copy
// shows the very pixels drawing them there would; they are drawn again
// whenever anything they show changes (the room moving, a burner lit or out,
// the stove changed, the frame or its clip changed).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/level/LevelFile.h"
#include "graphics/Rect.h"

namespace Kiln {

class Graphics;
class Image;
class LevelState;
class MemoryImage;

class StillLayers {
 public:
  StillLayers();
  ~StillLayers();
  StillLayers(const StillLayers&) = delete;
  StillLayers& operator=(const StillLayers&) = delete;

  // Draws the room, the tables and the still parts of the stove for this
  // frame; false (nothing drawn) when the level cannot be drawn so, and the
  // caller draws them itself.
  bool DrawUnder(Graphics* g, LevelState& level);
  // Whether this frame's stove picture, coin and a cold burner came from the layers.
  bool Active() const { return mActive; }
  bool HoldsBurner(int column, int row) const {
    return mActive && mKey.mBurners[static_cast<size_t>(column * kFieldRows + row)];
  }
  // How many times the layers were drawn.
  int Builds() const { return mBuilds; }

 private:
  // Everything the layers show depends on.
  struct Key {
    const void* mTarget = nullptr;
    int mTargetW = 0, mTargetH = 0;
    int mTransX = 0, mTransY = 0;
    int mClip[4] = {};
    const void* mStove = nullptr;
    uint64_t mRoom = 0;
    const void* mCoin = nullptr;
    int mCoinX = 0, mCoinY = 0;
    const void* mBurner = nullptr;
    int mField[5] = {};
    std::array<bool, kFieldMaxColumns * kFieldRows> mBurners{};
    bool operator==(const Key&) const = default;
  };
  // Rows of the stove's picture that are opaque from the same column on.
  struct Run {
    int mTop = 0, mBottom = 0, mOpaqueFrom = 0;
  };

  bool MakeKey(const Graphics& g, LevelState& level, MemoryImage& target, Key* key);
  void ReadStove(const MemoryImage& stove);
  bool Inside(const Rect& rect) const;
  bool Build(const Graphics& g, LevelState& level, MemoryImage& target);
  void Copy(MemoryImage& target, MemoryImage& layer, const Rect& clip, bool left) const;

  Key mKey;
  bool mTried = false, mBuilt = false;
  bool mActive = false;
  int mBuilds = 0;
  std::unique_ptr<MemoryImage> mRoom, mStove;
  // The stove picture's shape: where each row is opaque to its right edge.
  const Image* mShapeOf = nullptr;
  std::vector<int> mOpaqueFrom;
  std::vector<Run> mRuns;
  int mVisibleFrom = 0, mAllOpaqueFrom = 0;
};

}  // namespace Kiln

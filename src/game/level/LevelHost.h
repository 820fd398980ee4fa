#pragma once
// What the level needs of the application around it. The game's application
// object implements this; tests and tools supply their own. The level's pictures
// load through it, while the screen shows the loading pass.
#include <memory>
#include <string>

#include "game/data/LevelImageQueue.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

class ComicsHost;
class Image;
class PixelHuntHost;
struct PlayerProfile;

class LevelHost : public LevelImageLoader {
 public:
  // The application's update count: periodic effects are timed on it.
  virtual int UpdateCount() const = 0;
  // Plays a sound effect once (a SOUND_ handle).
  virtual void PlaySample(int soundId) = 0;
  // The current player's level number (1 for the first level).
  virtual int ProfileLevel() const = 0;
  // The pointer over the level, kept by the application for the screens.
  virtual void SetPointer(int x, int y) = 0;
  virtual int PointerX() const = 0;
  virtual int PointerY() const = 0;
  // The board interface holds the keyboard focus.
  virtual bool BoardHasFocus() const = 0;
  virtual void SetCursor(int cursorId) = 0;
  // The current player; null when there is none.
  virtual PlayerProfile* Player() = 0;

  // ===== Level life: start, tick, end =========================================
  // Language texts by number and by marker name; empty when unknown.
  virtual std::string LevelText(int number) const = 0;
  virtual std::string LevelTextByMarker(const std::string& marker) const = 0;
  // A problem the level plays on through (a broken level file or scene).
  virtual void Note(const std::string& problem) = 0;
  // What the level's scene and its pixel hunt are built over; null where
  // neither can be built (the level then has none).
  virtual ComicsHost* SceneHost() = 0;
  virtual PixelHuntHost* HuntHost() = 0;
  // A picture from the data folder, owned by the caller; null when it cannot be read.
  virtual std::unique_ptr<MemoryImage> LoadLevelPicture(const std::string& fileName) = 0;
  // The screen change in progress (or the last one) brings in the board.
  virtual bool EnteringBoard() const = 0;
  // The map is replaying a level the player has already won.
  virtual bool MapReplaying() const = 0;
  // The level may greet the player with its intro texts: not while the title
  // has the focus, nor while the map is shown or about to start the level.
  virtual bool IntroTextsAllowed() const = 0;
  // The map takes the restaurant of the level being started, and lets its shop
  // scene go.
  virtual void RefreshMapRestaurant() = 0;
  virtual void DropMapScene() = 0;
  virtual void HideHint() = 0;
  // Music: the level's composition after a fade, the keep-alive of the
  // current track, and silence at the end of a level.
  virtual void PlayLevelMusic(const std::string& composition) = 0;
  virtual void KeepMusicPlaying() = 0;
  virtual void StopAllMusic() = 0;
  // Opens the level's modal windows by dialog id: 1050 the mini-game intro,
  // 1016 the level result, 1006 the level failed. The level stands still while
  // one is open.
  virtual void OpenLevelDialog(int dialogId) = 0;
  // Every entry of the map's menu book is owned; an empty book does not count.
  virtual bool MenuBookAllOwned() const = 0;
  // ===== Tutorial hints =======================================================
  // What a hint does with the bubble's close button: a hint that waits for an
  // action hides it, a hint that only tells shows it.
  enum class HintClose { kHidden, kShown, kUnchanged };
  // Opens the hint bubble pointing at (x, y) with one of its four placements;
  // the player's profile already records the hint as shown.
  virtual void ShowHint(int x, int y, int placement, const std::string& text, HintClose close) = 0;
  // Where the screen change in progress (or the last one) leads.
  enum class ScreenTarget { kOther, kBoard, kMap };
  virtual ScreenTarget TransitionTarget() const = 0;
  // A screen change is running now: no hint may appear over it.
  virtual bool ScreenChanging() const = 0;
  // The map holds the focus (the pixel hunt's hint waits until it lets go).
  virtual bool MapHasFocus() const = 0;
  // The level list's type flag of the level at that index: 0 normal, 1 Inlay,
  // 2 another mini-game; 0 outside the list.
  virtual int InlayLevelFlag(int index) const = 0;
  // What the map's shop hints point at and wait for.
  struct MapHintView {
    bool mBookEntryExists = false;  // the menu book's second entry
    bool mBookEntryOwned = false;
    // The entry is on sale and drawn, so the pointer can rest on it.
    bool mBookEntryOnSale = false;
    bool mBookEntryHovered = false;
    int mBookEntryX = 0, mBookEntryY = 0;
    int mDecorX = 0, mDecorY = 0, mPlateX = 0, mPlateY = 0;
    int mCoffeeX = 0, mCoffeeY = 0, mBatteryX = 0, mBatteryY = 0;
    bool mHoverDecor = false, mHoverPlate = false, mHoverCoffee = false, mHoverBattery = false;
    // The shop signs are drawn (they come up with the menu book).
    bool mSignsShown = false;
    // The ticks the map's shop scene has played; -1 while it has none.
    int mShopSceneTick = -1;
  };
  virtual MapHintView MapHints() const = 0;

  // A floating item of the map's own kinds has arrived (new-recipe show, menu
  // book seen); the level books its own kinds itself.
  virtual void FloatingItemArrived(int kind, int life) = 0;
};

}  // namespace Kiln

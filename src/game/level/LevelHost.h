#pragma once
// What the level needs of the application around it. The game's application
// object implements this; tests and tools supply their own. The level's pictures
// load through it, while the screen shows the loading pass.
//
// The host answers no question about the screens: the board hands the level
// what it needs to know of them (ScreenFacts) with each call, and takes what
// the level did that concerns them (LevelEvent) from its outbox afterwards.
#include <memory>
#include <string>

#include "game/data/LevelImageQueue.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

class ComicsHost;
class Image;
class PixelHuntHost;
struct PlayerProfile;

// Where the screen change in progress (or the last one) leads.
enum class ScreenTarget { kOther, kBoard, kMap };

// What the level needs to know about the screens above it, as they stand when
// the board hands the level an update, a start or a command. The defaults are
// a level alone: it holds the keyboard and nothing else is on screen.
struct ScreenFacts {
  ScreenTarget mTransitionTarget = ScreenTarget::kOther;
  // A screen change is running now: no hint may appear over it.
  bool mScreenChanging = false;
  // The board interface holds the keyboard focus.
  bool mBoardHasFocus = true;
  // The map holds the focus (the pixel hunt's hint waits until it lets go).
  bool mMapHasFocus = false;
  bool mTitleHasFocus = false;
  // The map is replaying a level the player has already won.
  bool mMapReplaying = false;
  // Every entry of the map's menu book is owned; an empty book does not count.
  bool mMenuBookAllOwned = false;

  // The level is being entered or restarted on the board.
  bool EnteringBoard() const { return mTransitionTarget == ScreenTarget::kBoard; }
  // The level may greet the player with its intro texts: not while the title
  // has the focus, nor while the map is shown or about to start the level.
  bool IntroTextsAllowed() const { return !mTitleHasFocus && mTransitionTarget != ScreenTarget::kMap; }
};

// What the level did that the screens act on, left in its outbox in order.
enum class LevelEvent {
  kMiniGameIntro,      // an Inlay or pixel-hunt level's intro window is due
  kWon,                // the level ended with its goal reached
  kFailed,             // the level ended short of its goal
  kRestaurantChanged,  // the map shows the restaurant of the level now started
  kMapSceneDone,       // the map's shop scene may go
};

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
  virtual void SetCursor(int cursorId) = 0;
  // The current player; null when there is none. A const host shows it const.
  virtual PlayerProfile* Player() = 0;
  virtual const PlayerProfile* Player() const = 0;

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
  virtual void HideHint() = 0;
  // Music: the level's composition after a fade, the keep-alive of the
  // current track, and silence at the end of a level.
  virtual void PlayLevelMusic(const std::string& composition) = 0;
  virtual void KeepMusicPlaying() = 0;
  virtual void StopAllMusic() = 0;
  // ===== Tutorial hints =======================================================
  // What a hint does with the bubble's close button: a hint that waits for an
  // action hides it, a hint that only tells shows it.
  enum class HintClose { kHidden, kShown, kUnchanged };
  // Opens the hint bubble pointing at (x, y) with one of its four placements;
  // the player's profile already records the hint as shown.
  virtual void ShowHint(int x, int y, int placement, const std::string& text, HintClose close) = 0;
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

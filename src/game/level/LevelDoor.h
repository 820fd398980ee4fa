#pragma once
// The one way into the level from the floor above: a read-only view of what
// the screens and the program show or decide on, and the few named commands
// by which they change the level. Nothing above the level holds the level
// itself; the board, which makes it, hands this door out.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/data/UpgradeCatalogue.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelHost.h"
#include "game/level/editor/AnimationEditor.h"
#include "game/level/floating/FloatingItems.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

class Comics;
class ComicsFigure;
class ComicsImage;
class Graphics;
class Image;
class LevelImageLoader;
class LevelState;

// What the floor above reads of the level, copied at one moment.
struct LevelView {
  // the level file
  int mLevelType = LEVEL_NORMAL;
  int mGoal = 0;
  int mExpertGoal = 0;
  int mBoardStage = 0;    // the Inlay stage reached
  bool mFrozen = false;   // the level is loading its pictures
  int mLoadingFrame = 0;  // the loading pass's progress
  // the clock and the intro
  int mTick = 0;
  int mIntroStartTick = 0;
  int mIntroEndTick = 0;
  int mTimeLeft = 0;
  // the result
  int mMoney = 0;
  int mServiceMoney = 0;
  int mBonusCoins = 0;
  int mExtraCoins = 0;
  int mServedCount = 0;
  int mLostCount = 0;
  int mBatteryCharge = 0;
  bool mObjectsLeft = false;  // a pixel hunt ended with objects unfound
  bool mStopped = false;      // the level takes no more input
  std::array<int, 4> mTrophyCounters{};
  // what the player holds and sees
  bool mCarryingCoffee = false;
  bool mCarryingTray = false;
  int mActiveHint = -1;    // tutorial hint on screen; -1 when none
  bool mEditorOn = false;  // the animation editor runs
  // the run's numbers
  int mCellSize = 0;
  std::array<int, kNumEnableLevels> mEnableLevels{};
};

class LevelDoor {
 public:
  // `screens` tells what the level needs to know about the screens now; the
  // commands that reach such a rule hand it in first.
  LevelDoor(LevelState& level, std::function<ScreenFacts()> screens);
  LevelDoor(const LevelDoor&) = delete;
  LevelDoor& operator=(const LevelDoor&) = delete;

  LevelView View() const;

  // ===== Commands: what the floor above changes ================================
  // A result window closed: the clock is set far from its end, so the level
  // cannot end again behind the next window.
  void CloseResult();
  // The player's trophy progress starts again: the level's counters with it.
  void ResetTrophyProgress();
  // A pixel hunt's own intro would repeat what the mini-game window said.
  void SkipIntro();
  // The level takes no more input (the map is shown over it).
  void StopInput();
  // The tutorial hint on screen is gone.
  void ForgetHint();
  void EditorOff();
  // Opens the animation editor over the level; false when it runs already or
  // there are no animations to edit.
  bool OpenEditor(AnimationEditor::Services services);
  void EditorButton(int id);

  // ===== The player's hand over the level ======================================
  bool MouseMove(int x, int y);
  bool MouseDrag(int x, int y);
  void MouseDown(int x, int y, int clickCode);
  void MouseUp(int clickCode);
  void MouseWheel(int delta);
  void KeyDown(int key);
  void UpdateHintHover(int x, int y);
  // Draws what the player carries (a tray's shape, a coffee cup), from a
  // window's corner at (offsetX, offsetY).
  void DrawCarried(Graphics* g, int offsetX, int offsetY);

  // ===== Tutorial and trophies =================================================
  bool UpdateHints();
  bool CheckHintDone(int x, int y, int click);
  bool HasNewTrophy() const;

  // ===== The layers the screens share with the level ===========================
  // The one particle layer of the level and the screens over it.
  ParticleManager& Effects();
  ParticleEmitter* SpawnEffect(const std::string& name, float x, float y);
  // The map's floating items live in the level's list.
  FloatingItem* AddFloatingItem(Image* image, float x, float y, float velX, float velY, int life);
  void ClearFloatingItems();
  // Moves every item one step; `arrived` hears the kind of each that ended, in order.
  void StepFloatingItems(const std::function<void(int kind)>& arrived);
  void DrawFloatingItems(Graphics* g, bool inFront);

  // ===== The level's scene and pixel hunt ======================================
  void DrawHuntObjects(Graphics* g, ComicsImage* node);
  // A scene's figure for a customer type, its pictures loaded through `loader`
  // when asked.
  std::unique_ptr<ComicsFigure> CreateFigure(int personType, bool loadPictures, LevelImageLoader& loader);

 private:
  // Hands the level the screens as they stand now.
  void HandScreens() const;

  LevelState& mLevel;
  std::function<ScreenFacts()> mScreens;
};

}  // namespace Kiln

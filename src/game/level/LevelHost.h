#pragma once
// What the level needs of the application around it. The game's application
// object implements this; tests and tools supply their own.
#include <string>

namespace Kiln {

class GroupChair;
class Image;
struct PlayerProfile;

class LevelHost {
 public:
  virtual ~LevelHost() = default;

  // The application's update count: periodic effects are timed on it.
  virtual int UpdateCount() const = 0;
  // Plays a sound effect once (a SOUND_ handle).
  virtual void PlaySample(int soundId) = 0;
  // The current player's level number (1 for the first level).
  virtual int ProfileLevel() const = 0;
  // A cascade of several runs: the two rising texts at (x, y) that announce it,
  // extraRuns being the runs beyond the first.
  virtual void ShowCascadeTexts(int x, int y, int extraRuns) = 0;
  // The money has just reached the level's goal, or its expert goal.
  virtual void AnnounceGoal(bool expert) = 0;
  // A picture that rises from (x, y) and pulses while it fades: the placement
  // and cooking-combo badges. Hosts without a floating layer ignore it.
  virtual void ShowFloatingPicture(Image* /*image*/, int /*x*/, int /*y*/) {}
  // A coffee taken to a table: its first seated customer drinks it (see
  // LevelState::MoodWithCoffee and HalfHeartsWithCoffee) and hearts burst there.
  virtual void GiveCoffee(GroupChair& /*table*/, double /*strength*/) {}

  // The pointer over the level, kept by the application for the screens.
  virtual void SetPointer(int /*x*/, int /*y*/) {}
  virtual int PointerX() const { return 0; }
  virtual int PointerY() const { return 0; }
  // The board interface holds the keyboard focus.
  virtual bool BoardHasFocus() const { return true; }
  virtual void SetCursor(int /*cursorId*/) {}
  // The current player; null when there is none.
  virtual PlayerProfile* Player() { return nullptr; }

  // ===== Dining room ==========================================================
  // Language text n; empty when the table has none.
  virtual std::string LevelText(int /*number*/) const { return {}; }
  // The bill of a paid table: a text that fades in at (x, y) and rises by riseLeft.
  virtual void ShowBillText(const std::string& /*text*/, int /*x*/, int /*y*/, int /*riseLeft*/) {}
  // A heart that falls off a table's row: its picture's top-left is (x, y), it
  // rises by riseLeft while it fades.
  virtual void ShowFallingHeart(int /*x*/, int /*y*/, int /*riseLeft*/) {}
  // A bonus coin that flies from (x, y) to the coin counter; on arrival it adds
  // one bonus coin and one unit of the player's money.
  virtual void SendBonusCoin(int /*x*/, int /*y*/) {}
  // ===== end of dining room ===================================================
};

}  // namespace Kiln

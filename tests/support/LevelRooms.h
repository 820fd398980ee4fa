#pragma once
// The level a game plays, reached room by room. A test reads a room through
// its const queries and arranges a case through the room's set-up operations;
// it does not build against the level that joins the rooms, so how the level
// joins them can change without touching a test that only reads one room.
//
//   testsupport::LevelRooms rooms(App());
//   rooms.Clock().SetUpTick(100);
//   EXPECT_EQ(rooms.Tutorial().ActiveHint(), -1);
//
// LevelRoomsView hands out the rooms const only, and through a const room, its
// parts and the level's context nothing but const is reachable (the compiler
// holds it: tools/compile_walls): a player that reads the game to decide, and
// never writes it, takes that one.
#include <memory>

#include "game/level/LevelContext.h"
#include "game/level/LevelFile.h"
#include "game/level/LevelRun.h"
#include "game/level/devices/Devices.h"
#include "game/level/dining/DiningRoom.h"
#include "game/level/floating/FloatingLayer.h"
#include "game/level/purse/LevelClock.h"
#include "game/level/purse/Purse.h"
#include "game/level/stove/StillLayer.h"
#include "game/level/stove/Stove.h"
#include "game/level/tutorial/Tutorial.h"

namespace Kiln {
class AnimationEditor;
class Comics;
class GameApp;
class LevelState;
class PixelHunt;
}  // namespace Kiln

namespace testsupport {

class LevelRoomsView {
 public:
  // The level the game's board holds now; the game must have one.
  explicit LevelRoomsView(const Kiln::GameApp& app);
  explicit LevelRoomsView(const Kiln::LevelState& level) : mLevel(&level) {}

  const Kiln::LevelData& Data() const;
  const Kiln::LevelRun& Run() const;
  const Kiln::LevelContext& Context() const;
  const Kiln::Stove& Stove() const;
  const Kiln::DiningRoom& Dining() const;
  const Kiln::FloatingLayer& Floating() const;
  const Kiln::Tutorial& Tutorial() const;
  const Kiln::Devices& Devices() const;
  const Kiln::Purse& Purse() const;
  const Kiln::LevelClock& Clock() const;
  // The level's own parts: the drawn-once layer, the scene, the hidden-object
  // search of a hunt level and the animation editor; null when there is none.
  const Kiln::StillLayer& StillLayer() const;
  const Kiln::Comics* Comics() const;
  const Kiln::PixelHunt* PixelHunt() const;
  const Kiln::AnimationEditor* AnimationEditor() const;
  // The level takes no more input: it has ended. Inlay levels: the stage's
  // button may be pressed, and a stage was skipped.
  bool Stopped() const;
  bool InlayReady() const;
  bool InlaySkipped() const;

 protected:
  const Kiln::LevelState* mLevel;
};

class LevelRooms : public LevelRoomsView {
 public:
  explicit LevelRooms(const Kiln::GameApp& app);
  explicit LevelRooms(Kiln::LevelState& level) : LevelRoomsView(level), mMutable(&level) {}

  using LevelRoomsView::AnimationEditor;
  using LevelRoomsView::Clock;
  using LevelRoomsView::Comics;
  using LevelRoomsView::Context;
  using LevelRoomsView::Data;
  using LevelRoomsView::Devices;
  using LevelRoomsView::Dining;
  using LevelRoomsView::Floating;
  using LevelRoomsView::PixelHunt;
  using LevelRoomsView::Purse;
  using LevelRoomsView::Run;
  using LevelRoomsView::StillLayer;
  using LevelRoomsView::Stove;
  using LevelRoomsView::Tutorial;
  Kiln::LevelData& Data();
  Kiln::LevelRun& Run();
  Kiln::LevelContext& Context();
  Kiln::Stove& Stove();
  Kiln::DiningRoom& Dining();
  Kiln::FloatingLayer& Floating();
  Kiln::Tutorial& Tutorial();
  Kiln::Devices& Devices();
  Kiln::Purse& Purse();
  Kiln::LevelClock& Clock();
  Kiln::StillLayer& StillLayer();
  Kiln::Comics* Comics();
  Kiln::PixelHunt* PixelHunt();
  Kiln::AnimationEditor* AnimationEditor();

 private:
  Kiln::LevelState* mMutable;
};

}  // namespace testsupport

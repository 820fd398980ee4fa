/*
 * Resolves each accessor to a part of one LevelState: the rooms are bases of it, so returning the
 * level converts it to the room asked for, while the still layer, comics, hunt and editor are
 * members of it. The pointer is taken once, at construction, so a view is good only while that
 * level lives and has to be built again for another one. LevelRooms repeats the accessors over a
 * non-const pointer to the same object.
 */
#include "support/LevelRooms.h"

#include "game/level/LevelState.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/program/GameApp.h"

namespace testsupport {

namespace {
// Throws when there is no level, so a test that builds its view too early fails there and not on a
// null pointer in a later accessor. A const app still yields a mutable level, which LevelRooms
// needs.
Kiln::LevelState& LevelOf(const Kiln::GameApp& app) {
  Kiln::LevelState* level = app.Level();
  if (level == nullptr) throw std::logic_error("the game has no level");
  return *level;
}
}  // namespace

LevelRoomsView::LevelRoomsView(const Kiln::GameApp& app) : mLevel(&LevelOf(app)) {}

const Kiln::LevelData& LevelRoomsView::Data() const { return *mLevel; }
const Kiln::LevelRun& LevelRoomsView::Run() const { return *mLevel; }
const Kiln::LevelContext& LevelRoomsView::Context() const { return *mLevel; }
const Kiln::Stove& LevelRoomsView::Stove() const { return *mLevel; }
const Kiln::DiningRoom& LevelRoomsView::Dining() const { return *mLevel; }
const Kiln::FloatingLayer& LevelRoomsView::Floating() const { return *mLevel; }
const Kiln::Tutorial& LevelRoomsView::Tutorial() const { return *mLevel; }
const Kiln::Devices& LevelRoomsView::Devices() const { return *mLevel; }
const Kiln::Purse& LevelRoomsView::Purse() const { return *mLevel; }
const Kiln::LevelClock& LevelRoomsView::Clock() const { return *mLevel; }
const Kiln::StillLayer& LevelRoomsView::StillLayer() const { return mLevel->mStillLayer; }
// The level keeps ownership of what get() returns; callers must not delete it.
const Kiln::Comics* LevelRoomsView::Comics() const { return mLevel->mComics.get(); }
const Kiln::PixelHunt* LevelRoomsView::PixelHunt() const { return mLevel->mPixelHunt.get(); }
const Kiln::AnimationEditor* LevelRoomsView::AnimationEditor() const { return mLevel->mAnimationEditor.get(); }
bool LevelRoomsView::Stopped() const { return mLevel->mStopped; }
bool LevelRoomsView::InlayReady() const { return mLevel->mInlayReady; }
bool LevelRoomsView::InlaySkipped() const { return mLevel->mInlaySkipped; }

// Delegates, so that the view's mLevel and mMutable come from one lookup.
LevelRooms::LevelRooms(const Kiln::GameApp& app) : LevelRooms(LevelOf(app)) {}

Kiln::LevelData& LevelRooms::Data() { return *mMutable; }
Kiln::LevelRun& LevelRooms::Run() { return *mMutable; }
Kiln::LevelContext& LevelRooms::Context() { return *mMutable; }
Kiln::Stove& LevelRooms::Stove() { return *mMutable; }
Kiln::DiningRoom& LevelRooms::Dining() { return *mMutable; }
Kiln::FloatingLayer& LevelRooms::Floating() { return *mMutable; }
Kiln::Tutorial& LevelRooms::Tutorial() { return *mMutable; }
Kiln::Devices& LevelRooms::Devices() { return *mMutable; }
Kiln::Purse& LevelRooms::Purse() { return *mMutable; }
Kiln::LevelClock& LevelRooms::Clock() { return *mMutable; }
Kiln::StillLayer& LevelRooms::StillLayer() { return mMutable->mStillLayer; }
Kiln::Comics* LevelRooms::Comics() { return mMutable->mComics.get(); }
Kiln::PixelHunt* LevelRooms::PixelHunt() { return mMutable->mPixelHunt.get(); }
Kiln::AnimationEditor* LevelRooms::AnimationEditor() { return mMutable->mAnimationEditor.get(); }

}  // namespace testsupport

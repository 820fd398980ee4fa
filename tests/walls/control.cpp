// Must compile: every path the probes take, taken through mutable rooms, parts
// and context, and read through const ones. The probes differ from this only
// in the constness of what they are given, or in reaching a private field.
#include "Probe.h"

// Exercises writes through mutable references first, then reads through const references bound to
// the same arguments. No result is tested: the build itself is the check, so what matters is each
// expression's type, not the values it leaves behind. If a name, signature or include used here
// goes bad, this function stops compiling too, which separates that breakage from a probe refused
// for its constness. A changed path in a probe therefore needs the same change here.
void Control(Kiln::DiningRoom& room, Kiln::Stove& stove, Kiln::LevelContext& context, Kiln::FloatingLayer& layer,
             Kiln::PixelHunt& hunt, Kiln::Purse& purse, Kiln::LevelClock& clock, Kiln::Devices& devices,
             const Kiln::Tutorial& tutorial, Kiln::LevelState& level) {
  Kiln::GroupChair& table = room.SetUpTable(0);
  table.mOrder.front()->mCooked = true;
  Kiln::DishTray* tray = table.mOrder.front();
  table.mOrder.clear();
  // The plain pointer was taken before the clear, and pushing it back requires the list's element
  // type to convert implicitly from a mutable tray pointer.
  table.mOrder.push_back(tray);
  table.mPaid = true;
  table.mChairs.front()->mFree = false;
  Kiln::Chair* chair = table.mChairs.front().get();
  chair->mPerson->mMood = 0;
  Kiln::Person* person = chair->mPerson;
  chair->mPerson = person;
  table.SeatedCustomers().front()->mLeaving = true;
  room.SetUpCustomer(0).mMood = 0;
  room.SetUpTray(0).mCooked = true;
  room.Carried()->mX = 0;
  room.HoveredTray()->mFinished = true;
  room.HoveredTable()->mBill = 0;
  room.TableAt(0)->mTip = 0;
  room.FindTableOfTray(tray)->mTip = 0;
  room.SetUpServedCount(3);

  // Two hops, from cell to stove to another cell: mutability has to survive both, just as
  // constness must in the matching read further down.
  stove.CellAt(0, 0)->mStove->CellAt(1, 1)->mProduct = 7;
  Kiln::Stove* own = stove.CellAt(0, 0)->mStove;
  own->Deselect();
  stove.CellAt(0, 0)->mEffect->mAdditive = false;
  stove.HoveredCell()->mBomb = 1;
  stove.SetUpBurner(0, 0, 1);

  context.mFloating->ClearFloatingItems();
  context.Trophies()[Kiln::TROPHY_COUNT_BOMBS] = 15;
  context.Catalogues().mDishTypes.clear();
  context.Particles().KillAll();
  context.SpawnEffect("effects/fog.psi", 0, 0);
  context.mApp->PlaySample(0);
  context.mApp->Player()->mMoney = 0;
  // Reseating the host comes after the calls that go through it.
  context.mApp = nullptr;

  layer.ClearFloatingItems();
  purse.SetUpMoneyHeld(1000);
  clock.SetUpTick(100);
  devices.SetUpBatteryCharge(100);
  hunt.mGroups.front().mObjects.front()->mFound = true;
  hunt.mPersonList->mPersons.front()->mWanted.front()->mFound = true;
  hunt.mLevel->AddServed();
  level.mPixelHunt->mGroups.front().mObjects.front()->mFound = true;
  level.mComics->Clear();
  level.mHuntLevel->AddServed();
  level.mAnimationEditor->Previews().clear();

  // A mutable wrapper must allow dereference, conversion to a plain pointer and reassignment. The
  // arithmetic, indexing and delete probes take this same mutable wrapper and must still fail.
  Kiln::PropagateConst<int*> pointer;
  *pointer = 0;
  int* plain = pointer;
  pointer = plain;

  // The same paths read through const views.
  const Kiln::DiningRoom& seen = room;
  // Each value read is copied into a local, and the void casts at the end keep those locals from
  // raising unused-variable warnings.
  const bool cooked = seen.Tables().front()->mOrder.front()->mCooked;
  const float mood = seen.Tables().front()->mChairs.front()->mPerson->mMood;
  const Kiln::Stove& still = stove;
  const int product = still.CellAt(0, 0)->mStove->CellAt(1, 1)->mProduct;
  const Kiln::LevelContext& read = context;
  const int bombs = read.Trophies()[Kiln::TROPHY_COUNT_BOMBS] + read.Catalogues().FindDishType("Soup");
  const Kiln::FloatingLayer& shown = layer;
  const int kind = shown.FloatingItems()[0]->mContext->Trophies()[0];
  const bool hinted = tutorial.HintTray()->mCooked;
  const Kiln::PixelHunt& searched = hunt;
  const bool found = searched.mGroups.front().mObjects.front()->mFound;
  const Kiln::LevelState& whole = level;
  const bool spotted = whole.mPixelHunt->mGroups.front().mObjects.front()->mFound &&
                       whole.mComics->GetErrorText().empty() && whole.mHuntLevel != nullptr &&
                       whole.mAnimationEditor->EditedSet() != nullptr;
  (void)spotted, (void)cooked, (void)mood, (void)product, (void)bombs, (void)kind, (void)hinted, (void)found;
}

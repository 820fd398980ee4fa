// The running hunt: ticks, clicks, the hit test and the hint button.
#include <cmath>

#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/MemoryImage.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {

// Runs the item hunt from click to payment. A click passes the hint button and then the hit test,
// and when a person wants the object under it, both the object and the wanted entry are marked
// found. Update counts the found object's ticks, hands it over, drops the wanted entry and pays
// once a person's list is empty; that person then counts down, leaves and frees a slot. The corner
// lists mPolygonX and mPolygonY are shared scratch space that the hit test fills and clears for
// one object at a time.
int Width(Image* image) { return image ? image->GetWidth() : 0; }
int Height(Image* image) { return image ? image->GetHeight() : 0; }

// The hint button's click and hover rectangle.
bool OnHintButton(int x, int y) {
  // A missing picture measures 0 by 0, so no point lies in the rectangle.
  return x >= 710 && x < 710 + Width(IMAGE_BUTTON_HINT_ACTIVE) && y >= -1 && y < -1 + Height(IMAGE_BUTTON_HINT_ACTIVE);
}

}  // namespace

void PixelHunt::HuntPerson::Update() {
  // The leave countdown starts once nothing is wanted any more.
  if (!mWanted.empty()) return;
  ++mLeaveTicks;
  if (mLeaveTicks == kLeaveTicks) mDone = true;
}

// A wanted entry stays marked found from the matching click until HandOver erases it, so that mark
// stands for an object still on its way.
bool PixelHunt::IsObjectFlying() const {
  if (!mPersonList) return false;
  for (const auto& person : mPersonList->mPersons) {
    for (const auto& wanted : person->mWanted) {
      if (wanted->mFound) return true;
    }
  }
  return false;
}

void PixelHunt::Update() {
  if (mHintRecharge > 0) {
    --mHintRecharge;
  } else if (!mHintReady) {
    mHintReady = true;
  }
  for (GroupObject& group : mGroups) {
    for (size_t i = 0; i < group.mObjects.size();) {
      PixelObject& object = *group.mObjects[i];
      if (object.mHinted) {
        if (object.mHintTicks == kHintBurstTick) {
          if (PixelObjectImage* e = object.CurrentImage(); e && mLevel)
            mLevel->SpawnEffect("effects/PH_hint.psi", e->mX, e->mY);
        }
        // The button goes out when the hint ends, not when it is clicked, and the recharge counts
        // from here.
        if (++object.mHintTicks >= kHintEnd) {
          object.mHinted = false;
          mHintReady = false;
          mHintRecharge = kHintRecharge;
        }
      }
      if (object.mFound && ++object.mFindTicks == kFindTicks) {
        // HandOver reads the object's name, so it must run before the object is detached and
        // erased.
        HandOver(object);
        Detach(&object);
        group.mObjects.erase(group.mObjects.begin() + static_cast<std::ptrdiff_t>(i));
        // The next object has moved into index i, so i must not advance.
        continue;
      }
      ++i;
    }
  }
  if (!mPersonList) return;
  auto& persons = mPersonList->mPersons;
  for (auto& person : persons) person->Update();
  int freedSlot = -1;
  bool removed = false;
  for (size_t i = 0; i < persons.size();) {
    if (!persons[i]->mDone) {
      ++i;
      continue;
    }
    freedSlot = persons[i]->mSlot;
    removed = true;
    if (mLevel) mLevel->AddServed();
    persons.erase(persons.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The first person still without a slot (-1) takes the freed one, before Place lays out the
  // panel.
  if (removed && freedSlot != -1) {
    for (auto& person : persons) {
      if (person->mSlot == -1) {
        person->mSlot = freedSlot;
        break;
      }
    }
  }
  mPersonList->Place();
}

void PixelHunt::HandOver(PixelObject& object) {
  if (!mPersonList) return;
  // With firstOnly just the front entry may be taken, which matches the single position
  // MatchWanted offers in contour mode; language mode searches the whole list.
  auto takeFrom = [&](HuntPerson& person, bool firstOnly) {
    auto& wanted = person.mWanted;
    for (size_t k = 0; k < wanted.size(); ++k) {
      if (wanted[k]->mFound && wanted[k]->mName == object.mName) {
        wanted.erase(wanted.begin() + static_cast<std::ptrdiff_t>(k));
        // Update hands over before it steps the persons, so the leave count is still 0 when the
        // last entry goes.
        if (wanted.empty() && person.mLeaveTicks == 0) Pay(person);
        return true;
      }
      if (firstOnly) break;
    }
    return false;
  };
  for (auto& person : mPersonList->mPersons) {
    if (mPersonList->mContour) {
      if (takeFrom(*person, true)) return;
    } else if (mPersonList->mLanguage) {
      takeFrom(*person, false);
    }
  }
}

void PixelHunt::Pay(HuntPerson& person) {
  // A person without a picture pays from its place on the panel all the same.
  const int w = Width(person.mImage.get());
  const int h = Height(person.mImage.get());
  // The coin flies level at half the picture's height: a picture 60 wide sends it from x 705 to
  // 735.
  if (mLevel) mLevel->LaunchCoin(735 - w / 2, person.mY + h / 2, 735, person.mY + h / 2);
  if (mApp) mApp->PlaySample(SOUND_GET_BONUS_COIN);
  if (mLevel) mLevel->AddBonusCoin();
}

void PixelHunt::MouseDown(int x, int y, int clickCode) {
  if (clickCode != CLICK_LEFT) return;
  if (mLevel && mLevel->LessonPending()) return;
  // While a tutorial hint is up, a click that does not complete it is swallowed.
  if (mLevel && mLevel->HintShown() && !mLevel->CheckHintDone(x, y, CLICK_LEFT)) return;
  if (mHintReady && !mGroups.empty() && OnHintButton(x, y) && mPersonList) {
    // The pointers lead into the persons' wanted entries, so those lists must not change while the
    // names are in use.
    std::vector<const std::string*> names;
    for (size_t p = 0; p < mPersonList->mPersons.size() && p < kSlots; ++p) {
      const HuntPerson& person = *mPersonList->mPersons[p];
      if (!person.mWanted.empty()) names.push_back(&person.mWanted.front()->mName);
    }
    for (GroupObject& group : mGroups) {
      for (auto& object : group.mObjects) {
        bool wanted = false;
        for (const std::string* name : names) wanted = wanted || *name == object->mName;
        if (!wanted) continue;
        object->mHinted = true;
        object->mHintTicks = 0;
        if (mApp) mApp->PlaySample(SOUND_CLICK_HINT_HO);
        // One object per group is enough: the first whose name is at the front of a listed
        // person's wishes.
        break;
      }
    }
  }
  // A click that finds something ends here; any other click may clear away one emptied group and
  // apply its patch.
  if (FindAt(x, y) != 255) return;
  for (size_t i = 0; i < mGroups.size(); ++i) {
    if (!mGroups[i].mObjects.empty()) continue;
    if (mGroups[i].mPatch && mGroups[i].mPatch->mComics) mGroups[i].mPatch->Apply();
    mGroups.erase(mGroups.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
}

void PixelHunt::UpdateCursor(int x, int y) {
  if (!mApp) return;
  // This must stay the same rectangle as OnHintButton, or the hand would show where a click does
  // nothing.
  const bool hand = mHintReady && !mGroups.empty() && x >= 710 && x < 710 + Width(IMAGE_BUTTON_HINT_ACTIVE) &&
                    y >= -1 && y < Height(IMAGE_BUTTON_HINT_ACTIVE) - 1;
  mApp->SetCursor(hand ? 1 : 0);
}

int PixelHunt::FindAt(int x, int y) {
  Comics* scene = mLevel ? mLevel->Scene() : nullptr;
  for (GroupObject& group : mGroups) {
    // Later objects are tested first, so they win where objects overlap.
    for (auto it = group.mObjects.rbegin(); it != group.mObjects.rend(); ++it) {
      PixelObject& object = **it;
      PixelObjectImage* e = object.CurrentImage();
      if (!e || !e->mImage) continue;
      const int w = e->mImage->GetWidth();
      const int h = e->mImage->GetHeight();
      // An object's position is its centre: at x 100 with width 41 the left edge is 100 - 20 = 80.
      const int left = static_cast<int>(e->mX - static_cast<float>(w / 2));
      const int top = static_cast<int>(e->mY - static_cast<float>(h / 2));
      const Rect box = AddRectPolygon(left, top, w, h);
      const bool inside = box.Contains(x, y) && PointInPolygon(x, y);
      // Cleared before any continue, or the next object's corners would be joined to these.
      mPolygonX.clear();
      mPolygonY.clear();
      if (!inside || object.mFound) continue;
      object.mStartX = x;
      object.mStartY = y;
      if (!object.mCheckComicsImage.empty()) {
        // An object that names a scene picture can be clicked only through a see-through spot of
        // that picture. Without such a picture under the click, the object is passed over.
        ComicsImage* through = nullptr;
        for (ComicsImage* image : scene ? scene->mImages : std::vector<ComicsImage*>{}) {
          if (image->mName != object.mCheckComicsImage || !image->mImage) continue;
          const Rect area(static_cast<int>(image->mX), static_cast<int>(image->mY), image->mImage->GetWidth(),
                          image->mImage->GetHeight());
          if (area.Contains(x, y)) {
            through = image;
            break;
          }
        }
        if (!through ||
            IsOpaqueAt(through->mImage, static_cast<int>(x - through->mX), static_cast<int>(y - through->mY)))
          continue;
      }
      // The result is either 0 or above 30, so this rejects clicks with no opaque pixel close by.
      if (FindOpaqueNear(e->mImage, x - left, y - top) <= 30) continue;
      if (MatchWanted(object)) return 255;
    }
  }
  return 0;
}

bool PixelHunt::MatchWanted(PixelObject& object) {
  if (!mPersonList) return false;
  PixelObject* match = nullptr;
  for (auto& person : mPersonList->mPersons) {
    if (!person->mShown) continue;
    // Contour mode accepts just the first wish and language mode the first three; in neither mode
    // nothing can be found.
    const size_t positions = mPersonList->mContour ? 1 : mPersonList->mLanguage ? 3 : 0;
    for (size_t k = 0; k < positions && k < person->mWanted.size() && !match; ++k) {
      PixelObject& wanted = *person->mWanted[k];
      if (wanted.mPresent && wanted.mName == object.mName) match = &wanted;
    }
    if (match) break;
  }
  if (!match) return false;
  match->mFound = true;
  // The object heads for the start point of the wanted entry, and Update counts its ticks from 0.
  object.mTargetX = match->mStartX;
  object.mTargetY = match->mStartY;
  object.mFound = true;
  object.mFindTicks = 0;
  if (mApp) mApp->PlaySample(SOUND_FIND_ITEM);
  return true;
}

bool PixelHunt::IsOpaqueAt(Image* picture, int x, int y) {
  auto* image = dynamic_cast<MemoryImage*>(picture);
  // The bounds are checked before the pixel is read. Alpha sits in the top byte, and 31 is the
  // lowest value that counts as opaque.
  if (!image || x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight()) return false;
  const uint32_t* bits = image->GetBits();
  return bits && (bits[x + y * image->GetWidth()] >> 24) > 30;
}

int PixelHunt::FindOpaqueNear(Image* picture, int x, int y) {
  auto* image = dynamic_cast<MemoryImage*>(picture);
  if (!image) return 0;
  const uint32_t* bits = image->GetBits();
  if (!bits) return 0;
  const int w = image->GetWidth();
  const int h = image->GetHeight();
  for (int i = -5; i <= 5; ++i) {
    for (int j = -5; j <= 5; ++j) {
      const int px = x + i, py = y + j;
      // The square of offsets is cut to a disc of radius 5: (3, 4) is exactly 5 away and counts,
      // (4, 4) is about 5.7 away and does not.
      if (px < 0 || py < 0 || px >= w || py >= h || std::sqrt(static_cast<double>(i * i + j * j)) > 5.0) continue;
      const int alpha = static_cast<int>(bits[px + py * w] >> 24);
      // The first opaque pixel met is returned, not the strongest or the nearest.
      if (alpha > 30) return alpha;
    }
  }
  return 0;
}

Rect PixelHunt::AddRectPolygon(int x, int y, int width, int height) {
  // The corners go round the box in order, since PointInPolygon joins neighbours and closes the
  // last to the first.
  mPolygonX.insert(mPolygonX.end(), {x, x + width, x + width, x});
  mPolygonY.insert(mPolygonY.end(), {y, y, y + height, y + height});
  return Rect(x, y, width, height);
}

// Each edge crossed to the left of the point flips the answer. For corners 10 and 30 both ways,
// point (15, 20) passes the left edge but not the right one: one flip, so inside.
bool PixelHunt::PointInPolygon(int px, int py) const {
  bool inside = false;
  const size_t n = mPolygonX.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const int64_t xi = mPolygonX[i], yi = mPolygonY[i], xj = mPolygonX[j], yj = mPolygonY[j];
    // A level edge fails both height tests, so yj - yi is never 0 in the division.
    if (((yi < py && py <= yj) || (yj <= py && py < yi)) && px > xi + (xj - xi) * (py - yi) / (yj - yi))
      inside = !inside;
  }
  return inside;
}

}  // namespace Kiln

// The test player's mini-games: the Inlay stages, whose dishes are planned to
// fit the lit burners all at once before the first is taken, and the pixel
// hunt, whose wanted objects are clicked where they show in the scene.
#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/ResourceBindings.h"
#include "game/level/dining/LevelTables.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/program/GameApp.h"
#include "graphics/Image.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/InputCodes.h"

namespace testsupport {

namespace {}  // namespace

// ---- Inlay ------------------------------------------------------------------------------------

namespace {
// The exact search behind an Inlay stage's plan: dishes in turn, each in every
// turn and place that fits what the dishes before left free.
struct InlaySearch {
  struct Shape {
    int mType;
    std::vector<std::pair<int, int>> mCells;  // (dx, dy) of the filled cells, dy down from the top row
  };
  std::vector<std::vector<bool>> mFree;            // [column][row], row 0 at the bottom
  std::vector<std::vector<Shape>> mTurns;          // per dish: its distinct turns
  std::vector<std::tuple<int, int, int>> mChosen;  // per dish: turn index, left, top
  int mNodes = 0;

  bool Place(const Shape& shape, int left, int top, bool value) {
    const int columns = static_cast<int>(mFree.size()), rows = columns ? static_cast<int>(mFree[0].size()) : 0;
    for (const auto& [dx, dy] : shape.mCells) {
      const int c = left + dx, r = top - dy;
      if (c < 0 || c >= columns || r < 0 || r >= rows) return false;
      if (value && !mFree[static_cast<size_t>(c)][static_cast<size_t>(r)]) return false;
    }
    for (const auto& [dx, dy] : shape.mCells)
      mFree[static_cast<size_t>(left + dx)][static_cast<size_t>(top - dy)] = !value;
    return true;
  }
  bool Solve(size_t dish) {
    if (dish == mTurns.size()) return true;
    if (++mNodes > 200000) return false;
    const int columns = static_cast<int>(mFree.size()), rows = columns ? static_cast<int>(mFree[0].size()) : 0;
    for (size_t t = 0; t < mTurns[dish].size(); ++t) {
      const Shape& shape = mTurns[dish][t];
      for (int left = 0; left < columns; ++left) {
        for (int top = rows - 1; top >= 0; --top) {
          if (!Place(shape, left, top, true)) continue;
          mChosen[dish] = {static_cast<int>(t), left, top};
          if (Solve(dish + 1)) return true;
          Place(shape, left, top, false);
        }
      }
    }
    return false;
  }
};
}  // namespace

std::vector<TestPlayer::InlayPlacement> TestPlayer::PlanInlayStage() {
  const LevelRoomsView level = Level();
  InlaySearch search;
  search.mFree.assign(static_cast<size_t>(level.Stove().Columns()),
                      std::vector<bool>(static_cast<size_t>(level.Run().mRows)));
  for (int c = 0; c < level.Stove().Columns(); ++c) {
    for (int r = 0; r < level.Run().mRows; ++r) {
      search.mFree[static_cast<size_t>(c)][static_cast<size_t>(r)] =
          level.Stove().BurnerAt(c, r) >= 1 && !level.Stove().IsCellUnderTray(c, r);
    }
  }
  std::vector<const Kiln::DishTray*> dishes;
  // Dishes already down stay where they are.
  for (const auto& tray : level.Dining().Trays()) {
    if (!tray->mCooked && !tray->mOnField) dishes.push_back(tray);
  }
  for (const Kiln::DishTray* tray : dishes) {
    std::vector<InlaySearch::Shape> turns;
    // Its main dish and the turns after it, each once.
    const Kiln::DishType* first = level.Dining().DishTypeAt(tray->mDishType);
    int type = first != nullptr ? first->mMainDish : -1;
    for (int k = 0; k < 4 && type >= 0; ++k) {
      const Kiln::DishType* dish = level.Dining().DishTypeAt(type);
      if (dish == nullptr || std::any_of(turns.begin(), turns.end(), [&](const auto& t) { return t.mType == type; }))
        break;
      InlaySearch::Shape shape{type, {}};
      for (int y = 0; y < dish->mSizeY; ++y) {
        for (int x = 0; x < dish->mSizeX; ++x) {
          if (dish->mShape[static_cast<size_t>(y)][static_cast<size_t>(x)] == 1) shape.mCells.push_back({x, y});
        }
      }
      turns.push_back(std::move(shape));
      type = dish->mNextRot;
    }
    search.mTurns.push_back(std::move(turns));
  }
  // The largest dishes first: they have the fewest places.
  std::vector<size_t> order(dishes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto cells = [&](size_t i) { return search.mTurns[i].empty() ? 0 : search.mTurns[i][0].mCells.size(); };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells(a) > cells(b); });
  InlaySearch sorted;
  sorted.mFree = search.mFree;
  for (size_t i : order) sorted.mTurns.push_back(search.mTurns[i]);
  sorted.mChosen.resize(order.size());
  if (!sorted.Solve(0)) return {};
  std::vector<InlayPlacement> plan;
  for (size_t k = 0; k < order.size(); ++k) {
    const auto& [turn, left, top] = sorted.mChosen[k];
    plan.push_back({dishes[order[k]], sorted.mTurns[k][static_cast<size_t>(turn)].mType, left, top});
  }
  return plan;
}

void TestPlayer::InlayMove(PlayStats& stats) {
  const LevelRoomsView level = Level();
  // While the stage's dishes cook the stove takes nothing.
  if (level.Stopped()) {
    mInlayPlan.clear();
    return;
  }
  auto present = [&](const Kiln::DishTray* tray) {
    return std::any_of(level.Dining().Trays().begin(), level.Dining().Trays().end(),
                       [&](const auto& t) { return t == tray; });
  };
  // Dishes still flying in to their bubbles are waited for.
  for (const auto& tray : level.Dining().Trays()) {
    if (!tray->mOnField && !tray->mCarried && !tray->mCooked && tray->IsMoving()) return;
  }
  auto planned = [&](const Kiln::DishTray* tray) {
    return std::any_of(mInlayPlan.begin(), mInlayPlan.end(), [&](const auto& p) { return p.mTray == tray; });
  };
  bool planValid = !mInlayPlan.empty();
  for (const auto& p : mInlayPlan) planValid = planValid && present(p.mTray);
  for (const auto& tray : level.Dining().Trays())
    planValid = planValid && (tray->mOnField || tray->mCooked || planned(tray));
  if (!planValid) mInlayPlan = PlanInlayStage();
  if (mInlayPlan.empty()) {
    // They cannot all fit: one by one where each fits, and once none does,
    // the stage's Skip button.
    if (level.Dining().Carried() == nullptr && WaitingTray() == nullptr && level.InlayReady() &&
        !level.InlaySkipped() && Kiln::IMAGE_W_BUTTON_INLAY != nullptr) {
      MoveMouse(level.Data().mButtonX, level.Data().mButtonY);
      Click(level.Data().mButtonX, level.Data().mButtonY);
      return;
    }
    if (level.Dining().Carried() != nullptr) {
      const bool placed = FindPlace(level.Dining().Carried()->mDishType).has_value();
      MoveCarriedTray();
      if (placed) ++stats.mTraysPlaced;
    } else if (const Kiln::DishTray* tray = WaitingTray()) {
      MoveMouse(static_cast<int>(tray->mX), static_cast<int>(tray->mY));
      Click(static_cast<int>(tray->mX), static_cast<int>(tray->mY));
    }
    return;
  }
  if (const Kiln::DishTray* carried = level.Dining().Carried()) {
    auto it = std::find_if(mInlayPlan.begin(), mInlayPlan.end(), [&](const auto& p) { return p.mTray == carried; });
    if (it == mInlayPlan.end()) return;
    const int x = static_cast<int>(carried->mX), y = static_cast<int>(carried->mY);
    if (carried->mDishType != it->mDishType) {
      Click(x, y, Kiln::CLICK_RIGHT);  // turned on the way
      return;
    }
    const Kiln::DishType* dish = level.Dining().DishTypeAt(it->mDishType);
    if (dish == nullptr) return;
    const auto [px, py] = PointerFor(*dish, it->mLeft, it->mTop);
    MoveMouse(px, py);
    Click(px, py);
    ++stats.mTraysPlaced;
    return;
  }
  // The next dish of the plan not yet down.
  for (const InlayPlacement& p : mInlayPlan) {
    if (p.mTray->mOnField || p.mTray->IsMoving()) continue;
    MoveMouse(static_cast<int>(p.mTray->mX), static_cast<int>(p.mTray->mY));
    Click(static_cast<int>(p.mTray->mX), static_cast<int>(p.mTray->mY));
    return;
  }
}

// ---- the pixel hunt ------------------------------------------------------------------------------

namespace {
// A point of the object's picture where the hunt takes the click: solid, not
// on the top row or the left column (the hunt's hit test leaves them out), and
// seen through the picture it hides behind, if any. The one nearest the middle.
std::optional<std::pair<int, int>> ClickPoint(const Kiln::PixelObject& object, const Kiln::Comics* scene) {
  const Kiln::PixelObjectImage* e = object.CurrentImage();
  if (e == nullptr || e->mImage == nullptr) return std::nullopt;
  const int w = e->mImage->GetWidth(), h = e->mImage->GetHeight();
  const int left = static_cast<int>(e->mX - static_cast<float>(w / 2));
  const int top = static_cast<int>(e->mY - static_cast<float>(h / 2));
  const Kiln::ComicsImage* cover = nullptr;
  if (!object.mCheckComicsImage.empty() && scene != nullptr) {
    for (const Kiln::ComicsImage* image : scene->mImages) {
      if (image->mName == object.mCheckComicsImage && image->mImage != nullptr) cover = image;
    }
    if (cover == nullptr) return std::nullopt;
  }
  std::optional<std::pair<int, int>> best;
  int bestDistance = 0;
  for (int py = 1; py < h; ++py) {
    for (int px = 1; px < w; ++px) {
      if (!Kiln::PixelHunt::IsOpaqueAt(e->mImage, px, py)) continue;
      const int x = left + px, y = top + py;
      if (cover != nullptr) {
        const int cx = x - static_cast<int>(cover->mX), cy = y - static_cast<int>(cover->mY);
        const bool over = cx >= 0 && cy >= 0 && cx < cover->mImage->GetWidth() && cy < cover->mImage->GetHeight();
        if (!over || Kiln::PixelHunt::IsOpaqueAt(cover->mImage, cx, cy)) continue;
      }
      const int distance = (px - w / 2) * (px - w / 2) + (py - h / 2) * (py - h / 2);
      if (!best || distance < bestDistance) {
        best = std::pair{x, y};
        bestDistance = distance;
      }
    }
  }
  return best;
}
}  // namespace

bool TestPlayer::FindWantedObject() {
  const LevelRoomsView level = Level();
  const Kiln::PixelHunt* hunt = level.PixelHunt();
  if (hunt == nullptr || hunt->mPersonList == nullptr) return false;
  // What the panel asks for: the first wanted object of each person shown
  // (their silhouettes), or the first three of each (their names).
  const auto& list = *hunt->mPersonList;
  const size_t shownWanted = list.mContour ? 1 : list.mLanguage ? 3 : 0;
  for (const auto& person : list.mPersons) {
    if (!person->mShown) continue;
    for (size_t k = 0; k < shownWanted && k < person->mWanted.size(); ++k) {
      const Kiln::PixelObject& wanted = *person->mWanted[k];
      if (!wanted.mPresent || wanted.mFound) continue;
      for (auto& group : hunt->mGroups) {
        for (auto& object : group.mObjects) {
          if (object->mFound || object->mName != wanted.mName) continue;
          if (auto at = ClickPoint(*object, level.Comics())) {
            MoveMouse(at->first, at->second);
            Click(at->first, at->second);
            return true;
          }
        }
      }
    }
  }
  return false;
}

void TestPlayer::HuntMove(PlayStats& stats) {
  // The panel shows who wants what as it is drawn: the player looks again
  // whenever someone new has stepped up to it or has left it.
  const Kiln::PixelHunt* hunt = Level().PixelHunt();
  if (hunt == nullptr || hunt->mPersonList == nullptr) return;
  bool changed = false;
  for (const auto& person : hunt->mPersonList->mPersons) {
    const bool onPanel = person->mSlot >= 0 && person->mSlot < Kiln::PixelHunt::kSlots;
    changed = changed || onPanel != person->mShown;
  }
  if (changed) PresentFrame();
  if (FindWantedObject()) ++stats.mObjectsFound;
}

}  // namespace testsupport

// Every level of the game, on the real game with the generated data: from the
// first orders through a busy room, no order bubble lies over a guest's face or
// a table's number plate, the clock and the goal line stay in view, and every
// tip that comes up keeps what it speaks of on the screen and out from under
// its bubble, with its words inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LevelBoxes.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "game/screens/board/HintWnd.h"
#include "graphics/Graphics.h"
#include "support/TestPlayer.h"
#include "widgets/InputCodes.h"

namespace {

using testsupport::Box;
using testsupport::Describe;
using testsupport::Overlap;

class EveryLevelLayoutTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<int> {
 protected:
  int LevelNumber() const { return GetParam(); }

  // A fault of the same pair of things is told only where it is first seen.
  void Fault(const std::string& what, const std::string& fault) {
    if (mFaults.insert(what).second) ADD_FAILURE() << "level " << LevelNumber() << ": " << fault;
  }
  void NotOver(const Box& top, const Box& under, const std::string& moment) {
    if (Overlap(top.mRect, under.mRect)) {
      Fault(top.mName + "|" + under.mName, Describe(top) + " covers " + Describe(under) + " (" + moment + ")");
    }
  }

  // What the level shows now, checked.
  void Watch() {
    if (App().Level() == nullptr) return;
    Kiln::LevelState& level = Level();
    const std::string moment = "tick " + std::to_string(level.mTick);
    const std::vector<Box> bubbles = testsupport::OrderBubbles(level);
    const std::vector<Box> faces = testsupport::Faces(level);
    const std::vector<Box> plates = testsupport::NumberPlates(level);
    const Box clock = testsupport::Clock(App());
    const std::optional<Box> goal = testsupport::GoalLine(App());
    for (const Box& bubble : bubbles) {
      for (const Box& face : faces) NotOver(bubble, face, moment);
      for (const Box& plate : plates) NotOver(bubble, plate, moment);
      NotOver(bubble, clock, moment);
      if (goal) NotOver(bubble, *goal, moment);
    }
    for (const Box& portrait : testsupport::HuntPortraits(level)) NotOver(portrait, clock, moment);
    mMostBubbles = std::max(mMostBubbles, static_cast<int>(bubbles.size()));
    if (!bubbles.empty() && !mFirstOrdersSaved) {
      mFirstOrdersSaved = SaveFrame(Shot("first-orders"));
    }
  }

  // The things a tip speaks of, each to stay on the screen and out from under
  // the bubble: what it asks to click, and for the coffee the table it points
  // at with its guests.
  std::vector<Box> Subjects(int tip) {
    Kiln::LevelState& level = Level();
    std::vector<Box> subjects;
    auto picture = [&](const char* name, Kiln::Image* image, int left, int top) {
      if (image != nullptr) subjects.push_back({name, Kiln::Rect(left, top, image->GetWidth(), image->GetHeight())});
    };
    auto cell = [&](const Kiln::FieldCell* c, const char* name) {
      if (c != nullptr && !c->mDying && !level.IsCellUnderTray(*c)) {
        subjects.push_back({name, Kiln::Rect(static_cast<int>(c->mX) - 25, static_cast<int>(c->mY) - 25, 50, 50)});
      }
    };
    switch (tip) {
      case 10: cell(level.FindBombCell(), "the bomb"); break;
      case 11: cell(level.FindCoinCell(), "the coin"); break;
      case 19: cell(level.FindLightningCell(), "the lightning"); break;
      case 13: picture("the coffee machine", Kiln::IMAGE_COFE_MAC, 555, 482); break;
      case 15:
      case 17: picture("the battery", Kiln::IMAGE_AKKUM, level.mBatteryX, level.mBatteryY); break;
      case 14: {
        const Kiln::GroupChair* table = level.TableAt(level.mCoffeeHintTable);
        if (table == nullptr) break;
        subjects.push_back({"the table the coffee goes to",
                            Kiln::Rect(static_cast<int>(table->mX) - 20, static_cast<int>(table->mY) - 20, 40, 40)});
        for (const auto& chair : table->mChairs) {
          if (chair->mPerson == nullptr) continue;
          if (auto face = testsupport::Face(*chair->mPerson, "a guest at the table the coffee goes to")) {
            subjects.push_back(*face);
          }
        }
        break;
      }
      case 25: {
        picture("the hint button", Kiln::IMAGE_BUTTON_HINT_ACTIVE, 710, -1);
        // And what is wanted on the panel, which the hint will show in the picture.
        for (const Box& portrait : testsupport::HuntPortraits(level)) subjects.push_back(portrait);
        if (Kiln::PixelHunt* hunt = level.mPixelHunt.get()) {
          for (const auto& person : hunt->mPersonList->mPersons) {
            for (const auto& wanted : person->mWanted) {
              if (wanted->mStartX <= 0 || person->mSlot < 0 || person->mSlot > 2) continue;
              subjects.push_back(
                  {"a wanted thing on the panel", Kiln::Rect(wanted->mStartX - 22, wanted->mStartY - 22, 44, 44)});
            }
          }
        }
        break;
      }
      default: break;
    }
    return subjects;
  }

  // Seen: at most a pixel of it beyond the screen's edge (the hunt's hint
  // button stands one pixel above the top).
  static bool OnScreen(const Kiln::Rect& r) {
    return testsupport::Inside(r, Kiln::Rect(-1, -1, testsupport::kScreenW + 2, testsupport::kScreenH + 2));
  }

  // One tip, as it first appears: inside the screen, its words inside it, what
  // it speaks of in view, the clock and the goal not under it.
  void CheckTip() {
    Kiln::LevelState& level = Level();
    const int tip = level.mActiveHint;
    if (tip < 0) return;
    // Looked at once it has faded in.
    RunUpdates(Kiln::HintWnd::kFadeTicks);
    if (level.mActiveHint != tip) return;
    const Kiln::HintWnd& hint = *App().mHintWnd;
    const Box whole = testsupport::TipBox(App());
    const Box body{whole.mName, testsupport::TipBody(App())};
    if (!testsupport::Inside(whole.mRect)) Fault(whole.mName + "screen", Describe(whole) + " leaves the screen");
    Kiln::Graphics measure(nullptr);
    measure.SetFont(Kiln::FONT_DEFAULT_BLUE);
    const int bottom = hint.mTextRect.mY + measure.GetWordWrappedHeight(hint.mTextRect.mWidth, hint.mText,
                                                                        Kiln::FONT_DEFAULT_BLUE->GetLineSpacing());
    if (bottom > hint.mTextRect.mY + hint.mTextRect.mHeight) {
      Fault(whole.mName + "words", whole.mName + " \"" + hint.mText + "\" runs out of its bubble");
    }
    const std::string moment = "\"" + hint.mText + "\"";
    for (const Box& subject : Subjects(tip)) {
      if (!OnScreen(subject.mRect)) Fault(subject.mName + "screen", Describe(subject) + " is off screen");
      NotOver(body, subject, moment);
    }
    NotOver(body, testsupport::Clock(App()), moment);
    if (const auto goal = testsupport::GoalLine(App())) NotOver(body, *goal, moment);
    if (mTipShots.insert(tip).second) SaveFrame(Shot("tip-" + std::to_string(tip)));
  }

  std::string Shot(const std::string& what) const {
    return "levels/level-" + std::string(LevelNumber() < 10 ? "0" : "") + std::to_string(LevelNumber()) + "-" + what;
  }

  // The level from its start: the room is left to fill (nobody is served, so
  // every table comes to show its order), then played for a while, with the
  // tables moving up as guests pay and leave.
  void PlayTheLevel() {
    ASSERT_TRUE(StartPreparedGame("Ann", LevelNumber()));
    Kiln::PlayerProfile& player = *App().CurrentPlayer();
    player.mHintsDisabled = false;
    // Every tip of the level may come; the map's shop tips have their own rule.
    player.mHintShown.fill(0);
    for (int tip = 30; tip <= 35; ++tip) player.mHintShown[static_cast<size_t>(tip)] = 1;
    ASSERT_TRUE(EnterLevelFromMap());
    mEachUpdate = [this] { Watch(); };
    mFollowTip = [this] { CheckTip(); };
    Kiln::LevelState& level = Level();
    const auto everyTableOrdered = [&] {
      return level.mTables.size() > 0 &&
             std::all_of(level.mTables.begin(), level.mTables.end(), [](const auto& t) { return t->mOpenDishes > 0; });
    };
    for (int waited = 0; waited < 4000; waited += 10) {
      if (level.mActiveHint != -1) {
        CheckTip();
        if (level.mActiveHint != -1) Key(Kiln::KEYCODE_ESCAPE);
      } else if (everyTableOrdered()) {
        break;
      }
      ASSERT_TRUE(Step(10));
    }
    SaveFrame(Shot(level.mLevelType == Kiln::LEVEL_NORMAL ? "busy" : "under-way"));
    PlayFor(3000);
    mEachUpdate = nullptr;
    mFollowTip = nullptr;
    // The room was busy at some moment: the rule saw more than one order at once.
    if (level.mLevelType == Kiln::LEVEL_NORMAL && level.mTables.size() >= 3) {
      EXPECT_GE(mMostBubbles, 2);
    }
  }

  std::set<std::string> mFaults;
  std::set<int> mTipShots;
  int mMostBubbles = 0;
  bool mFirstOrdersSaved = false;
};

TEST_P(EveryLevelLayoutTest, BubblesTipsClockAndGoalLeaveEachOtherInView) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "seventy levels of play are left to the plain build";
  PlayTheLevel();
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelLayoutTest, ::testing::Range(1, 71),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace

// Every level of the game, on the real game with the generated data: from the
// first orders through a busy room, the drawn frame shows every guest's face,
// every table's number plate and mood hearts, the clock and the goal line
// whole, with nothing drawn over them; the hunt's wanted words stand out from
// the panel under them; and every tip that comes up keeps what it speaks of on
// the screen, out from under its bubble and from under floating words and
// badges, with its words inside it; and while a tip holds the level still,
// nothing that floated stands over what the player reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LevelBoxes.h"
#include "LevelSights.h"
#include "game/data/PlayerProfile.h"
#include "game/level/stove/FieldCell.h"
#include "game/level/stove/Stove.h"
#include "game/program/GameApp.h"
#include "game/screens/board/HintWnd.h"
#include "graphics/Graphics.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::Box;
using testsupport::Describe;
using testsupport::Overlap;

// A thing a player reads may lose this share of its pixels to the blur of a
// shadow or a neighbour's outline, no more.
constexpr double kMostHidden = 0.03;
// A wanted word reads when this share of its letter pixels stand at 3:1 or
// more against the panel.
constexpr double kLeastClearLetters = 0.4;

// What one look at a drawn frame found.
struct FrameLook {
  struct Hidden {
    std::string mThing;
    testsupport::Sighting mSeen;
  };
  std::vector<Hidden> mHidden;          // every thing looked for, with what the frame shows of it
  std::vector<std::string> mUnseeable;  // things the rule found no pixel of to look for
  std::vector<testsupport::WordContrast> mWords;
  // What a player cannot read in it.
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    // A thing with nothing to look for would pass whatever covers it.
    for (const std::string& thing : mUnseeable) faults.push_back(thing + ": no pixel of its own to look for");
    for (const Hidden& h : mHidden) {
      if (h.mSeen.HiddenShare() <= kMostHidden) continue;
      faults.push_back(h.mThing + ": " + std::to_string(h.mSeen.Hidden()) + " of " + std::to_string(h.mSeen.mOwn) +
                       " pixels hidden");
    }
    for (const auto& word : mWords) {
      if (word.Share() >= kLeastClearLetters) continue;
      faults.push_back("the wanted word \"" + word.mWord + "\": " + std::to_string(word.mClear) + " of " +
                       std::to_string(word.mLetters) + " letter pixels at 3:1 against the panel");
    }
    return faults;
  }
};

// What passes over the room now and may hide a thing for a moment: the
// floating words and coins, the sparks, the dishes flying or in the hand, the
// cup and the pointer; looked for only within `area`.
testsupport::PixelMask Passing(Kiln::GameApp& app, const Kiln::Rect& area) {
  testsupport::LevelRooms level(app);
  const Kiln::DiningRoom& dining = level.Dining();
  testsupport::PixelMask passing(testsupport::kScreenW, testsupport::kScreenH);
  // The pointer's picture is centred on the pointer.
  constexpr int kPointer = 52;
  passing.Add(Kiln::Rect(app.mMouseX - kPointer / 2, app.mMouseY - kPointer / 2, kPointer, kPointer));
  const bool moving = std::any_of(dining.Trays().begin(), dining.Trays().end(),
                                  [&](const auto& tray) { return tray->IsMoving() || tray == dining.Carried(); });
  if (!moving && !level.Devices().CarryingCoffee() && level.Floating().FloatingItems().empty() &&
      level.Run().mEffects.mNumEmitters == 0) {
    return passing;
  }
  passing.AddDrawn(area, [&](Kiln::Graphics& g) {
    level.Floating().DrawFloatingItems(&g);
    for (const auto& tray : dining.Trays()) {
      if (tray->IsMoving() || tray == dining.Carried()) dining.DrawTray(&g, *tray);
    }
    if (level.Devices().CarryingCoffee()) level.Devices().DrawCarriedCup(&g, 0, 0);
  });
  return passing;
}

// The frame looked at as a player reads it: what passes over the room counts
// neither way.
FrameLook LookAt(Kiln::GameApp& app, const platform::CapturedFrame& frame) {
  FrameLook look;
  const std::vector<testsupport::Sighted> things = testsupport::ReadableThings(app);
  Kiln::Rect area;
  for (const testsupport::Sighted& thing : things) {
    for (const testsupport::OwnPixel& p : thing.mPixels) {
      const Kiln::Rect one(p.mX, p.mY, 1, 1);
      area = area.mWidth == 0 ? one : testsupport::Union(area, one);
    }
  }
  const testsupport::PixelMask passing = Passing(app, area);
  for (const testsupport::Sighted& thing : things) {
    if (thing.mPixels.empty()) look.mUnseeable.push_back(thing.mName);
    look.mHidden.push_back({thing.mName, testsupport::Sight(frame, thing.mPixels, &passing)});
  }
  look.mWords = testsupport::WantedWords(testsupport::LevelRooms(app), frame);
  return look;
}

// No tip or window stands over the level, and no found thing of a hunt flies
// over its panel: the frame shows the level as it is laid out.
bool Open(Kiln::GameApp& app) {
  const testsupport::LevelRoomsView level(app);
  if (level.Tutorial().ActiveHint() != -1 || app.GetDialogCount() > 0 ||
      app.mWidgetManager->HasChild(app.mHintWnd.get())) {
    return false;
  }
  return level.PixelHunt() == nullptr || !level.PixelHunt()->IsObjectFlying();
}

class EveryLevelLayoutTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<int> {
 protected:
  int LevelNumber() const { return GetParam(); }

  // A fault of the same thing (or pair of things) is told only where it is first seen.
  void Fault(const std::string& what, const std::string& fault) {
    if (mFaults.insert(what).second) ADD_FAILURE() << "level " << LevelNumber() << ": " << fault;
  }
  void NotOver(const Box& top, const Box& under, const std::string& moment) {
    if (Overlap(top.mRect, under.mRect)) {
      Fault(top.mName + "|" + under.mName, Describe(top) + " covers " + Describe(under) + " (" + moment + ")");
    }
  }

  // What the level shows now, looked at in the drawn frame whenever the room
  // has changed and no tip or window stands over it.
  void Watch() {
    if (App().Door() == nullptr) return;
    const testsupport::LevelRoomsView level(App());
    const auto tables = level.Dining().Tables();
    const int ordered =
        static_cast<int>(std::count_if(tables.begin(), tables.end(), [](const auto& t) { return t->mOpenDishes > 0; }));
    mMostOrders = std::max(mMostOrders, ordered);
    if (ordered > 0 && !mFirstOrdersSaved) mFirstOrdersSaved = SaveFrame(Shot("first-orders"));
    const std::string room = RoomNow();
    if (room == mRoomLookedAt || level.Clock().Tick() < mNextLook || !Open(App())) return;
    mRoomLookedAt = room;
    mNextLook = level.Clock().Tick() + kLookGap;
    ++mLooks;
    const FrameLook look = LookAt(App(), PresentFrame());
    const std::string moment = " (tick " + std::to_string(level.Clock().Tick()) + ")";
    for (const std::string& fault : look.Faults()) Fault(fault.substr(0, fault.find(':')), fault + moment);
    for (const auto& seen : look.mHidden) {
      auto& most = mMostHidden[seen.mThing];
      if (seen.mSeen.Hidden() >= most.Hidden()) most = seen.mSeen;
    }
    for (const auto& word : look.mWords) {
      auto found = mWordShares.find(word.mWord);
      if (found == mWordShares.end() || word.Share() < found->second.Share()) mWordShares[word.mWord] = word;
    }
  }

  // Where everything of the room stands and what it shows: a frame is looked
  // at again only once this has changed.
  std::string RoomNow() {
    const testsupport::LevelRoomsView level(App());
    std::ostringstream out;
    for (const auto& table : level.Dining().Tables()) {
      out << static_cast<int>(table->mX) << ',' << static_cast<int>(table->mY) << ',' << table->mOpenDishes << ','
          << (table->mOrderTimer <= table->mThinkTime) << table->mShowHearts << ';';
      for (auto& chair : table->mChairs) out << (chair->mPerson != nullptr);
    }
    for (const auto& tray : level.Dining().Trays()) {
      if (!tray->IsMoving() && !tray->mOnField)
        out << static_cast<int>(tray->mX) << ',' << static_cast<int>(tray->mY) << ';';
    }
    const Kiln::PixelHunt* hunt = level.PixelHunt();
    if (hunt != nullptr && hunt->mPersonList != nullptr) {
      for (const auto& person : hunt->mPersonList->mPersons) {
        out << person->mSlot << ':' << person->mWanted.size() << ';';
      }
    }
    out << (level.Clock().Tick() >= level.Run().mIntroEndTick + 100)
        << (level.Purse().MoneyEarned() >= level.Data().mGoal);
    return out.str();
  }

  // The figures of the level: the most pixels each thing had hidden at one
  // look, and each wanted word's share of clear letter pixels at its worst.
  void RecordFigures() {
    std::ostringstream hidden;
    for (const auto& [thing, seen] : mMostHidden) {
      if (seen.Hidden() > 0) hidden << thing << ": " << seen.Hidden() << " of " << seen.mOwn << "; ";
    }
    RecordProperty("looks", mLooks);
    RecordProperty("most_hidden", hidden.str());
    std::ostringstream words;
    for (const auto& [word, contrast] : mWordShares) {
      words << word << ": " << contrast.mClear << " of " << contrast.mLetters << "; ";
    }
    RecordProperty("word_contrast", words.str());
  }

  // The things a tip speaks of, each to stay on the screen and out from under
  // the bubble: what it asks to click, and for the coffee the table it points
  // at with its guests.
  std::vector<Box> Subjects(int tip) {
    const testsupport::LevelRoomsView level(App());
    std::vector<Box> subjects;
    auto picture = [&](const char* name, Kiln::Image* image, int left, int top) {
      if (image != nullptr) subjects.push_back({name, Kiln::Rect(left, top, image->GetWidth(), image->GetHeight())});
    };
    auto cell = [&](const Kiln::FieldCell* c, const char* name) {
      if (c != nullptr && !c->mDying && !level.Stove().IsCellUnderTray(*c)) {
        subjects.push_back({name, Kiln::Rect(static_cast<int>(c->mX) - 25, static_cast<int>(c->mY) - 25, 50, 50)});
      }
    };
    switch (tip) {
      case 10: cell(level.Tutorial().FindBombCell(), "the bomb"); break;
      case 11: cell(level.Tutorial().FindCoinCell(), "the coin"); break;
      case 19: cell(level.Tutorial().FindLightningCell(), "the lightning"); break;
      case 13: picture("the coffee machine", Kiln::IMAGE_COFE_MAC, 555, 482); break;
      case 15:
      case 17: picture("the battery", Kiln::IMAGE_AKKUM, level.Run().mBatteryX, level.Run().mBatteryY); break;
      case 14: {
        const Kiln::GroupChair* table = level.Dining().TableAt(level.Tutorial().CoffeeHintTable());
        if (table == nullptr) break;
        subjects.push_back({"the table the coffee goes to",
                            Kiln::Rect(static_cast<int>(table->mX) - 20, static_cast<int>(table->mY) - 20, 40, 40)});
        for (auto& chair : table->mChairs) {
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
        if (const Kiln::PixelHunt* hunt = level.PixelHunt()) {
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
    const testsupport::LevelRoomsView level(App());
    const int tip = level.Tutorial().ActiveHint();
    if (tip < 0) return;
    // Looked at once it has faded in.
    RunUpdates(Kiln::HintWnd::kFadeTicks);
    if (level.Tutorial().ActiveHint() != tip) return;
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
      // The level stands still under a tip: words or a badge over its subject would stay there.
      if (level.Floating().ItemOver(subject.mRect)) {
        Fault(subject.mName + "floating", Describe(subject) + " lies under a floating item (" + moment + ")");
      }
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
    const testsupport::LevelRoomsView level(App());
    const auto everyTableOrdered = [&] {
      const auto tables = level.Dining().Tables();
      return tables.size() > 0 &&
             std::all_of(tables.begin(), tables.end(), [](const auto& t) { return t->mOpenDishes > 0; });
    };
    for (int waited = 0; waited < 4000; waited += 10) {
      if (level.Tutorial().ActiveHint() != -1) {
        CheckTip();
        if (level.Tutorial().ActiveHint() != -1) Key(Kiln::KEYCODE_ESCAPE);
      } else if (everyTableOrdered()) {
        break;
      }
      ASSERT_TRUE(Step(10));
    }
    SaveFrame(Shot(level.Data().mLevelType == Kiln::LEVEL_NORMAL ? "busy" : "under-way"));
    PlayFor(3000);
    mEachUpdate = nullptr;
    mFollowTip = nullptr;
    RecordFigures();
    // The room was busy at some moment: the rule saw more than one order at once,
    // and it looked at the frames.
    if (level.Data().mLevelType == Kiln::LEVEL_NORMAL && level.Dining().Tables().size() >= 3) {
      EXPECT_GE(mMostOrders, 2);
    }
    EXPECT_GT(mLooks, 0);
  }

  // A frame is looked at no sooner than this many ticks after the last.
  static constexpr int kLookGap = 25;

  std::set<std::string> mFaults;
  std::set<int> mTipShots;
  int mMostOrders = 0;
  bool mFirstOrdersSaved = false;
  std::string mRoomLookedAt;
  int mNextLook = 0;
  int mLooks = 0;
  std::map<std::string, testsupport::Sighting> mMostHidden;
  std::map<std::string, testsupport::WordContrast> mWordShares;
};

TEST_P(EveryLevelLayoutTest, WhatThePlayerReadsShowsAndTipsKeepTheirSubjectsInView) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "seventy levels of play are left to the plain build";
  PlayTheLevel();
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelLayoutTest, ::testing::Range(1, 71),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

// The rule's probe: it reads the drawn frame, not the layout, so a bubble the
// game draws where its table's layout does not put it is reported. The bubble
// of the front table of a full room is drawn 45 px lower (over its own
// number plate and hearts) and 45 px to the left (over a guest's face) by
// moving its offsets for one frame, with its trays laid out again in it; the
// things the rule looks for are the same in every frame.
class EveryLevelLayoutProbe : public testsupport::TestPlayer {
 protected:
  // The frame with the bubble of `table` drawn (dx, dy) away from its place.
  platform::CapturedFrame FrameWithBubbleMoved(Kiln::GroupChair& table, int dx, int dy) {
    const Kiln::TableOffset small = table.mBubbleOffset, big = table.mBigBubbleOffset;
    for (Kiln::TableOffset* offset : {&table.mBubbleOffset, &table.mBigBubbleOffset}) {
      offset->mDx -= dx;
      offset->mDy -= dy;
    }
    table.LayoutOrder();
    platform::CapturedFrame frame = PresentFrame();
    table.mBubbleOffset = small;
    table.mBigBubbleOffset = big;
    table.LayoutOrder();
    return frame;
  }
  // Level 29, a room of three tables, played without tips.
  bool StartWithoutTips() {
    if (!StartPreparedGame("Ann", 29)) return false;
    App().CurrentPlayer()->mHintsDisabled = true;
    return EnterLevelFromMap();
  }
  static bool Names(const std::vector<std::string>& faults, const std::string& thing) {
    return std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(thing) == 0; });
  }
};

TEST_F(EveryLevelLayoutProbe, ReportsABubbleDrawnOverHeartsOrAFace) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartWithoutTips());
  testsupport::LevelRooms level = Rooms();
  ASSERT_EQ(level.Dining().Tables().size(), 3u);
  Kiln::GroupChair& front = level.Dining().SetUpTable(0);
  ASSERT_TRUE(RunUntil([&] { return front.mOpenDishes > 0 && front.mShowHearts && Open(App()); }, 4000));
  const std::string number = std::to_string(front.mNumber);
  EXPECT_EQ(LookAt(App(), PresentFrame()).Faults(), std::vector<std::string>{});

  const platform::CapturedFrame lower = FrameWithBubbleMoved(front, 0, 45);
  const std::vector<std::string> underLower = LookAt(App(), lower).Faults();
  EXPECT_TRUE(Names(underLower, "the hearts of table " + number)) << testing::PrintToString(underLower);
  EXPECT_TRUE(Names(underLower, "the number plate of table " + number)) << testing::PrintToString(underLower);

  const platform::CapturedFrame left = FrameWithBubbleMoved(front, -45, 0);
  const std::vector<std::string> underLeft = LookAt(App(), left).Faults();
  EXPECT_TRUE(Names(underLeft, "the face of a guest at table " + number)) << testing::PrintToString(underLeft);

  // What the rule saw, for whoever looks into it.
  SaveFrame("layout/bubble-probe-lower", lower);
  SaveFrame("layout/bubble-probe-left", left);
}

// The rule reads the letters a player reads, not only the pictures under them:
// the clock drawn over the goal line, and a table's plate drawn again over its
// own number (the plate whole, the number gone), are both reported. Each is
// painted over the frame the game presented, as if the game had drawn it last.
TEST_F(EveryLevelLayoutProbe, ReportsTheGoalLineUnderTheClockAndACoveredPlateNumber) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartWithoutTips());
  testsupport::LevelRooms level = Rooms();
  Kiln::GroupChair& front = level.Dining().SetUpTable(0);
  const auto hudShown = [&] { return level.Clock().Tick() >= level.Run().mIntroEndTick + 100; };
  ASSERT_TRUE(RunUntil([&] { return front.mOpenDishes > 0 && hudShown() && Open(App()); }, 4000));
  const std::string number = std::to_string(front.mNumber);
  const std::string goalLine = "the goal line", plateNumber = "the number on the plate of table " + number;

  const platform::CapturedFrame frame = PresentFrame();
  const FrameLook look = LookAt(App(), frame);
  EXPECT_EQ(look.Faults(), std::vector<std::string>{});
  for (const std::string& thing : {goalLine, plateNumber}) {
    const auto seen = std::find_if(look.mHidden.begin(), look.mHidden.end(),
                                   [&](const FrameLook::Hidden& h) { return h.mThing == thing; });
    ASSERT_NE(seen, look.mHidden.end()) << thing << " is not looked for";
    EXPECT_GT(seen->mSeen.mOwn, 20) << thing << " is looked for by too few pixels";
  }

  const std::optional<Box> goal = testsupport::GoalLine(App());
  ASSERT_TRUE(goal.has_value());
  const Kiln::Rect clock = testsupport::Clock(App()).mRect;
  const platform::CapturedFrame underClock = testsupport::PaintedOver(frame, [&](Kiln::Graphics& g) {
    g.Translate(goal->mRect.mX + goal->mRect.mWidth / 2 - clock.mX - clock.mWidth / 2,
                goal->mRect.mY + goal->mRect.mHeight / 2 - clock.mY - clock.mHeight / 2);
    level.Clock().DrawClock(&g);
  });
  const std::vector<std::string> goalFaults = LookAt(App(), underClock).Faults();
  EXPECT_TRUE(Names(goalFaults, goalLine)) << testing::PrintToString(goalFaults);

  const std::optional<testsupport::PlatePlace> plate = testsupport::PlateAt(level, front);
  ASSERT_TRUE(plate.has_value());
  const platform::CapturedFrame numberCovered =
      testsupport::PaintedOver(frame, [&](Kiln::Graphics& g) { plate->DrawPlate(g); });
  const std::vector<std::string> plateFaults = LookAt(App(), numberCovered).Faults();
  EXPECT_TRUE(Names(plateFaults, plateNumber)) << testing::PrintToString(plateFaults);

  SaveFrame("layout/goal-under-clock-probe", underClock);
  SaveFrame("layout/plate-number-covered-probe", numberCovered);
}

// Under a tip the level stands still, and so does whatever floated over the
// room when the tip came: a bill rising over its table's plate, a heart
// falling from its row, a badge beside the Menu button would stand over what
// the player reads for as long as the tip stays. Levels 3 and 10 are played
// without tips until something floats over a plate, a row of hearts or the
// Menu button with the stove at rest and the hands empty; a bomb put on the
// stove then brings its tip at once, and the frame under the tip must show
// every plate, heart, face and button whole. Once the tip goes, what floated
// shows again.
class TipHeldLevelTest : public testsupport::TestPlayer, public ::testing::WithParamInterface<int> {
 protected:
  // What a player reads under the tip, looked at in the frame: only the
  // pointer and the tip's own bubble may lie over it.
  std::vector<std::string> FaultsUnderTip(const platform::CapturedFrame& frame) {
    testsupport::PixelMask ignored(testsupport::kScreenW, testsupport::kScreenH);
    constexpr int kPointer = 52;
    ignored.Add(Kiln::Rect(App().mMouseX - kPointer / 2, App().mMouseY - kPointer / 2, kPointer, kPointer));
    ignored.Add(testsupport::TipBox(App()).mRect);
    FrameLook look;
    for (const testsupport::Sighted& thing : testsupport::ReadableThings(App(), true)) {
      if (thing.mPixels.empty()) look.mUnseeable.push_back(thing.mName);
      look.mHidden.push_back({thing.mName, testsupport::Sight(frame, thing.mPixels, &ignored)});
    }
    return look.Faults();
  }

  // The places a player reads that something floating lies over now, named.
  std::vector<std::string> FloatedOver() {
    const testsupport::LevelRoomsView level(App());
    std::vector<std::string> over;
    const auto check = [&](const std::string& name, const Kiln::Rect& area) {
      if (level.Floating().ItemOver(area)) over.push_back(name);
    };
    for (const auto& table : level.Dining().Tables()) {
      if (table->mCycling && !testsupport::StandsEating(*table)) continue;
      const std::string number = std::to_string(table->mNumber);
      if (const auto plate = testsupport::PlateAt(level, *table)) check("the plate of table " + number, plate->mArea);
      if (const auto hearts = testsupport::HeartsArea(*table)) check("the hearts of table " + number, *hearts);
    }
    const Kiln::ButtonWidget& menu = *App().mBoardInterface->mPauseButton;
    if (menu.mVisible) check("the Menu button", Kiln::Rect(menu.mX, menu.mY, menu.mWidth, menu.mHeight));
    return over;
  }

  // A bomb on the first cell, in the order the bomb tip looks, that the tip
  // can point at now: on no dish and under nothing floating. False when the
  // first bomb already there cannot be pointed at.
  bool PutBombForTip() {
    testsupport::LevelRooms level = Rooms();
    Kiln::Stove& stove = level.Stove();
    for (int column = 0; column < stove.GridWidth(); ++column) {
      for (int row = 0; row < stove.CellsInColumn(column); ++row) {
        Kiln::FieldCell* cell = stove.CellAt(column, row);
        if (cell == nullptr || cell->mDying) continue;
        const int half = level.Run().mCellSize / 2 + 1;
        const Kiln::Rect box(static_cast<int>(cell->mX) - half, static_cast<int>(cell->mY) - half, 2 * half, 2 * half);
        const bool clear = !stove.IsCellUnderTray(*cell) && !level.Floating().ItemOver(box);
        if (cell->mBomb > 0) return clear;
        if (clear && !cell->IsInert()) {
          cell->TurnIntoBomb();
          return true;
        }
      }
    }
    return false;
  }

  static constexpr int kBombTip = 10;
};

TEST_P(TipHeldLevelTest, NothingFloatingStandsOverWhatThePlayerReadsWhileATipStands) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  const int levelNumber = GetParam();
  ASSERT_TRUE(StartPreparedGame("Ann", levelNumber));
  Kiln::PlayerProfile& player = *App().CurrentPlayer();
  player.mHintsDisabled = false;
  player.mHintShown.fill(1);
  // Every frame drawn until the level is under way, as the program draws
  // them: the Menu button slides in.
  DrawEveryFrame(true);
  ASSERT_TRUE(EnterLevelFromMap());
  const testsupport::LevelRoomsView level(App());
  ASSERT_TRUE(RunUntil([&] { return level.Clock().Tick() > level.Run().mIntroEndTick; }, 1000));
  DrawEveryFrame(false);
  ASSERT_TRUE(testsupport::MenuButtonSight(App()).has_value()) << "the Menu button is not on the screen";

  std::vector<std::string> over;
  bool armed = false;
  mEachUpdate = [&] {
    if (level.Tutorial().ActiveHint() != -1) return;
    if (armed) {
      // The tip did not come after all: wait for another moment.
      player.mHintShown[kBombTip] = 1;
      armed = false;
    }
    if (!level.Stove().IsFieldAtRest() || level.Dining().Carried() != nullptr || level.Devices().CarryingCoffee()) {
      return;
    }
    over = FloatedOver();
    if (over.empty() || !PutBombForTip()) return;
    player.mHintShown[kBombTip] = 0;
    armed = true;
  };
  PlayFor(20000, [&] { return level.Tutorial().ActiveHint() != -1; });
  mEachUpdate = nullptr;
  ASSERT_EQ(level.Tutorial().ActiveHint(), kBombTip) << "no moment with something floating over what the player reads";
  RunUpdates(Kiln::HintWnd::kFadeTicks);
  ASSERT_EQ(level.Tutorial().ActiveHint(), kBombTip);

  const platform::CapturedFrame underTip = PresentFrame();
  EXPECT_EQ(FaultsUnderTip(underTip), std::vector<std::string>{})
      << "something floating was over " << testing::PrintToString(over);
  SaveFrame(std::string("tips/level-") + (levelNumber < 10 ? "0" : "") + std::to_string(levelNumber), underTip);

  // Once the tip goes, what floats shows again where it is.
  Key(Kiln::KEYCODE_ESCAPE);
  ASSERT_EQ(level.Tutorial().ActiveHint(), -1);
  ASSERT_FALSE(level.Floating().FloatingItems().empty());
  const platform::CapturedFrame after = PresentFrame();
  testsupport::LevelRooms rooms = Rooms();
  const std::vector<testsupport::OwnPixel> floating =
      testsupport::DrawnAlone(Kiln::Rect(0, 0, testsupport::kScreenW, testsupport::kScreenH), [&](Kiln::Graphics& g) {
        rooms.Floating().DrawFloatingItems(&g, false);
        rooms.Floating().DrawFloatingItems(&g, true);
      });
  EXPECT_GT(testsupport::Sight(after, floating, nullptr).mShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, TipHeldLevelTest, ::testing::Values(3, 10),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace

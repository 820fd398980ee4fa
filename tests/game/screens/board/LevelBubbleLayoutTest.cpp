// The bubbles and labels a level shows while it is played, on the real game:
// each tutorial tip (the time-up one included) lies with its arrow inside the
// screen and off the level's signs, and the words of a cascade stay on the stove
// whose run they answer, wherever on the stove the run was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LevelBoxes.h"
#include "game/comics/Comics.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelDoor.h"
#include "game/level/dining/DishTray.h"
#include "game/level/dining/LevelTables.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/board/HintWnd.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "platform/Window.h"
#include "support/LayoutBoxes.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::Box;
using testsupport::Describe;
using testsupport::Inside;
using testsupport::OpaqueBox;

class LevelBubbleLayoutTest : public testsupport::TestPlayer {
 protected:
  // The bubble with its arrow, in screen coordinates.
  Box HintBox() { return testsupport::TipBox(App()); }

  // Where a floating text's letters are drawn: centred on its point, the
  // base line half the font's height above it.
  static Kiln::Rect TextBox(const Kiln::FloatingItem& item) {
    Kiln::Font& font = *item.mFont;
    const int width = font.StringWidth(item.mText);
    const int baseline = static_cast<int>(item.mY - static_cast<float>(font.GetHeight() / 2));
    return Kiln::Rect(static_cast<int>(item.mX - static_cast<float>(width / 2)), baseline - font.GetAscent(), width,
                      font.GetHeight());
  }

  // The restaurant's name board hanging in the dining room, when the room's
  // scene has one.
  std::optional<Box> NameBoard() {
    const Kiln::Comics* room = testsupport::LevelRoomsView(App()).Comics();
    const Kiln::ComicsImage* board = room != nullptr ? room->FindImage("name") : nullptr;
    if (board == nullptr || board->mImage == nullptr) return std::nullopt;
    return Box{"the restaurant's name board",
               OpaqueBox(board->mImage, static_cast<int>(board->mX), static_cast<int>(board->mY))};
  }

  // The stove's cells on the screen.
  Kiln::Rect Stove() {
    const testsupport::LevelRoomsView level(App());
    const int cell = level.Run().mCellSize;
    return Kiln::Rect(level.Stove().FieldX(), level.Data().mFieldY, level.Stove().Columns() * cell,
                      level.Run().mRows * cell);
  }

  // The words of a cascade: its cry and the money line under it.
  bool CascadeWords(const Kiln::FloatingItem& item) {
    return item.mHasText && item.mFont == Kiln::FONT_BUTTON_SMALL &&
           (item.mText == App().GetText(55) || item.mText.rfind(App().GetText(61), 0) == 0);
  }

  // Checks what the level shows now; each fault is told once.
  void Watch() {
    if (App().Door() == nullptr) return;
    const testsupport::LevelRoomsView level(App());
    if (App().mWidgetManager->HasChild(App().mHintWnd.get()) && level.Tutorial().ActiveHint() >= 0) {
      const Box tip = HintBox();
      mTipsSeen.insert(level.Tutorial().ActiveHint());
      if (!Inside(tip.mRect)) Fault(tip.mName, Describe(tip) + " leaves the screen");
      // The turning tip points at the dish in the player's hand and goes where
      // the hand goes, over the dining room's board too; the others stand still.
      constexpr int kTurnTip = 20;
      const std::optional<Box> board = NameBoard();
      if (board && level.Tutorial().ActiveHint() != kTurnTip && testsupport::Overlap(tip.mRect, board->mRect)) {
        Fault(tip.mName + " on the board", Describe(tip) + " covers " + Describe(*board));
      }
    }
    for (const auto& item : level.Floating().FloatingItems()) {
      if (item->mDead || item->mDelay > 0 || item->mAlpha == 0 || !item->mHasText || item->mFont == nullptr) continue;
      const Box text{"text \"" + item->mText + "\"", TextBox(*item)};
      if (!Inside(text.mRect)) {
        Fault(std::to_string(reinterpret_cast<uintptr_t>(item)) + "screen", Describe(text) + " leaves the screen");
      }
      if (!CascadeWords(*item)) continue;
      ++mCascadeWordsSeen;
      // One picture of a cascade's words in full view, a run at the stove's foot if there is one.
      const bool low = item->mY > static_cast<float>(Stove().mY + Stove().mHeight - 2 * level.Run().mCellSize);
      if (item->mAlpha == 255 && (low || !mComboSaved)) {
        if (low && !mLowComboSaved) mLowComboSaved = mComboSaved = SaveFrame("layout/combo");
        if (!mComboSaved) mComboSaved = SaveFrame("layout/combo");
      }
      const Box words{"cascade words \"" + item->mText + "\"", TextBox(*item)};
      if (!Inside(words.mRect, Stove())) {
        Fault(std::to_string(reinterpret_cast<uintptr_t>(item)),
              Describe(words) + " leave the stove " + Describe(Stove()));
      }
    }
  }
  // A fault of the same tip or text is told only where it is first seen.
  void Fault(const std::string& what, const std::string& fault) {
    if (mFaults.insert(what).second) ADD_FAILURE() << fault;
  }

  std::set<std::string> mFaults;
  std::set<int> mTipsSeen;
  int mCascadeWordsSeen = 0;
  bool mComboSaved = false, mLowComboSaved = false;
};

// ---- every tip can be done as it says -----------------------------------------------------------

// How the player stands when a tip comes up: hands empty; a dish just taken
// with Space or with the mouse; a dish put down the moment it could be, so
// that the tips held back while it was carried come right after it.
enum class Way { kIdle, kSpace, kMouse, kPlaced };

std::string WayName(Way way) {
  switch (way) {
    case Way::kIdle: return "idle";
    case Way::kSpace: return "space";
    case Way::kMouse: return "mouse";
    case Way::kPlaced: return "placed";
  }
  return "?";
}

// What a tip asks for, and the words that must say so.
enum class Act {
  kCloseButton,  // nothing to do but read: its close button puts it away
  kClickSubject,
  kPlaceCarried,  // put the carried dish down on lit burners
  kTurnCarried,   // turn the carried dish with the right button (the wheel with the mouse way)
};

struct TipRule {
  Act mAct;
  std::vector<std::string> mWords;  // each appears in the tip's text, in any case
};

const std::map<int, TipRule>& TipRules() {
  static const std::map<int, TipRule> rules = {
      {0, {Act::kClickSubject, {"click", "vegetable"}}},
      {1, {Act::kClickSubject, {"click", "neighbour"}}},
      {2, {Act::kClickSubject, {"click", "tray", "bubble"}}},
      {3, {Act::kPlaceCarried, {"dish", "lit burners"}}},
      {6, {Act::kCloseButton, {}}},
      {10, {Act::kClickSubject, {"bomb", "click"}}},
      {11, {Act::kClickSubject, {"coin", "click"}}},
      {13, {Act::kClickSubject, {"coffee", "click", "machine"}}},
      {14, {Act::kClickSubject, {"coffee", "table"}}},
      {15, {Act::kClickSubject, {"battery", "click"}}},
      {16, {Act::kCloseButton, {}}},
      {17, {Act::kCloseButton, {}}},
      {19, {Act::kCloseButton, {}}},
      {20, {Act::kTurnCarried, {"turn", "right mouse button", "wheel"}}},
      {22, {Act::kCloseButton, {}}},
      {23, {Act::kCloseButton, {}}},
      {24, {Act::kCloseButton, {}}},
      {25, {Act::kClickSubject, {"hint button"}}},
      {29, {Act::kCloseButton, {}}},
      {31, {Act::kCloseButton, {}}},
      {36, {Act::kClickSubject, {"click", "dish", "placed", "take it back"}}},
  };
  return rules;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

class TipActionRule : public LevelBubbleLayoutTest {
 protected:
  // The thing a tip's click is for, on the screen.
  std::optional<Box> Subject(int tip) {
    const testsupport::LevelRoomsView level(App());
    const Kiln::DiningRoom& dining = level.Dining();
    const Kiln::Tutorial& tutorial = level.Tutorial();
    auto cell = [&](const Kiln::FieldCell* c, const char* name) -> std::optional<Box> {
      if (c == nullptr || c->mDying || level.Stove().IsCellUnderTray(*c)) return std::nullopt;
      return Box{name, Kiln::Rect(static_cast<int>(c->mX) - 25, static_cast<int>(c->mY) - 25, 50, 50)};
    };
    auto picture = [](const char* name, Kiln::Image* image, int left, int top) -> std::optional<Box> {
      if (image == nullptr) return std::nullopt;
      return Box{name, Kiln::Rect(left, top, image->GetWidth(), image->GetHeight())};
    };
    switch (tip) {
      case 0: return cell(level.Stove().CellAt(4, 3), "the vegetable to pick up");
      case 1: return cell(level.Stove().CellAt(4, 4), "the neighbour to swap with");
      case 2: {
        if (dining.Trays().empty()) return std::nullopt;
        const Kiln::DishTray& tray = *dining.Trays().front();
        const int w = Kiln::IMAGE_TRAY_DISH->GetWidth(), h = Kiln::IMAGE_TRAY_DISH->GetHeight();
        return Box{"the tray in the bubble",
                   Kiln::Rect(static_cast<int>(tray.mX) - w / 2, static_cast<int>(tray.mY) - h / 2, w, h)};
      }
      case 10: return cell(tutorial.FindBombCell(), "the bomb");
      case 11: return cell(tutorial.FindCoinCell(), "the coin");
      case 13: return picture("the coffee machine", Kiln::IMAGE_COFE_MAC, 555, 482);
      case 14: {
        const Kiln::GroupChair* table = dining.TableAt(tutorial.CoffeeHintTable());
        if (table == nullptr) return std::nullopt;
        return Box{"the table", Kiln::Rect(static_cast<int>(table->mX) - 20, static_cast<int>(table->mY) - 20, 40, 40)};
      }
      case 15: return picture("the battery", Kiln::IMAGE_AKKUM, level.Run().mBatteryX, level.Run().mBatteryY);
      case 25: return picture("the hint button", Kiln::IMAGE_BUTTON_HINT_ACTIVE, 710, -1);
      case 36: {
        const Kiln::DishTray* tray = tutorial.HintTray();
        if (tray == nullptr || !tray->mOnField || tray->mCells.empty()) return std::nullopt;
        const auto [column, row] = tray->mCells.front();
        const int size = level.Run().mCellSize;
        return Box{"the dish placed", Kiln::Rect(level.Stove().CellCentreX(column) - size / 2,
                                                 level.Stove().CellCentreY(row) - size / 2, size, size)};
      }
      default: return std::nullopt;
    }
  }

  // Whether the thing a tip's click is for is on its way elsewhere: the level
  // stands still under the tip, but once the tip is put away it goes on, and
  // a click where the tip pointed finds an empty place.
  bool SubjectOnItsWay(int tip) {
    const testsupport::LevelRoomsView level(App());
    const Kiln::DiningRoom& dining = level.Dining();
    const Kiln::Tutorial& tutorial = level.Tutorial();
    auto cellMoving = [](const Kiln::FieldCell* c) { return c != nullptr && !c->mAtRest; };
    auto tableMoving = [&](const Kiln::GroupChair* table) { return table != nullptr && !dining.TableStaysPut(*table); };
    // A tray in its bubble goes where its table goes.
    auto trayMoving = [&](const Kiln::DishTray* tray) {
      return tray != nullptr && (tray->IsMoving() || (!tray->mOnField && tableMoving(dining.FindTableOfTray(tray))));
    };
    switch (tip) {
      case 0: return cellMoving(level.Stove().CellAt(4, 3));
      case 1: return cellMoving(level.Stove().CellAt(4, 4));
      case 2: return !dining.Trays().empty() && trayMoving(dining.Trays().front());
      case 10: return cellMoving(tutorial.FindBombCell());
      case 11: return cellMoving(tutorial.FindCoinCell());
      case 14: return tableMoving(dining.TableAt(tutorial.CoffeeHintTable()));
      case 36: return trayMoving(tutorial.HintTray());
      default: return false;  // the machine, the battery and the hunt's button stay where they are
    }
  }

  // Before the tip's own action: a dish taken as the way has it.
  void TakeADish() {
    const Kiln::DiningRoom& dining = testsupport::LevelRoomsView(App()).Dining();
    if (dining.Carried() != nullptr) return;
    if (mWay == Way::kSpace) {
      Key(Kiln::KEYCODE_SPACE);
    } else if (mWay == Way::kMouse) {
      for (const auto& tray : dining.Trays()) {
        if (tray->mOnField || tray->mCooked || tray->IsMoving()) continue;
        const int x = static_cast<int>(tray->mX), y = static_cast<int>(tray->mY);
        MoveMouse(x, y);
        RunUpdates(1);
        Click(x, y);
        break;
      }
    }
    RunUpdates(2);
  }

  // One tip: read, checked, and done as its words say.
  void Follow() {
    const testsupport::LevelRoomsView level(App());
    const Kiln::DiningRoom& dining = level.Dining();
    const int tip = level.Tutorial().ActiveHint();
    const int at = App().ProfileLevel();
    const std::string where = WayName(mWay) + ", level " + std::to_string(at) + ", tip " + std::to_string(tip);
    mTipsSeen.insert(tip);
    const auto rule = TipRules().find(tip);
    if (rule == TipRules().end()) {
      Fault(where, where + " \"" + App().mHintWnd->mText + "\" has no rule of what it asks");
      return;
    }
    TakeADish();
    if (level.Tutorial().ActiveHint() != tip) {
      // Taking the dish is the first tip's very action, and a tip that only
      // asks to be read may lie over the dish and close on its click.
      if (tip != 2 && rule->second.mAct != Act::kCloseButton) {
        Fault(where + " taken", where + ": taking a dish ended the tip");
      }
      return;
    }
    const std::string text = Lower(App().mHintWnd->mText);
    for (const std::string& word : rule->second.mWords) {
      if (text.find(word) == std::string::npos) {
        Fault(where + word, where + " \"" + App().mHintWnd->mText + "\" does not say \"" + word + "\"");
      }
    }
    const Kiln::HintWnd& bubble = *App().mHintWnd;
    const Kiln::Rect body(bubble.mX, bubble.mY, bubble.mWidth, bubble.mHeight);
    std::optional<std::pair<int, int>> at2;  // where the action clicks
    int button = Kiln::CLICK_LEFT;
    switch (rule->second.mAct) {
      case Act::kCloseButton:
        if (!bubble.mCloseButton->mVisible) {
          Fault(where + "close", where + " waits for no action and has no close button");
          return;
        }
        at2 = {bubble.mX + bubble.mCloseButton->mX + bubble.mCloseButton->mWidth / 2,
               bubble.mY + bubble.mCloseButton->mY + bubble.mCloseButton->mHeight / 2};
        break;
      case Act::kClickSubject: {
        const std::optional<Box> subject = Subject(tip);
        if (!subject) {
          Fault(where + "subject", where + " \"" + bubble.mText + "\": what it asks to click is not on the screen");
          return;
        }
        if (!Inside(subject->mRect)) Fault(where + "off", where + ": " + Describe(*subject) + " leaves the screen");
        if (SubjectOnItsWay(tip)) {
          Fault(where + "moving", where + ": " + Describe(*subject) + " is on its way elsewhere, away from the tip");
        }
        if (testsupport::Overlap(subject->mRect, body)) {
          Fault(where + "covered", where + ": the bubble " + Describe(body) + " covers " + Describe(*subject));
        }
        at2 = {subject->mRect.mX + subject->mRect.mWidth / 2, subject->mRect.mY + subject->mRect.mHeight / 2};
        break;
      }
      case Act::kPlaceCarried:
        if (dining.Carried() != nullptr) at2 = FindPlace(dining.Carried()->mDishType);
        if (!at2) {
          Fault(where + "place", where + ": no lit burners fit the carried dish");
          return;
        }
        break;
      case Act::kTurnCarried:
        if (dining.Carried() == nullptr) {
          Fault(where + "turn", where + ": no dish is carried to turn");
          return;
        }
        if (mWay == Way::kMouse) {
          Wheel(platform::kWheelNotch);
          RunUpdates(2);
        } else {
          at2 = {static_cast<int>(dining.Carried()->mFieldX), static_cast<int>(dining.Carried()->mFieldY)};
          button = Kiln::CLICK_RIGHT;
        }
        break;
    }
    if (mShots.insert(tip).second) SaveFrame("tips/rule-" + WayName(mWay) + "-" + std::to_string(tip));
    if (at2) {
      // Onto the subject from a step beside it, as a hand on the mouse would.
      MoveMouse(at2->first + 4, at2->second + 4);
      RunUpdates(1);
      MoveMouse(at2->first, at2->second);
      RunUpdates(2);
      Click(at2->first, at2->second, button);
      RunUpdates(2);
    }
    if (level.Tutorial().ActiveHint() == tip)
      Fault(where + "ends", where + " \"" + bubble.mText + "\" did not end on what it asks");
  }

  // A dish that fits lit burners is put down at once, tips or not.
  void PlaceAtOnce() {
    if (mPlacing || App().Door() == nullptr || !OnScreen(App().mBoardInterface.get())) return;
    const testsupport::LevelRoomsView level(App());
    // Whether the level has stopped taking input is the level's own, read at its door.
    if (level.Data().mLevelType != Kiln::LEVEL_NORMAL || level.Tutorial().ActiveHint() != -1 ||
        level.Dining().Carried() != nullptr || level.Clock().Tick() < level.Run().mIntroEndTick ||
        App().Door()->View().mStopped || WaitingTray() == nullptr) {
      return;
    }
    mPlacing = true;
    PlaceWaitingTray();
    mPlacing = false;
  }

  void PlayTheFirstTenLevels(Way way) {
    mWay = way;
    ASSERT_TRUE(StartNewGame("Ann"));
    // The map's shop tips have their own rule.
    for (int tip = 30; tip <= 35; ++tip) App().CurrentPlayer()->mHintShown[static_cast<size_t>(tip)] = 1;
    mFollowTip = [this] { Follow(); };
    if (way == Way::kPlaced) mEachUpdate = [this] { PlaceAtOnce(); };
    for (int level = 1; level <= 10; ++level) {
      ASSERT_TRUE(EnterLevelFromMap()) << "level " << level;
      const testsupport::LevelOutcome day = PlayLevelToEnd(60000);
      ASSERT_TRUE(day.mWon) << WayName(way) << ", level " << level;
      ASSERT_TRUE(LeaveResultWindow()) << "after level " << level;
    }
    // The tips of taking a dish, of the field's items and of the dish taken back all came.
    std::string seen;
    for (int tip : mTipsSeen) seen += " " + std::to_string(tip);
    for (int tip : {2, 3, 10, 11, 36}) {
      EXPECT_TRUE(mTipsSeen.count(tip)) << WayName(way) << ": tip " << tip << " never came; seen:" << seen;
    }
  }

  Way mWay = Way::kIdle;
  bool mPlacing = false;
  std::set<int> mShots;
};

// Over the first ten levels, with the tutorial on, every tip that comes is done
// the way its words say: it ends, what it asks to click is on the screen, not
// under the bubble and not on its way elsewhere, and the words name what the
// tip waits for.
TEST_F(TipActionRule, EveryTipEndsOnWhatItsWordsAskWithEmptyHands) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "ten levels of play are left to the plain build";
  PlayTheFirstTenLevels(Way::kIdle);
}

TEST_F(TipActionRule, EveryTipEndsOnWhatItsWordsAskAfterSpaceTookADish) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "ten levels of play are left to the plain build";
  PlayTheFirstTenLevels(Way::kSpace);
}

TEST_F(TipActionRule, EveryTipEndsOnWhatItsWordsAskAfterAClickOnADish) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "ten levels of play are left to the plain build";
  PlayTheFirstTenLevels(Way::kMouse);
}

TEST_F(TipActionRule, EveryTipEndsOnWhatItsWordsAskRightAfterADishWasPlaced) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "ten levels of play are left to the plain build";
  PlayTheFirstTenLevels(Way::kPlaced);
}

// A new player's first level with the tutorial on, played to its end: every
// tip, the one telling that the time is up among them.
TEST_F(LevelBubbleLayoutTest, EveryTipOfTheFirstLevelLiesInsideTheScreen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartNewGame("Ann"));
  ASSERT_TRUE(EnterLevelFromMap());
  constexpr int kTimeUpTip = 22;
  bool timeUpSaved = false;
  mEachUpdate = [&] {
    Watch();
    if (!timeUpSaved && testsupport::LevelRoomsView(App()).Tutorial().ActiveHint() == kTimeUpTip &&
        App().mHintWnd->mFadeTick >= 0) {
      timeUpSaved = true;
      // Looked at once the bubble has faded in.
      RunUpdates(Kiln::HintWnd::kFadeTicks);
      SaveFrame("layout/time-up");
    }
  };
  const testsupport::LevelOutcome day = PlayLevelToEnd(60000);
  mEachUpdate = nullptr;
  ASSERT_TRUE(day.mEnded);
  EXPECT_TRUE(mTipsSeen.count(kTimeUpTip)) << "the level ended without telling the time was up";
  EXPECT_GT(mCascadeWordsSeen, 0);
}

// The levels after it, played in a row with the tutorial on: the tips of the
// dish turned, the field's coins, bombs and lightning, the coffee machine and
// the battery, the mini-games, each where it first comes up.
TEST_F(LevelBubbleLayoutTest, EveryTipOfTheNextLevelsLiesInsideTheScreen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "nine whole levels belong to the plain build";
  constexpr int kFirst = 2, kLast = 10;
  ASSERT_TRUE(StartPreparedGame("Ann", kFirst));
  App().CurrentPlayer()->mHintsDisabled = false;
  for (int level = kFirst; level <= kLast; ++level) {
    ASSERT_TRUE(EnterLevelFromMap()) << "level " << level;
    mEachUpdate = [this] { Watch(); };
    const testsupport::LevelOutcome day = PlayLevelToEnd(60000);
    mEachUpdate = nullptr;
    ASSERT_TRUE(day.mWon) << "level " << level;
    ASSERT_TRUE(LeaveResultWindow()) << "after level " << level;
  }
  std::string seen;
  for (int tip : mTipsSeen) seen += " " + std::to_string(tip);
  EXPECT_GE(mTipsSeen.size(), 5u) << "the levels taught less than they should:" << seen;
}

}  // namespace

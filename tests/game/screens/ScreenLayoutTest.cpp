// A tour of every screen and dialog a new player meets, on the real game:
// each stop is laid out inside the 800 x 600 screen with no two siblings on
// top of one another (save the overlaps the design wants, listed here), and
// is saved to the gallery, with a contact sheet of all of them at the end.
// Then the rule that no screen ever waits on something it does not draw: every
// tip of the map's restaurant view over the first ten levels points at its
// drawn subject, and a click there ends it; every tip and shop met on the way
// is saved to the gallery (tips/).
//
// Sections: boxes and their faults; the tour's fixture; the tour; the tip rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/comics/Comics.h"
#include "game/data/DishTypes.h"
#include "game/data/ResourceBindings.h"
#include "game/level/dining/DishTray.h"
#include "game/program/GameApp.h"
#include "game/screens/board/BoardInterface.h"
#include "game/screens/map/MapTips.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/shops/UpgradeWnd.h"
#include "game/screens/title/ContinueGameWnd.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/title/TitleWnd.h"
#include "game/screens/windows/ChPlayerDialog.h"
#include "game/screens/windows/HighscoresWnd.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "support/LayoutBoxes.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/InputCodes.h"
#include "widgets/WidgetManager.h"

namespace {

using testsupport::Box;
using testsupport::Describe;
using testsupport::Inside;
using testsupport::kScreenH;
using testsupport::kScreenW;
using testsupport::OpaqueBox;
using testsupport::Overlap;
using testsupport::TallestEmptyBand;

std::string WidgetName(const Kiln::Widget& widget) {
  std::string name = typeid(widget).name();
  if (const auto* button = dynamic_cast<const Kiln::ButtonWidget*>(&widget)) {
    name = "button " + std::to_string(button->mId) + " \"" + button->mLabel + "\"";
  }
  return name;
}

// Every visible child of the container, in screen coordinates; the children's
// children are checked as their own group.
void CollectGroups(const Kiln::WidgetContainer& container, int left, int top, std::vector<std::vector<Box>>* groups) {
  std::vector<Box> group;
  for (const Kiln::Widget* child : container.mChildren) {
    if (!child->mVisible || child->mWidth <= 0 || child->mHeight <= 0) continue;
    const int x = left + child->mX, y = top + child->mY;
    group.push_back({WidgetName(*child), Kiln::Rect(x, y, child->mWidth, child->mHeight)});
    CollectGroups(*child, x, y, groups);
  }
  if (!group.empty()) groups->push_back(group);
}

// A pair of siblings the design lays over each other, by the start of their names.
struct IntendedOverlap {
  const char* mA;
  const char* mB;
};

bool Intended(const Box& a, const Box& b, const std::vector<IntendedOverlap>& intended) {
  auto starts = [](const Box& box, const char* prefix) { return box.mName.rfind(prefix, 0) == 0; };
  return std::any_of(intended.begin(), intended.end(), [&](const IntendedOverlap& o) {
    return (starts(a, o.mA) && starts(b, o.mB)) || (starts(a, o.mB) && starts(b, o.mA));
  });
}

// Faults of one group: boxes leaving the screen, siblings overlapping.
std::vector<std::string> LayoutFaults(const std::vector<Box>& group, const std::vector<IntendedOverlap>& intended) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < group.size(); ++i) {
    if (!Inside(group[i].mRect)) faults.push_back(Describe(group[i]) + " leaves the screen");
    for (size_t j = i + 1; j < group.size(); ++j) {
      if (Overlap(group[i].mRect, group[j].mRect) && !Intended(group[i], group[j], intended)) {
        faults.push_back(Describe(group[i]) + " overlaps " + Describe(group[j]));
      }
    }
  }
  return faults;
}

// The visible children of a window, in screen coordinates.
std::vector<Box> ChildBoxes(const Kiln::Widget& window) {
  std::vector<Box> boxes;
  for (const Kiln::Widget* child : window.mChildren) {
    if (!child->mVisible || child->mWidth <= 0 || child->mHeight <= 0) continue;
    boxes.push_back(
        {WidgetName(*child), Kiln::Rect(window.mX + child->mX, window.mY + child->mY, child->mWidth, child->mHeight)});
  }
  return boxes;
}

// A paper-scroll window's controls with its two rollers as drawn: a control
// lying on a roller is a fault like two overlapping buttons.
std::vector<Box> ScrollWindowBoxes(const Kiln::Widget& window, const Kiln::PaperScroll& scroll) {
  std::vector<Box> boxes = ChildBoxes(window);
  boxes.push_back({"top roller", OpaqueBox(Kiln::IMAGE_W_WND_SCROLL_TOP, window.mX, window.mY + scroll.mTopY)});
  Kiln::Image* bottom = Kiln::IMAGE_W_WND_SCROLL_BOTTOM;
  const int bottomX = (window.mWidth - (bottom != nullptr ? bottom->GetWidth() : 0)) / 2;
  boxes.push_back({"bottom roller", OpaqueBox(bottom, window.mX + bottomX, window.mY + scroll.mBottomY)});
  return boxes;
}

class ScreenLayoutTest : public testsupport::TestPlayer {
 protected:
  // Checks the widgets on screen now (dialogs over the screens included) and
  // the screen's own drawn areas, then saves the frame under the stop's name.
  void Stop(const std::string& name, const std::vector<Box>& drawn = {},
            const std::vector<IntendedOverlap>& intended = {}) {
    std::vector<std::vector<Box>> groups;
    CollectGroups(*App().mWidgetManager, 0, 0, &groups);
    // The top level holds whole screens, the dialogs over them and the dialogs'
    // own buttons over those: there only the screen's edges count.
    ASSERT_FALSE(groups.empty());
    std::vector<Box> top = groups.back();
    groups.pop_back();
    for (const Box& box : top) {
      if (!Inside(box.mRect)) ADD_FAILURE() << name << ": " << Describe(box) << " leaves the screen";
    }
    if (!drawn.empty()) groups.push_back(drawn);
    for (const auto& group : groups) {
      for (const std::string& fault : LayoutFaults(group, intended)) ADD_FAILURE() << name << ": " << fault;
    }
    EXPECT_TRUE(SaveFrame("tour/" + name));
    mShots.push_back(name);
    const platform::CapturedFrame frame = PresentFrame();
    mSheet.push_back(frame);
  }

  // One picture of every stop, four to a row, a quarter of their size.
  void WriteContactSheet() {
    constexpr int kColumns = 4, kThumbW = kScreenW / 4, kThumbH = kScreenH / 4, kGap = 4;
    const int rows = static_cast<int>((mSheet.size() + kColumns - 1) / kColumns);
    const int w = kColumns * (kThumbW + kGap) + kGap, h = rows * (kThumbH + kGap) + kGap;
    std::vector<uint32_t> sheet(static_cast<size_t>(w) * h, 0x303030);
    for (size_t n = 0; n < mSheet.size(); ++n) {
      const platform::CapturedFrame& frame = mSheet[n];
      if (frame.pixels.empty()) continue;
      const int left = kGap + static_cast<int>(n % kColumns) * (kThumbW + kGap);
      const int top = kGap + static_cast<int>(n / kColumns) * (kThumbH + kGap);
      for (int y = 0; y < kThumbH; ++y) {
        for (int x = 0; x < kThumbW; ++x) {
          // The mean of each 4 x 4 block.
          uint32_t r = 0, g = 0, b = 0;
          for (int dy = 0; dy < 4; ++dy) {
            for (int dx = 0; dx < 4; ++dx) {
              const uint32_t p =
                  frame.RgbAt(std::min(x * 4 + dx, frame.size.width - 1), std::min(y * 4 + dy, frame.size.height - 1));
              r += (p >> 16) & 0xFF;
              g += (p >> 8) & 0xFF;
              b += p & 0xFF;
            }
          }
          sheet[static_cast<size_t>(top + y) * w + left + x] = ((r / 16) << 16) | ((g / 16) << 8) | (b / 16);
        }
      }
    }
    EXPECT_TRUE(SavePicture("tour/contact-sheet", w, h, sheet));
  }

  // A dialog whose board holds a few lines and buttons has no tall empty band
  // between them (the board's wooden frame left aside).
  void ExpectNoEmptyBand(const std::string& name, int dialogId) {
    const Kiln::Dialog* dialog = App().GetDialog(dialogId);
    ASSERT_NE(dialog, nullptr) << name;
    constexpr int kFrame = 40, kLargestBand = 90;
    MoveMouse(kScreenW - 1, kScreenH - 1);  // the pointer off the board
    const Kiln::Rect board(dialog->mX + kFrame, dialog->mY + kFrame, dialog->mWidth - 2 * kFrame,
                           dialog->mHeight - 2 * kFrame);
    EXPECT_LE(TallestEmptyBand(PresentFrame(), board), kLargestBand) << name;
  }

  // Around each button of a dialog lies a margin of the board's inside: the
  // board picture there matches the middle of the board (within its shading),
  // so no frame edge runs along or under a button.
  void ExpectButtonsClearOfFrame(const std::string& name, int dialogId) {
    const Kiln::Dialog* dialog = App().GetDialog(dialogId);
    ASSERT_NE(dialog, nullptr) << name;
    auto* board = dynamic_cast<Kiln::MemoryImage*>(dialog->mBackgroundImage);
    ASSERT_NE(board, nullptr) << name;
    std::vector<uint32_t> scratch;
    const uint32_t* p = board->GetPixelsForReading(scratch);
    ASSERT_NE(p, nullptr) << name;
    const int w = board->GetWidth(), h = board->GetHeight();
    const auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * w + x]; };
    const uint32_t middle = at(w / 2, h / 2);
    constexpr int kMargin = 6, kTolerance = 40;
    const auto farFromMiddle = [&](uint32_t pixel) {
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF), b = static_cast<int>((middle >> shift) & 0xFF);
        if (std::abs(a - b) > kTolerance) return true;
      }
      return false;
    };
    // The dialog's own buttons and the pair its base lays out, which stand on
    // the screen beside it.
    std::vector<std::pair<const Kiln::ButtonWidget*, Kiln::Rect>> buttons;
    for (const Kiln::Widget* child : dialog->mChildren) {
      const auto* button = dynamic_cast<const Kiln::ButtonWidget*>(child);
      if (button != nullptr)
        buttons.push_back({button, Kiln::Rect(button->mX, button->mY, button->mWidth, button->mHeight)});
    }
    for (const Kiln::ButtonWidget* button : {dialog->mButton1, dialog->mButton2}) {
      if (button == nullptr) continue;
      buttons.push_back(
          {button, Kiln::Rect(button->mX - dialog->mX, button->mY - dialog->mY, button->mWidth, button->mHeight)});
    }
    for (const auto& [button, r] : buttons) {
      if (!button->mVisible) continue;
      int faults = 0;
      for (int y = r.mY - kMargin; y < r.mY + r.mHeight + kMargin; ++y) {
        for (int x = r.mX - kMargin; x < r.mX + r.mWidth + kMargin; ++x) {
          const bool ring = x < r.mX || x >= r.mX + r.mWidth || y < r.mY || y >= r.mY + r.mHeight;
          if (!ring) continue;
          if (x < 0 || y < 0 || x >= w || y >= h || farFromMiddle(at(x, y))) ++faults;
        }
      }
      EXPECT_EQ(faults, 0) << name << ": " << WidgetName(*button) << " lies within " << kMargin
                           << " pixels of the board's frame";
    }
  }

  // Around each button of a window lies plain ground on the screen as drawn
  // (for windows whose scene covers their board): the ring just outside the
  // button keeps within a little shading, so no frame edge runs under it.
  void ExpectButtonsOnPlainGround(const std::string& name, int dialogId) {
    const Kiln::Dialog* dialog = App().GetDialog(dialogId);
    ASSERT_NE(dialog, nullptr) << name;
    MoveMouse(kScreenW - 1, kScreenH - 1);  // the pointer off the buttons
    const platform::CapturedFrame frame = PresentFrame();
    constexpr int kMargin = 6, kTolerance = 40;
    for (const Kiln::Widget* child : dialog->mChildren) {
      const auto* button = dynamic_cast<const Kiln::ButtonWidget*>(child);
      if (button == nullptr || !button->mVisible) continue;
      const Kiln::Rect r(dialog->mX + button->mX, dialog->mY + button->mY, button->mWidth, button->mHeight);
      int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
      for (int y = r.mY - kMargin; y < r.mY + r.mHeight + kMargin; ++y) {
        for (int x = r.mX - kMargin; x < r.mX + r.mWidth + kMargin; ++x) {
          const bool ring = x < r.mX || x >= r.mX + r.mWidth || y < r.mY || y >= r.mY + r.mHeight;
          if (!ring) continue;
          ASSERT_TRUE(x >= 0 && y >= 0 && x < frame.size.width && y < frame.size.height)
              << name << ": " << WidgetName(*button) << " at the screen's edge";
          const uint32_t p = frame.RgbAt(x, y);
          for (int c = 0; c < 3; ++c) {
            const int v = static_cast<int>((p >> (16 - 8 * c)) & 0xFF);
            low[c] = std::min(low[c], v);
            high[c] = std::max(high[c], v);
          }
        }
      }
      for (int c = 0; c < 3; ++c) {
        EXPECT_LE(high[c] - low[c], kTolerance)
            << name << ": an edge runs within " << kMargin << " pixels of " << WidgetName(*button);
      }
    }
  }

  void CloseDialog(int id) {
    App().KillDialog(id);
    ASSERT_TRUE(RunUpdates(5));
  }

  std::vector<std::string> mShots;
  std::vector<platform::CapturedFrame> mSheet;
};

// The pans of the title hang side by side, each overlapping its neighbour's
// edge; where they do the first one takes the pointer.
const std::vector<IntendedOverlap> kTitleOverlaps = {
    {"pan Play", "pan Options"}, {"pan Options", "pan High scores"}, {"pan High scores", "pan Quit"}};

std::vector<Box> TitleAreas(Kiln::TitleWnd& title) {
  std::vector<Box> areas;
  const Kiln::Image* pan = Kiln::IMAGE_SKOVORODA;
  const int panW = pan != nullptr ? pan->GetWidth() : 1, panH = pan != nullptr ? pan->GetHeight() : 1;
  for (const Kiln::TitleSpot& spot : title.mSpots) {
    areas.push_back({"pan " + spot.mLabel, Kiln::Rect(spot.mX, spot.mY, panW, panH)});
  }
  areas.push_back({"how to play", title.mHowRect});
  const Kiln::Image* cup = Kiln::IMAGE_CUP_TITLE;
  areas.push_back({"trophy room", Kiln::Rect(title.mCupX, title.mCupY, cup != nullptr ? cup->GetWidth() : 1,
                                             cup != nullptr ? cup->GetHeight() : 1)});
  return areas;
}

TEST_F(ScreenLayoutTest, EveryScreenAndDialogOfANewPlayerIsLaidOutInsideTheScreen) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartGame());
  Kiln::GameApp& app = App();
  ASSERT_TRUE(WaitForLoading());
  Kiln::TitleScreen* loading = app.mTitleScreen;
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(RunUntil([loading] { return loading->mContinueLink->mVisible; }, 3000));
  Stop("loading");
  Click(loading->mContinueLink->mX + 5, loading->mContinueLink->mY + 5);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_NAME_ENTRY));
  ASSERT_TRUE(RunUpdates(60));
  ExpectNoEmptyBand("new player", Kiln::DIALOG_NAME_ENTRY);
  ExpectButtonsClearOfFrame("new player", Kiln::DIALOG_NAME_ENTRY);
  Stop("new-player");
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WaitForScreen(app.mTitleWnd.get()));
  Kiln::TitleWnd& title = *app.mTitleWnd;
  app.CurrentPlayer()->mHintShown.fill(1);  // the tutorial's bubbles are not this tour's
  Stop("title", TitleAreas(title), kTitleOverlaps);

  // The title's windows, each opened by its own pan or area and closed again.
  const struct {
    const char* name;
    int dialog;
    int x, y;
  } windows[] = {
      {"options", Kiln::DIALOG_OPTIONS, title.mSpots[1].mX + 80, title.mSpots[1].mY + 150},
      {"high-scores", Kiln::DIALOG_HIGH_SCORES, title.mSpots[2].mX + 80, title.mSpots[2].mY + 150},
      {"how-to-play", Kiln::DIALOG_HOW_TO_PLAY, title.mHowRect.mX + 10, title.mHowRect.mY + 10},
      {"trophy-room", Kiln::DIALOG_TROPHY_ROOM, title.mCupX + 100, title.mCupY + 100},
      {"player-list", Kiln::DIALOG_MENU, title.mPlayersButton->mX + 10, title.mPlayersButton->mY + 10},
  };
  for (const auto& w : windows) {
    MoveMouse(w.x, w.y);
    Click(w.x, w.y);
    ASSERT_TRUE(WaitForDialog(w.dialog)) << w.name;
    ASSERT_TRUE(RunUpdates(150));
    std::vector<Box> drawn;
    if (const auto* scores = dynamic_cast<const Kiln::HighscoresWnd*>(app.GetDialog(w.dialog))) {
      drawn = ScrollWindowBoxes(*scores, scores->mScroll);
    }
    if (const auto* players = dynamic_cast<const Kiln::ChPlayerDialog*>(app.GetDialog(w.dialog))) {
      drawn = ScrollWindowBoxes(*players, players->mScroll);
    }
    if (w.dialog == Kiln::DIALOG_TROPHY_ROOM) ExpectButtonsOnPlainGround(w.name, w.dialog);
    Stop(w.name, drawn);
    CloseDialog(w.dialog);
  }

  ASSERT_TRUE(PlayFromTitle());
  ASSERT_TRUE(RunUpdates(300));
  Stop("map");
  ASSERT_TRUE(EnterLevelFromMap());
  const testsupport::LevelOutcome day = PlayLevelToEnd(60000, "tour/level-busy");
  ASSERT_TRUE(day.mEnded);
  ASSERT_TRUE(RunUpdates(60));
  ASSERT_TRUE(SettleResultWindow());
  Stop("level-result");
  ASSERT_TRUE(LeaveResultWindow());
  ASSERT_TRUE(RunUpdates(300));
  Stop("map-level-2");

  // The restaurant view on the way into level 2, with its signs still to come.
  const Kiln::ButtonWidget& play = *app.mMapWnd->mPlayButton;
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  ASSERT_TRUE(RunUpdates(500));
  Stop("restaurant");
  Click(play.mX + play.mWidth / 2, play.mY + play.mHeight / 2);
  ASSERT_TRUE(WaitForScreen(app.mBoardInterface.get(), 3000));
  ASSERT_TRUE(RunUpdates(400));
  app.HideHint();
  Key(27);
  ASSERT_TRUE(RunUpdates(100));
  ExpectButtonsClearOfFrame("in-game menu", Kiln::DIALOG_MENU);
  Stop("in-game-menu");
  app.AddDialog(Kiln::DIALOG_CONFIRM_TITLE, app.MakeExitQuestion());
  ASSERT_TRUE(RunUpdates(30));
  ExpectNoEmptyBand("exit question", Kiln::DIALOG_CONFIRM_TITLE);
  ExpectButtonsClearOfFrame("exit question", Kiln::DIALOG_CONFIRM_TITLE);
  Stop("exit-question");
  CloseDialog(Kiln::DIALOG_CONFIRM_TITLE);
  CloseDialog(Kiln::DIALOG_MENU);

  // Back at the title, a player past level 1 is asked how to go on.
  ASSERT_TRUE(RestartGame());
  ASSERT_TRUE(ClickThroughToTitle("Ann"));
  ASSERT_TRUE(WaitForScreen(App().mTitleWnd.get()));
  const Kiln::TitleSpot& playPan = App().mTitleWnd->mSpots[0];
  Click(playPan.mX + 20, playPan.mY + 20);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_CONTINUE));
  ASSERT_TRUE(RunUpdates(120));
  ExpectNoEmptyBand("continue", Kiln::DIALOG_CONTINUE);
  ExpectButtonsClearOfFrame("continue", Kiln::DIALOG_CONTINUE);
  Stop("continue");

  WriteContactSheet();
}

// ---- no screen waits on a target it does not draw ----------------------------------------------

class TipTargetRule : public ScreenLayoutTest {
 protected:
  static std::string Name(const char* what, int level, int tip = -1) {
    char name[64];
    if (tip < 0) {
      std::snprintf(name, sizeof name, "tips/level-%02d-%s", level, what);
    } else {
      std::snprintf(name, sizeof name, "tips/level-%02d-%s-%d", level, what, tip);
    }
    return name;
  }
  int ActiveTip() { return App().Door() != nullptr ? testsupport::LevelRoomsView(App()).Tutorial().ActiveHint() : -1; }

  // In the restaurant view: the menu book is looked at, then every tip that
  // comes is checked and left by its own way out, the shop it opens used as
  // the test player uses it.
  void CheckRestaurantTips() {
    Kiln::MapWnd& map = *App().mMapWnd;
    const int level = App().ProfileLevel();
    mVisits.push_back(level);
    auto sceneTick = [&] { return map.ShopScene() != nullptr ? map.ShopScene()->mTick : 0; };
    // The tips come once the scene has run a while; the menu book comes with it.
    constexpr int kTipsDue = 700;
    auto menuBookShown = [&] {
      const Kiln::Comics* scene = map.ShopScene();
      return scene != nullptr && scene->mVarName == "ShowProduct" && scene->mVarValue == 1;
    };
    RunUntil([&] { return ActiveTip() != -1 || (menuBookShown() && sceneTick() > kTipsDue); }, 1500);
    for (int guard = 0; guard < 6 && ActiveTip() != -1; ++guard) {
      const int tip = ActiveTip();
      mFirstSeen.emplace(tip, level);
      RunUpdates(Kiln::HintWnd::kFadeTicks);
      MoveMouse(400, 590);  // off everything the view can light up
      RunUpdates(2);
      SaveFrame(Name("tip", level, tip));
      EXPECT_EQ(maptips::TargetFault(App(), tip, PresentFrame()), "") << "level " << level;
      EXPECT_EQ(maptips::WordsFault(tip, App().mHintWnd->mText), "") << "level " << level;
      const auto target = maptips::TargetOf(App(), tip);
      if (!target) {
        Key(Kiln::KEYCODE_ESCAPE);  // so that the run goes on past the fault
      } else {
        MoveMouse(target->mX, target->mY);
        RunUpdates(2);
        Click(target->mX, target->mY);
        RunUpdates(2);
        EXPECT_NE(ActiveTip(), tip) << "level " << level << ": a click on " << target->mName << " did not end its tip";
        if (ActiveTip() == tip) Key(Kiln::KEYCODE_ESCAPE);
        if (WaitForDialog(target->mShopDialog, 100)) {
          RunUpdates(40);
          SaveFrame(Name("shop-from-tip", level, tip));
          target->mShopDialog == maptips::kDecorShopDialog ? BuyInDecorShop() : BuyInEquipmentShop();
        } else {
          ADD_FAILURE() << "level " << level << ": a click on " << target->mName << " opened no shop";
        }
      }
      RunUntil([&] { return ActiveTip() != -1; }, 150);
    }
    SaveFrame(Name("menu-book", level));
  }

  // A shop the test player opens on its visit, once faded in, is saved.
  void LookAtShop() {
    const bool open = Dialog(maptips::kEquipmentShopDialog) || Dialog(maptips::kDecorShopDialog);
    mShopUpdates = open ? mShopUpdates + 1 : 0;
    if (mShopUpdates != kShopFadeUpdates) return;
    const auto* shop = dynamic_cast<const Kiln::UpgradeWnd*>(App().GetDialog(maptips::kEquipmentShopDialog));
    const std::string kind = shop != nullptr ? std::to_string(shop->mKind) : "decor";
    SaveFrame(Name(("shop-" + kind).c_str(), App().ProfileLevel()));
  }

  // In a level: each tip, once faded in, is saved; a tip over a carried dish
  // leaves the dish in sight.
  void LookAtLevelTip() {
    if (App().Door() == nullptr) return;
    const testsupport::LevelRoomsView level(App());
    const int tip = level.Tutorial().ActiveHint();
    if (tip == -1 || !OnScreen(App().mBoardInterface.get()) || App().mHintWnd->mFadeTick != Kiln::HintWnd::kFadeTicks) {
      return;
    }
    SaveFrame(Name("tip", App().ProfileLevel(), tip));
    const Kiln::DishTray* carried = level.Dining().Carried();
    const Kiln::DishType* type = carried != nullptr ? level.Dining().DishTypeAt(carried->mDishType) : nullptr;
    if (type == nullptr) return;
    EXPECT_GT(testsupport::DrawnShareCentred(PresentFrame(), type->mImageMain.get(), static_cast<int>(carried->mFieldX),
                                             static_cast<int>(carried->mFieldY)),
              maptips::kMostlyShown)
        << "level " << App().ProfileLevel() << ": tip " << level.Tutorial().ActiveHint() << " hides the carried dish";
  }

  static constexpr int kShopFadeUpdates = 40;
  int mShopUpdates = 0;
  std::map<int, int> mFirstSeen;  // tip -> the level it first came at
  std::vector<int> mVisits;       // the levels whose way in passed the restaurant view
};

TEST_F(TipTargetRule, EveryTipOfTheMapAndMenuBookPointsAtWhatItDrawsOverTheFirstTenLevels) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  // Ten levels are the plain build's work; the sanitizers' runs would take an hour.
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "ten levels of play are left to the plain build";
  constexpr int kLastLevel = 10;
  ASSERT_TRUE(StartNewGame("Ann"));
  mShopping = true;
  mAtRestaurant = [this] { CheckRestaurantTips(); };
  // The level's own tips are read long enough to be seen whole.
  mTipReadingUpdates = Kiln::HintWnd::kFadeTicks + 2;
  mEachUpdate = [this] {
    LookAtLevelTip();
    LookAtShop();
  };
  for (int level = 1; level <= kLastLevel; ++level) {
    ASSERT_EQ(App().ProfileLevel(), level);
    ASSERT_TRUE(EnterLevelFromMap()) << "level " << level << ": the map let no one in";
    const testsupport::LevelOutcome day = PlayLevelToEnd(60000, level <= 5 ? Name("busy", level) : "");
    ASSERT_TRUE(day.mWon) << "level " << level;
    ASSERT_TRUE(SettleResultWindow());
    ASSERT_TRUE(LeaveResultWindow());
  }
  // Each tip came at the first visit its rule allows, and no other tip came.
  const testsupport::LevelRoomsView level(App());
  auto firstVisitFrom = [&](int from) {
    for (int visit : mVisits) {
      if (visit >= from) return visit;
    }
    return 0;
  };
  auto visitAt = [&](int at) { return std::count(mVisits.begin(), mVisits.end(), at) > 0 ? at : 0; };
  std::map<int, int> due;
  if (const int at = firstVisitFrom(App().mMapWnd->MenuBook()[1].mLevelDish)) due[maptips::kDishTip] = at;
  if (const int at = visitAt(level.Run().mEnableLevels[3] + 1)) due[maptips::kDecorTip] = at;
  if (const int at = visitAt(level.Run().mEnableLevels[0] + 1)) due[maptips::kPlateTip] = at;
  EXPECT_FALSE(due.empty()) << "no map tip falls in the first ten levels";
  EXPECT_EQ(mFirstSeen, due);
}

}  // namespace

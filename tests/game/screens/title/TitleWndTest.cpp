// The title menu: which pan the pointer is on, the swing, where a click leads
// for each profile level, and the first-run name.
#include "game/screens/title/TitleWnd.h"

#include <gtest/gtest.h>

#include "base/ByteSource.h"
#include "files/XMLParser.h"
#include "game/program/GameApp.h"
#include "game/screens/BoardTransition.h"
#include "game/screens/map/MapWnd.h"
#include "game/screens/results/GameCompleteWnd.h"
#include "game/screens/title/TitleScreen.h"
#include "game/screens/windows/DialogWithEdit.h"
#include "support/GameHarness.h"
#include "widgets/EditWidget.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::TitleWnd;

// Drives the title menu on fixture data: the pointer picks a pan and sets it swinging, and a click
// on a pan opens a dialog, starts a transition or ends the run. Most tests start at the title and
// read the result from the pans, the open dialogs and the transition's target. Separate tests
// cover the swing formula and the portal settings without a running game. The first-run test
// starts from an empty roster instead, because it needs the name prompt to appear.
class TitleWndTest : public testsupport::GameHarness {
 protected:
  void SetUp() override { StartAtTitleOnFixtureData(); }
  TitleWnd& Title() { return *App().mTitleWnd; }
  // A point inside pan n and no other (the fixture's pans are 41 x 31).
  std::pair<int, int> Inside(int spot) {
    const Kiln::TitleSpot& s = Title().mSpots[static_cast<size_t>(spot)];
    // Close to the lower right corner, since a pan's upper left part may lie under its
    // lower-numbered neighbour, which would take the click.
    return {s.mX + 38, s.mY + 28};
  }
};

TEST_F(TitleWndTest, OverlappingPansGoToTheLowerNumber) {
  const Kiln::TitleSpot& zero = Title().mSpots[0];
  const Kiln::TitleSpot& one = Title().mSpots[1];
  ASSERT_LT(one.mX, zero.mX + 41);  // the fixture's pans overlap
  // One pixel inside pan 1 and, because of the overlap, inside pan 0 as well.
  const int x = one.mX + 1, y = one.mY + 1;
  EXPECT_EQ(Title().SpotAt(x, y), 0);
  MoveMouse(x, y);
  EXPECT_TRUE(Title().mSpots[0].mHovered);
  EXPECT_FALSE(Title().mSpots[1].mHovered);
  EXPECT_TRUE(Title().mSpots[0].mSwinging);
  EXPECT_FALSE(Title().mSpots[1].mSwinging);
  // A point on no pan gives -1, so a caller must check the result before using it as an index.
  EXPECT_EQ(Title().SpotAt(799, 599), -1);
}

TEST_F(TitleWndTest, ASwingIsNotRestartedUntilItHasEnded) {
  const auto [x, y] = Inside(2);
  MoveMouse(x, y);
  const int start = Title().mSpots[2].mSwingStart;
  MoveMouse(790, 590);
  // The swing is still under way after 50 updates, so entering the pan again must leave its start
  // untouched.
  ASSERT_TRUE(RunUpdates(50));
  MoveMouse(x, y);
  EXPECT_EQ(Title().mSpots[2].mSwingStart, start);
  MoveMouse(790, 590);
  // With the 50 before, this makes 210 updates, past the 200 or so that a swing lasts. The pointer
  // is off the pan, so nothing starts a new swing meanwhile.
  ASSERT_TRUE(RunUpdates(160));
  EXPECT_FALSE(Title().mSpots[2].mSwinging);
  EXPECT_EQ(Title().mSpots[2].mAngle, 0.0f);
  MoveMouse(x, y);
  EXPECT_GT(Title().mSpots[2].mSwingStart, start);
}

// The sine peaks at 25 updates and reaches its lowest point at 75. The divisor grows from 23 to 53
// between them, so the second swing is less than half as wide. From 201 on the angle is exactly 0,
// which lets a pan come to rest upright.
TEST(TitleSwingTest, DampedSineOfAHundredUpdates) {
  EXPECT_EQ(TitleWnd::SwingAngle(0), 0.0f);
  EXPECT_NEAR(TitleWnd::SwingAngle(25), 1.0f / 23, 1e-6);  // the first and largest swing
  EXPECT_NEAR(TitleWnd::SwingAngle(75), -1.0f / 53, 1e-6);
  EXPECT_EQ(TitleWnd::SwingAngle(201), 0.0f);
}

TEST_F(TitleWndTest, PlayLeadsByTheProfileLevel) {
  // A new game starts on the map; a game under way asks first; a finished one
  // whose ending was left unfinished goes back to that ending, kept whole.
  struct Case {
    int level;
    bool continueDialog;
    int levelAfter;
  };
  // The levels sit on both sides of each limit: 1 and 2 for a new game, 70 and 71 for a finished
  // one.
  for (const Case& c : {Case{1, false, 1}, Case{71, false, 71}, Case{2, true, 2}, Case{70, true, 70}}) {
    SCOPED_TRACE(c.level);
    // Clears the target left by the case before; otherwise the cases that expect no transition
    // would see an old one.
    App().mTransition->Reset();
    App().CurrentPlayer()->mLevel = c.level;
    const auto [x, y] = Inside(0);
    Click(x, y);
    EXPECT_EQ(Dialog(Kiln::DIALOG_CONTINUE), c.continueDialog);
    const Kiln::Widget* target = App().mTransition->Target();
    if (c.continueDialog) {
      EXPECT_EQ(target, nullptr);
    } else {
      // The two windows have different types, so both are cast to Widget to give the conditional
      // one type.
      EXPECT_EQ(target, c.level > 70 ? static_cast<const Kiln::Widget*>(App().mGameCompleteWnd.get())
                                     : static_cast<const Kiln::Widget*>(App().mMapWnd.get()));
    }
    EXPECT_EQ(App().CurrentPlayer()->mLevel, c.levelAfter);
    // The dialog and the transition are taken away so that the next case's click reaches the pan
    // again.
    App().KillDialog(Kiln::DIALOG_CONTINUE);
    App().mWidgetManager->RemoveChild(App().mTransition.get());
  }
}

TEST_F(TitleWndTest, OnlyASingleLeftClickActs) {
  const auto [x, y] = Inside(2);
  // The refused codes come first: once the high scores are open, the check inside the loop could
  // no longer hold.
  for (int code : {-1, -2, 2, 3}) {
    Click(x, y, code);
    EXPECT_FALSE(Dialog(Kiln::DIALOG_HIGH_SCORES)) << code;
  }
  Click(x, y);
  EXPECT_TRUE(Dialog(Kiln::DIALOG_HIGH_SCORES));
}

TEST_F(TitleWndTest, QuitEndsTheRunAndNothingElse) {
  const auto [x, y] = Inside(3);
  Click(x, y);
  EXPECT_TRUE(App().mShutdown);
  EXPECT_EQ(App().GetDialogCount(), 0);
}

TEST_F(TitleWndTest, PortalOpensOnlyWebAddresses) {
  Title().mPortalRect = Kiln::Rect(600, 20, 100, 40);
  for (const char* url : {"file:///etc/passwd", "https://example.org/games"}) {
    Title().mPortalUrl = url;
    // The point lies inside the portal's rectangle, which spans x 600 to 700 and y 20 to 60, so
    // the address alone decides whether anything opens.
    Click(650, 30);
  }
  const auto opened = Platform().Desktop().OpenedUrls();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/games");
}

TEST(PortalSettingsTest, EmptyAttributesKeepTheirValues) {
  // The height attribute is spelled hieght here because that is the name the reader accepts;
  // renaming it in the test would lose the 40.
  const std::string text =
      R"(<Kestrel><URL link="https://example.org"/><Image on="on" x="10" y="20" width="30" hieght="40"/>)"
      R"(<Image off="off" x="" width="5"/></Kestrel>)";
  Kiln::XMLParser parser;
  ASSERT_TRUE(parser.OpenSource("KestrelButton.xml", Kiln::MakeMemorySource(text.data(), text.size())));
  Kiln::PortalSettings settings;
  EXPECT_TRUE(Kiln::ReadPortalSettings(parser, &settings));
  EXPECT_EQ(settings.mUrl, "https://example.org");
  EXPECT_EQ(settings.mOnImage, "on");
  EXPECT_EQ(settings.mOffImage, "off");
  // The second Image changes the width from 30 to 5. Its empty x keeps the 10, and y and height,
  // which it does not mention, stay at 20 and 40.
  EXPECT_EQ(settings.mRect, Kiln::Rect(10, 20, 5, 40));
}

TEST(PortalSettingsTest, NumbersThatAreNoNumbersAreNamedAndReadAsBefore) {
  // The x value ends in the letter O and the width holds a G, which is no hex digit. Both are
  // named, while the valid y and height beside them are still read.
  const std::string text = "<Kestrel>\n<Image x=\"1O\" y=\"20\" width=\"0x1G\" hieght=\"40\"/></Kestrel>";
  Kiln::XMLParser parser;
  ASSERT_TRUE(parser.OpenSource("KestrelButton.xml", Kiln::MakeMemorySource(text.data(), text.size())));
  Kiln::PortalSettings settings;
  EXPECT_TRUE(Kiln::ReadPortalSettings(parser, &settings));
  EXPECT_EQ(settings.mProblems,
            (std::vector<std::string>{R"(line 2: x="1O" is not a number)", R"(line 2: width="0x1G" is not a number)"}));
  EXPECT_EQ(settings.mRect.mY, 20);
  EXPECT_EQ(settings.mRect.mHeight, 40);
}

class FirstRunTest : public testsupport::GameHarness {};

TEST_F(FirstRunTest, TheNameIsAskedOnceAndAnEmptyOneIsRefused) {
  UseFixtureData();
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(WaitForLoading());
  ASSERT_TRUE(RunUntil([&] { return App().mTitleScreen->mContinueLink->mVisible; }));
  const Kiln::HyperlinkWidget* link = App().mTitleScreen->mContinueLink;
  Click(link->mX + 2, link->mY + 2);
  ASSERT_TRUE(WaitForDialog(Kiln::DIALOG_NAME_ENTRY));
  Kiln::Dialog* first = App().GetDialog(Kiln::DIALOG_NAME_ENTRY);
  ASSERT_TRUE(RunUpdates(100));
  // The same pointer after 100 updates shows that the prompt was neither replaced nor asked again.
  EXPECT_EQ(App().GetDialog(Kiln::DIALOG_NAME_ENTRY), first);
  EXPECT_EQ(App().GetDialogCount(), 1);

  auto* dialog = static_cast<Kiln::DialogWithEdit*>(first);
  dialog->mEdit->SetText("");
  // With the text empty, neither button may close the prompt, create a profile or write the
  // players file.
  dialog->ButtonReleased(1000);
  dialog->ButtonReleased(1001);  // cannot be dismissed
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_EQ(App().GetDialog(Kiln::DIALOG_NAME_ENTRY), first);
  EXPECT_EQ(App().CurrentPlayer(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(SaveDir() / "players.dat"));

  // The prompt refused earlier is still open and takes the keys, so no new one has to be opened.
  Type("Bea");
  Key(13);
  ASSERT_NE(App().CurrentPlayer(), nullptr);
  EXPECT_EQ(App().CurrentPlayer()->mName, "Bea");
  EXPECT_EQ(App().mRoster.mCurrentPlayer, 0);
  // The file is there before another update runs, so the profile is saved as soon as the name is
  // accepted.
  EXPECT_TRUE(std::filesystem::exists(SaveDir() / "players.dat"));
  ASSERT_TRUE(RunUpdates(2));
  EXPECT_FALSE(Dialog(Kiln::DIALOG_NAME_ENTRY));
}

}  // namespace

// The dialog: its buttons by mode, their layout and place in the z-order, the
// result and the listener calls, its own colours, its preferred height and
// drawing, and the modal wait through the application's pump.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ControlHarness.h"
#include "support/StubFont.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

namespace {

using Kiln::Color;
using Kiln::Dialog;
using Kiln::Rect;
using testsupport::ControlHarness;
using testsupport::StubFont;
using Lines = std::vector<std::string>;

// An application stand-in: the dialogs' listener, a pump that runs a script
// step by step, and a registry by id that kills a dialog only when it is the
// registered one and deletes it at the next pump step.
class DialogApp : public testsupport::RecordingAppHost, public testsupport::ControlEvents, public Kiln::DialogHost {
 public:
  ~DialogApp() override {
    DeleteClosed();
    for (auto& [id, dialog] : mDialogs) delete dialog;
  }

  bool PumpOnce(bool* updated) override {
    (void)updated;
    ++mPumps;
    DeleteClosed();
    if (mOnPump) mOnPump(mPumps);
    return mPumps < mPumpLimit;
  }

  bool KillDialogObject(Dialog* dialog) override {
    mLog.Add("KillDialogObject " + std::to_string(dialog->mId));
    auto it = mDialogs.find(dialog->mId);
    if (it == mDialogs.end() || it->second != dialog) return false;
    mDialogs.erase(it);
    dialog->NoteClosed();
    if (dialog->mParent != nullptr) dialog->mParent->RemoveChild(dialog);
    mClosed.push_back(dialog);
    return true;
  }

  void DeleteClosed() {
    for (Dialog* dialog : mClosed) delete dialog;
    mClosed.clear();
  }

  std::map<int, Dialog*> mDialogs;  // owned
  std::vector<Dialog*> mClosed;     // owned, deleted at the next pump step
  std::function<void(int)> mOnPump;
  int mPumps = 0;
  int mPumpLimit = 100;
};

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() : mHarness(400, 300, &mApp) {}

  // A registered dialog shown at (100, 50), 300 x 200.
  Dialog* Show(int id, int mode, Kiln::Image* buttonImage = nullptr, const std::string& footer = "Done") {
    auto* dialog = new Dialog(nullptr, buttonImage, id, true, "Header", "Body", footer, mode);
    dialog->Resize(100, 50, 300, 200);
    mApp.mDialogs[id] = dialog;
    mHarness.mManager.AddChild(dialog);
    return dialog;
  }

  Lines Events() { return mApp.mLog.Take(); }

  DialogApp mApp;
  ControlHarness mHarness;
};

// ---- buttons ---------------------------------------------------------------------------

TEST_F(DialogTest, TheButtonModeDecidesTheButtonsAndTheirLabels) {
  const struct {
    int mode;
    const char* first;
    const char* second;
  } cases[] = {
      {1, "YES", "NO"}, {2, "OK", "CANCEL"}, {3, "Done", nullptr}, {0, nullptr, nullptr}, {7, nullptr, nullptr}};
  for (const auto& c : cases) {
    Dialog dialog(nullptr, nullptr, 5, false, "", "", "Done", c.mode);
    ASSERT_EQ(dialog.mButton1 != nullptr, c.first != nullptr) << c.mode;
    ASSERT_EQ(dialog.mButton2 != nullptr, c.second != nullptr) << c.mode;
    if (c.first != nullptr) {
      EXPECT_EQ(dialog.mButton1->mLabel, c.first);
      EXPECT_EQ(dialog.mButton1->mId, 1000);
    }
    if (c.second != nullptr) {
      EXPECT_EQ(dialog.mButton2->mLabel, c.second);
      EXPECT_EQ(dialog.mButton2->mId, 1001);
    }
  }
}

TEST_F(DialogTest, ButtonsShareTheRowOrFillItAlone) {
  Dialog* two = Show(1, Dialog::BUTTONS_YES_NO);
  // Insets 24 all round; no button image: a row 24 high.
  EXPECT_EQ(two->mButton1->GetBounds(), Rect(124, 202, 122, 24));
  EXPECT_EQ(two->mButton2->GetBounds(), Rect(254, 202, 122, 24));
  two->mButtonSidePadding = 10;
  two->mButtonSpacing = 4;
  two->Move(0, 0);
  EXPECT_EQ(two->mButton1->GetBounds(), Rect(34, 152, 114, 24));
  EXPECT_EQ(two->mButton2->GetBounds(), Rect(152, 152, 114, 24));

  auto image = testsupport::MakeImage(30, 40, 0xFF00FF00);
  Dialog* one = Show(2, Dialog::BUTTONS_FOOTER, image.get());
  one->mButtonSidePadding = 10;  // not applied to a single button
  one->Move(100, 50);
  one->Resize(100, 50, 300, 200);
  EXPECT_EQ(one->mButtonHeight, 40);
  EXPECT_EQ(one->mButton1->GetBounds(), Rect(124, 186, 252, 40));
}

TEST_F(DialogTest, ButtonsAreTopLevelWidgetsAboveTheDialogAndLeaveWithIt) {
  auto* other = new testsupport::RecordingWidget("other", &mApp.mLog, 0, 0, 10, 10);
  std::unique_ptr<testsupport::RecordingWidget> owner(other);
  Dialog* dialog = Show(1, Dialog::BUTTONS_OK_CANCEL);
  mHarness.mManager.AddChild(other);
  auto order = [&] {
    std::vector<Kiln::Widget*> list(mHarness.mManager.mChildren.begin(), mHarness.mManager.mChildren.end());
    return list;
  };
  EXPECT_EQ(order(), (std::vector<Kiln::Widget*>{dialog, dialog->mButton1, dialog->mButton2, other}));
  mHarness.mManager.BringChildToFront(dialog);
  EXPECT_EQ(order(), (std::vector<Kiln::Widget*>{other, dialog, dialog->mButton1, dialog->mButton2}));
  mHarness.mManager.RemoveChild(dialog);
  EXPECT_EQ(order(), (std::vector<Kiln::Widget*>{other}));
  EXPECT_EQ(dialog->mButton1->mWidgetManager, nullptr);
}

TEST_F(DialogTest, ReleasingAButtonSetsTheResultAndTellsTheApplication) {
  Dialog* dialog = Show(1006, Dialog::BUTTONS_YES_NO);
  EXPECT_EQ(dialog->mResult, Dialog::kNoResult);
  EXPECT_EQ(dialog->mDialogListener, static_cast<Kiln::DialogListener*>(&mApp));
  mHarness.Click(300, 210);  // the second button
  EXPECT_EQ(dialog->mResult, 1001);
  EXPECT_EQ(Events(), (Lines{"DialogButtonPressed 1006,1001", "DialogButtonReleased 1006,1001"}));
  mHarness.Click(150, 210);
  EXPECT_EQ(dialog->mResult, 1000);  // the last release counts

  // Ids other than the two buttons' are for subclasses.
  dialog->ButtonReleased(5);
  dialog->ButtonPressed(5);
  EXPECT_EQ(dialog->mResult, 1000);
  EXPECT_EQ(mApp.mLog.Matching("Dialog").size(), 2u);
}

// ---- colours ---------------------------------------------------------------------------

TEST_F(DialogTest, EachDialogKeepsItsOwnColoursAndPassesButtonColoursOn) {
  auto image = testsupport::MakeImage(9, 9, 0xFF00FF00);
  Dialog drawnButtons(nullptr, nullptr, 1, false, "", "", "", Dialog::BUTTONS_OK_CANCEL);
  Dialog imageButtons(nullptr, image.get(), 2, false, "", "", "", Dialog::BUTTONS_OK_CANCEL);
  // Drawn buttons need dark labels on their light face; that stays with that dialog.
  EXPECT_EQ(drawnButtons.mButton1->GetColor(0), Color(0, 0, 0));
  EXPECT_EQ(drawnButtons.GetColor(Dialog::COLOR_BUTTON_TEXT_HILITE), Color(0, 0, 0));
  EXPECT_EQ(imageButtons.mButton1->GetColor(0), Color(255, 255, 255));
  EXPECT_EQ(imageButtons.mButton2->GetColor(1), Color(255, 255, 255));
  EXPECT_EQ(imageButtons.GetColor(Dialog::COLOR_LINES), Color(255, 255, 0));

  imageButtons.SetColor(Dialog::COLOR_BUTTON_TEXT, Color(1, 2, 3));
  imageButtons.SetColor(Dialog::COLOR_BUTTON_TEXT_HILITE, Color(4, 5, 6));
  EXPECT_EQ(imageButtons.mButton1->GetColor(0), Color(1, 2, 3));
  EXPECT_EQ(imageButtons.mButton2->GetColor(0), Color(1, 2, 3));
  EXPECT_EQ(imageButtons.mButton2->GetColor(1), Color(4, 5, 6));
}

// ---- size and drawing --------------------------------------------------------------------

TEST_F(DialogTest, PreferredHeightAddsOnlyThePartsThatExist) {
  StubFont header(8, 10, 6);
  header.mAscentPadding = 2;
  header.mLineSpacingOffset = 3;  // line spacing 13
  StubFont body(8, 10, 6);
  const struct {
    const char* header;
    const char* lines;
    const char* footer;
    int mode;
    int height;
  } cases[] = {
      {"", "", "", 0, 48},
      {"H", "", "", 0, 48 + 8},               // height - padding
      {"H", "one", "", 0, 48 + 8 + 10 + 10},  // space after the header, one line
      {"", "one", "", 0, 48 + 10},            // no header: no space after it
      {"", "", "F", 0, 48 + 13},              // the footer in the header's spacing
      {"H", "", "F", 0, 48 + 8 + 8 + 13},
      {"", "", "F", 3, 48 + 24 + 8},  // the footer is the button
      {"H", "", "", 2, 48 + 8 + 8 + 24 + 8},
      {"", "one two three four", "", 0, 48 + 2 * 10},  // 60 pixels of text a line: two lines
  };
  for (const auto& c : cases) {
    Dialog dialog(nullptr, nullptr, 1, false, c.header, c.lines, c.footer, c.mode);
    dialog.SetHeaderFont(&header);
    dialog.SetLinesFont(&body);
    EXPECT_EQ(dialog.GetPreferredHeight(48 + 4 + 60), c.height)
        << c.header << "|" << c.lines << "|" << c.footer << "|" << c.mode;
  }
}

TEST_F(DialogTest, DrawsBackgroundHeaderLinesAndFooterInTheirColours) {
  auto background = testsupport::MakeImage(9, 9, 0xFF0000FF);
  auto* dialog = new Dialog(background.get(), nullptr, 1, false, "Hi", "body", "end", 0);
  dialog->Resize(100, 50, 300, 200);
  dialog->mContentInsets = Dialog::Margins{5, 6, 7, 8};
  StubFont header(8, 10, 6);
  StubFont body(7, 9, 5);
  dialog->SetHeaderFont(&header);
  dialog->SetLinesFont(&body);
  mApp.mDialogs[1] = dialog;
  mHarness.mManager.AddChild(dialog);
  mHarness.Frame();

  EXPECT_EQ(mHarness.At(104, 55), ControlHarness::kBackdrop);  // outside the content insets
  EXPECT_EQ(mHarness.At(105, 56), 0xFF0000FFu);
  EXPECT_EQ(mHarness.At(392, 241), 0xFF0000FFu);
  EXPECT_EQ(mHarness.At(393, 242), ControlHarness::kBackdrop);

  auto* headerDrawn = static_cast<StubFont*>(dialog->mHeaderFont.get());
  auto* bodyDrawn = static_cast<StubFont*>(dialog->mLinesFont.get());
  ASSERT_EQ(headerDrawn->DrawnTextJoined(), "Hi|end");
  // Header: centred over the dialog, baseline at the insets' top + ascent.
  EXPECT_EQ(headerDrawn->mDrawn[0].mX, (300 - 12) / 2);
  EXPECT_EQ(headerDrawn->mDrawn[0].mY, 24 + 6 + 8);
  EXPECT_EQ(headerDrawn->mDrawn[0].mColor, Color(255, 255, 255));
  ASSERT_EQ(bodyDrawn->DrawnTextJoined(), "body");
  // Centred (justification 0) in the text area from 5 + 24 + 2, 236 wide.
  EXPECT_EQ(bodyDrawn->mDrawn[0].mX, 31 + (236 - 20) / 2);
  EXPECT_EQ(bodyDrawn->mDrawn[0].mColor, Color(255, 255, 0));
  // Footer: below the body by the header font's spacing and 8.
  const int bodyTop = 24 + 6 + 10 + 10;
  EXPECT_EQ(headerDrawn->mDrawn[1].mY, bodyTop + 9 + 10 + 8);

  dialog->mButtonMode = Dialog::BUTTONS_FOOTER;  // the footer belongs to the button then
  headerDrawn->mDrawn.clear();
  mHarness.Frame();
  EXPECT_EQ(headerDrawn->DrawnTextJoined(), "Hi");
}

// ---- the modal wait --------------------------------------------------------------------

TEST_F(DialogTest, WaitForResultReturnsWhenAClickLandsDuringThePump) {
  Dialog* dialog = Show(1016, Dialog::BUTTONS_OK_CANCEL);
  mApp.mOnPump = [&](int pump) {
    if (pump == 3) mHarness.Click(150, 210);
  };
  EXPECT_EQ(dialog->WaitForResult(false), 1000);
  EXPECT_EQ(mApp.mPumps, 3);
  EXPECT_TRUE(mApp.mLog.Matching("KillDialogObject").empty());
  EXPECT_EQ(dialog->mWidgetManager, &mHarness.mManager);

  // Already answered: no pumping at all.
  EXPECT_EQ(dialog->WaitForResult(true), 1000);
  EXPECT_EQ(mApp.mPumps, 3);
  EXPECT_EQ(mApp.mLog.Matching("KillDialogObject"), (Lines{"KillDialogObject 1016"}));
  EXPECT_TRUE(mApp.mDialogs.empty());
}

TEST_F(DialogTest, WaitForResultWithoutAnAnswer) {
  // Taken off the screen by other code: no result.
  Dialog* removed = Show(1, Dialog::BUTTONS_OK_CANCEL);
  mApp.mOnPump = [&](int) { mHarness.mManager.RemoveChild(removed); };
  EXPECT_EQ(removed->WaitForResult(false), Dialog::kNoResult);

  // The pump stopped: no result.
  Dialog* stopped = Show(2, Dialog::BUTTONS_OK_CANCEL);
  mApp.mOnPump = nullptr;
  mApp.mPumpLimit = mApp.mPumps + 4;
  EXPECT_EQ(stopped->WaitForResult(false), Dialog::kNoResult);

  // Closed by the application before any button: result 0.
  Dialog* closed = Show(3, Dialog::BUTTONS_OK_CANCEL);
  mApp.mPumpLimit = 1000;
  mApp.mOnPump = [&](int) { mApp.KillDialogObject(closed); };
  EXPECT_EQ(closed->WaitForResult(true), Dialog::kClosedResult);
  EXPECT_EQ(mApp.mClosed.size(), 1u);
  mApp.DeleteClosed();

  // The same when the pump step that closed it also deleted it: the wait
  // reads nothing of the deleted dialog.
  Dialog* deleted = Show(4, Dialog::BUTTONS_OK_CANCEL);
  mApp.mOnPump = [&](int) {
    mApp.KillDialogObject(deleted);
    mApp.DeleteClosed();
  };
  EXPECT_EQ(deleted->WaitForResult(true), Dialog::kClosedResult);

  // And a button's result survives the dialog's deletion inside the wait.
  Dialog* answered = Show(5, Dialog::BUTTONS_OK_CANCEL);
  mApp.mOnPump = [&](int) {
    mHarness.Click(300, 210);
    mApp.KillDialogObject(answered);
    mApp.DeleteClosed();
  };
  EXPECT_EQ(answered->WaitForResult(true), 1001);
}

TEST_F(DialogTest, AnAutoKillClosesTheDialogItWaitedForNotANewerOne) {
  Dialog* old = Show(8, Dialog::BUTTONS_OK_CANCEL);
  Dialog* newer = nullptr;
  mApp.mOnPump = [&](int pump) {
    if (pump != 1) return;
    // The application replaces dialog 8 while the wait runs; the old one stays
    // on screen until its button is released.
    newer = new Dialog(nullptr, nullptr, 8, true, "", "", "", 2);
    newer->Resize(0, 0, 50, 50);
    mApp.mDialogs[8] = newer;
    mHarness.mManager.AddChild(newer);
    mHarness.Click(300, 210);
  };
  EXPECT_EQ(old->WaitForResult(true), 1001);
  EXPECT_EQ(mApp.mDialogs[8], newer);
  EXPECT_EQ(newer->mWidgetManager, &mHarness.mManager);
  delete old;  // not the registry's any more
}

TEST_F(DialogTest, KillingAfterAButtonKeepsTheButtonsResult) {
  Dialog* dialog = Show(1, Dialog::BUTTONS_YES_NO);
  mHarness.Click(150, 210);
  mApp.KillDialogObject(dialog);
  EXPECT_EQ(dialog->mResult, 1000);
  mApp.DeleteClosed();
}

}  // namespace

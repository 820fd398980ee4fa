// The application's dialogs by id: replacing, closing and deleting, sizing, the
// button numbers the game sees, modal layers, and waiting for a result through
// the application's own pump.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::Dialog;
using platform::InputEvent;
using testsupport::AppFixture;

// A dialog that says when it is deleted, and may close itself in an update.
class TrackedDialog : public Dialog {
 public:
  TrackedDialog(int id, bool modal, int mode, std::shared_ptr<bool> deleted)
      : Dialog(nullptr, nullptr, id, modal, "Header", "Some lines", "", mode), mDeleted(std::move(deleted)) {}
  ~TrackedDialog() override { *mDeleted = true; }
  void Update() override {
    Dialog::Update();
    if (mCloseAtUpdate > 0 && mUpdateCount >= mCloseAtUpdate) Kiln::CurrentApp()->KillDialogObject(this);
  }

  int mCloseAtUpdate = 0;

 private:
  std::shared_ptr<bool> mDeleted;  // outlives a dialog that the application deletes last
};

class DialogsRegistryTest : public AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    DrainMessages();
  }

  Kiln::WidgetManager& Manager() { return *App().mWidgetManager; }
  // Runs work where the game's code runs, inside a step of the main loop (as
  // the answer to a key), so that what it queues for deletion goes at one of
  // the loop's next timing steps.
  void InLoop(const std::function<void()>& work) {
    bool ran = false;
    App().mKeyDownHook = [&](int, bool, bool) {
      if (!ran) {
        ran = true;
        work();
      }
      return true;
    };
    Windows().Push(InputEvent::KeyDown('Q'));
    while (!ran) App().PumpOnce();
    App().mKeyDownHook = nullptr;
  }
  bool Attached(Dialog* dialog) { return dialog->mWidgetManager != nullptr; }

  // A full click in the middle of a widget, through the window's events.
  void ScriptClick(Kiln::Widget* widget, uint32_t atMs = 0) {
    const int x = widget->mX + widget->mWidth / 2;
    const int y = widget->mY + widget->mHeight / 2;
    for (const InputEvent& e :
         {InputEvent::MouseMove(x, y), InputEvent::ButtonDown(1, x, y), InputEvent::ButtonUp(1, x, y)}) {
      if (atMs == 0)
        Windows().Push(e);
      else
        Windows().PushAt(atMs, e);
    }
  }
  void Click(Kiln::Widget* widget) {
    ScriptClick(widget);
    DrainMessages();
  }
};

TEST_F(DialogsRegistryTest, DoDialogReplacesAnOpenDialogAndDeletesItAtTheNextTimingStep) {
  auto oldDeleted = std::make_shared<bool>(false);
  auto* old = new TrackedDialog(1005, false, Dialog::BUTTONS_OK_CANCEL, oldDeleted);
  App().AddDialog(1005, old);
  ASSERT_EQ(App().GetDialog(1005), old);

  Dialog* fresh = nullptr;
  InLoop([&] {
    fresh = App().DoDialog(1005, false, "Header", "Lines", "Footer", Dialog::BUTTONS_YES_NO);
    EXPECT_FALSE(*oldDeleted);  // off the screen, but its caller may still be running
  });
  EXPECT_EQ(App().GetDialog(1005), fresh);
  EXPECT_EQ(App().GetDialogCount(), 1);
  EXPECT_EQ(App().Dialogs().InOrder(), (std::list<Dialog*>{fresh}));
  EXPECT_TRUE(Attached(fresh));
  EXPECT_FALSE(Attached(old));
  EXPECT_EQ(old->mResult, Dialog::kClosedResult);
  EXPECT_FALSE(*oldDeleted);  // no timing step yet
  RunFor(30);
  EXPECT_TRUE(*oldDeleted);
  EXPECT_EQ(App().GetDialog(1005), fresh);
}

TEST_F(DialogsRegistryTest, ANewDialogIsHalfTheScreenWideCentredAtAFifthOfTheHeight) {
  Dialog* dialog = App().DoDialog(7, false, "Header", "Body text", "", Dialog::BUTTONS_OK_CANCEL);
  EXPECT_EQ(dialog->mX, 160);
  EXPECT_EQ(dialog->mY, 96);
  EXPECT_EQ(dialog->mWidth, 320);
  EXPECT_EQ(dialog->mHeight, dialog->GetPreferredHeight(320));
  EXPECT_GT(dialog->mHeight, 0);
  // A dialog that comes with its own size keeps it.
  auto deleted = std::make_shared<bool>(false);
  auto* sized = new TrackedDialog(8, false, Dialog::BUTTONS_NONE, deleted);
  sized->Resize(10, 20, 100, 50);
  App().AddDialogObject(sized);
  EXPECT_EQ(App().GetDialog(8), sized);
  EXPECT_EQ(sized->mX, 10);
  EXPECT_EQ(sized->mHeight, 50);
}

TEST_F(DialogsRegistryTest, ADialogClosedBeforeAnyButtonHasResultZero) {
  Dialog* dialog = App().DoDialog(3, false, "", "Lines", "", Dialog::BUTTONS_OK_CANCEL);
  EXPECT_EQ(dialog->mResult, Dialog::kNoResult);
  EXPECT_TRUE(App().KillDialog(3));
  EXPECT_EQ(dialog->mResult, 0);
  EXPECT_EQ(App().GetDialog(3), nullptr);
  EXPECT_FALSE(App().KillDialog(3));
  EXPECT_FALSE(App().KillDialog(99));
  // A button's result is kept when the dialog is closed afterwards.
  Dialog* answered = App().DoDialog(4, false, "", "Lines", "", Dialog::BUTTONS_OK_CANCEL);
  Click(answered->mButton2);
  EXPECT_EQ(answered->mResult, Dialog::ID_CANCEL);
  EXPECT_TRUE(App().KillDialog(4));
  EXPECT_EQ(answered->mResult, Dialog::ID_CANCEL);
}

TEST_F(DialogsRegistryTest, DialogButtonsReachTheApplicationAs2000And3000PlusTheDialogId) {
  Dialog* dialog = App().DoDialog(16, false, "", "Lines", "", Dialog::BUTTONS_YES_NO);
  Click(dialog->mButton1);
  Click(dialog->mButton2);
  EXPECT_EQ(App().mButtonEvents,
            (std::vector<std::string>{"pressed 2016", "released 2016", "pressed 3016", "released 3016"}));
  App().mButtonEvents.clear();
  App().DialogButtonReleased(1016, 1000);
  EXPECT_EQ(App().mButtonEvents, (std::vector<std::string>{"released 3016"}));
  // Other button ids of a dialog mean nothing to the application.
  App().mButtonEvents.clear();
  App().DialogButtonReleased(16, 1002);
  App().DialogButtonPressed(16, 7);
  EXPECT_TRUE(App().mButtonEvents.empty());
}

TEST_F(DialogsRegistryTest, AModalDialogHasItsOwnLayerUntilItIsClosed) {
  testsupport::EventLog log;
  testsupport::RecordingWidget below("below", &log, 0, 0, 640, 480);
  Manager().AddChild(&below);

  Dialog* first = App().DoDialog(1, true, "", "Lines", "", Dialog::BUTTONS_OK_CANCEL);
  Dialog* second = App().DoDialog(2, true, "", "Lines", "", Dialog::BUTTONS_OK_CANCEL);
  EXPECT_EQ(Manager().mModalStack.size(), 2u);
  Dialog* plain = App().DoDialog(3, false, "", "Lines", "", Dialog::BUTTONS_NONE);
  EXPECT_EQ(Manager().mModalStack.size(), 2u);

  // Under a modal layer the widget below gets no clicks.
  Windows().Push(InputEvent::ButtonDown(1, 5, 5));
  Windows().Push(InputEvent::ButtonUp(1, 5, 5));
  DrainMessages();
  EXPECT_TRUE(log.Matching("below MouseDown ").empty());

  EXPECT_TRUE(App().KillDialogObject(second));
  EXPECT_EQ(Manager().mModalStack.size(), 1u);
  EXPECT_TRUE(App().KillDialog(3));
  EXPECT_EQ(Manager().mModalStack.size(), 1u);
  EXPECT_TRUE(App().KillDialogObject(first));
  EXPECT_TRUE(Manager().mModalStack.empty());
  EXPECT_EQ(App().mButtonEvents,
            (std::vector<std::string>{"dialog added", "dialog added", "dialog removed", "dialog removed"}));
  (void)plain;

  Windows().Push(InputEvent::ButtonDown(1, 5, 5));
  Windows().Push(InputEvent::ButtonUp(1, 5, 5));
  DrainMessages();
  EXPECT_EQ(log.Matching("below MouseDown ").size(), 1u) << ::testing::PrintToString(log.Lines());
  RunFor(30);
  Manager().RemoveChild(&below);
}

TEST_F(DialogsRegistryTest, AddingTheOpenDialogAgainKeepsIt) {
  auto deleted = std::make_shared<bool>(false);
  auto* dialog = new TrackedDialog(12, true, Dialog::BUTTONS_OK_CANCEL, deleted);
  App().AddDialog(12, dialog);
  App().AddDialogObject(dialog);
  RunFor(30);
  EXPECT_FALSE(*deleted);
  EXPECT_EQ(App().GetDialog(12), dialog);
  EXPECT_TRUE(Attached(dialog));
  EXPECT_EQ(Manager().mModalStack.size(), 1u);
  EXPECT_EQ(App().Dialogs().InOrder().size(), 1u);
}

TEST_F(DialogsRegistryTest, KillingByObjectLeavesANewerDialogOfTheSameId) {
  auto oldDeleted = std::make_shared<bool>(false);
  auto* old = new TrackedDialog(20, false, Dialog::BUTTONS_NONE, oldDeleted);
  App().AddDialog(20, old);
  Dialog* newer = nullptr;
  InLoop([&] { newer = App().DoDialog(20, false, "", "Lines", "", Dialog::BUTTONS_NONE); });
  EXPECT_FALSE(App().KillDialogObject(old));
  EXPECT_EQ(App().GetDialog(20), newer);
  RunFor(30);
  EXPECT_TRUE(*oldDeleted);
  EXPECT_FALSE(App().KillDialogObject(nullptr));
}

TEST_F(DialogsRegistryTest, KillDialogFullCanLeaveTheWidgetOnScreen) {
  auto deleted = std::make_shared<bool>(false);
  auto dialog = std::make_unique<TrackedDialog>(30, true, Dialog::BUTTONS_NONE, deleted);
  App().AddDialog(30, dialog.get());
  EXPECT_TRUE(App().KillDialogFull(30, false, false));
  EXPECT_EQ(App().GetDialog(30), nullptr);
  EXPECT_TRUE(Attached(dialog.get()));
  EXPECT_TRUE(Manager().mModalStack.empty());
  EXPECT_TRUE(App().KillDialogFull(-1, false, false) == false);
  RunFor(30);
  EXPECT_FALSE(*deleted);
  Manager().RemoveChild(dialog.get());
}

// ---- waiting for a result ------------------------------------------------------------------------

TEST_F(DialogsRegistryTest, WaitForResultReturnsWhenAClickLandsDuringTheNestedPump) {
  auto deleted = std::make_shared<bool>(false);
  auto* dialog = new TrackedDialog(6, true, Dialog::BUTTONS_YES_NO, deleted);
  App().AddDialog(6, dialog);
  const uint32_t start = Clock().NowMs();
  ScriptClick(dialog->mButton2, start + 200);

  // Waited for from a handler of the game, as a game does.
  InLoop([&] { EXPECT_EQ(dialog->WaitForResult(true), Dialog::ID_NO); });
  EXPECT_GE(Clock().NowMs(), start + 200);  // the pump ran, time passed
  EXPECT_GT(App().mUpdateCount, 0);
  EXPECT_EQ(App().mButtonEvents,
            (std::vector<std::string>{"dialog added", "pressed 3006", "released 3006", "dialog removed"}));
  EXPECT_EQ(App().GetDialog(6), nullptr);
  EXPECT_TRUE(Manager().mModalStack.empty());
  EXPECT_FALSE(*deleted);  // closed after the wait; deleted by the outer loop
  RunFor(30);
  EXPECT_TRUE(*deleted);
}

TEST_F(DialogsRegistryTest, WaitForResultOfADialogClosedByOtherCodeIsZero) {
  auto deleted = std::make_shared<bool>(false);
  auto* dialog = new TrackedDialog(40, true, Dialog::BUTTONS_OK_CANCEL, deleted);
  App().AddDialog(40, dialog);
  App().mKeyDownHook = [&](int, bool, bool) {
    App().KillDialog(40);
    return true;
  };
  Windows().PushAt(Clock().NowMs() + 100, InputEvent::KeyDown('X'));
  EXPECT_EQ(dialog->WaitForResult(true), 0);
  RunFor(30);
  EXPECT_TRUE(*deleted);
}

TEST_F(DialogsRegistryTest, ADialogDeletedInTheStepThatClosedItEndsTheWaitWithResultZero) {
  auto deleted = std::make_shared<bool>(false);
  auto* dialog = new TrackedDialog(41, true, Dialog::BUTTONS_OK_CANCEL, deleted);
  dialog->mCloseAtUpdate = 3;
  App().AddDialog(41, dialog);
  // Closed in an update and deleted at the end of the same step: the wait must
  // not look at it again.
  EXPECT_EQ(dialog->WaitForResult(true), 0);
  EXPECT_TRUE(*deleted);
  EXPECT_EQ(App().GetDialog(41), nullptr);
}

TEST_F(DialogsRegistryTest, AnAutoKillAfterTheWaitLeavesTheDialogThatTookItsId) {
  auto deleted = std::make_shared<bool>(false);
  auto* dialog = new TrackedDialog(50, true, Dialog::BUTTONS_OK_CANCEL, deleted);
  App().AddDialog(50, dialog);
  Dialog* newer = nullptr;
  App().mKeyDownHook = [&](int, bool, bool) {
    if (newer == nullptr) newer = App().DoDialog(50, true, "", "Newer", "", Dialog::BUTTONS_OK_CANCEL);
    return true;
  };
  Windows().PushAt(Clock().NowMs() + 100, InputEvent::KeyDown('X'));
  EXPECT_EQ(dialog->WaitForResult(true), 0);
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(App().GetDialog(50), newer);
  EXPECT_TRUE(Attached(newer));
  EXPECT_EQ(Manager().mModalStack.size(), 1u);
}

TEST_F(DialogsRegistryTest, WaitForResultEndsWhenThePumpStops) {
  Dialog* dialog = App().DoDialog(60, true, "", "Lines", "", Dialog::BUTTONS_OK_CANCEL);
  App().mKeyDownHook = [&](int, bool, bool) {
    App().Shutdown();
    return true;
  };
  Windows().PushAt(Clock().NowMs() + 100, InputEvent::KeyDown('X'));
  // Shutting down ends the wait; the dialog is closed by the auto-kill.
  EXPECT_EQ(dialog->WaitForResult(true), 0);
  EXPECT_EQ(App().GetDialog(60), nullptr);
}

// ---- the end of the application ---------------------------------------------------------------------

TEST_F(DialogsRegistryTest, TheApplicationDeletesItsDialogsWhenItGoes) {
  auto openDeleted = std::make_shared<bool>(false), closedDeleted = std::make_shared<bool>(false);
  App().AddDialog(70, new TrackedDialog(70, true, Dialog::BUTTONS_OK_CANCEL, openDeleted));
  App().AddDialog(71, new TrackedDialog(71, false, Dialog::BUTTONS_NONE, closedDeleted));
  App().KillDialog(71);  // queued for deletion, with no timing step to come
  mApp.reset();
  EXPECT_TRUE(*openDeleted);
  EXPECT_TRUE(*closedDeleted);
}

}  // namespace

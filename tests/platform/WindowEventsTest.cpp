// The scripted window system: queue order, timing on the virtual clock, the frame
// timer, the main-thread sleep, and how windows react to calls and events.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Threads.h"
#include "platform/headless/FakeWindowSystem.h"
#include "platform/headless/VirtualClock.h"

namespace platform {
namespace {

// Members are built in this order, so the clock and the task queue exist before the window system
// that is given them, and they outlive it.
class FakeWindowSystemTest : public ::testing::Test {
 protected:
  // Taking an event is also what applies it to the window, so some tests call this only for that
  // effect. The loop ends with the frame timer running because polling does not move the virtual
  // clock.
  std::vector<InputEvent> Drain() {
    std::vector<InputEvent> events;
    InputEvent e;
    while (system.PollEvent(&e)) events.push_back(e);
    return events;
  }

  std::unique_ptr<Window> MakeWindow(bool shown = true) {
    WindowOptions options;
    options.title = "KilnApp";
    options.position = {64, 64};
    options.client = {640, 480};
    options.shown = shown;
    return system.Create(options);
  }

  // Starting at 5000 makes the absolute times below easy to read: 5030 is 30 ms into the test.
  VirtualClock clock{5000};
  MainThreadTasks tasks;
  FakeWindowSystem system{clock, tasks};
};

TEST_F(FakeWindowSystemTest, ScriptedEventsComeInTimeOrderWhenTheClockReachesThem) {
  // Pushed first but due last. The two events at 5010 share a time and must keep the order they
  // were pushed in.
  system.PushAt(5030, InputEvent::KeyDown(kKeyEscape));
  system.Push(InputEvent::Char('a'));
  system.PushAt(5010, InputEvent::MouseMove(3, 4));
  system.PushAt(5010, InputEvent::ButtonDown(kClickLeft, 3, 4));

  auto now = Drain();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].kind, EventKind::Char);

  // The sleep ends at the next scripted event, not at the end of the wait.
  system.WaitEvents(100);
  // The full wait would have ended at 5100; the events due at 5010 cut it to 10 ms.
  EXPECT_EQ(clock.NowMs(), 5010u);
  auto next = Drain();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0].kind, EventKind::MouseMove);
  EXPECT_EQ(next[1].kind, EventKind::ButtonDown);

  system.WaitEvents(5);
  // Nothing is due between 5010 and 5015, so this short wait runs its full length. The next would
  // reach 5115 but stops at 5030 for the key.
  EXPECT_EQ(clock.NowMs(), 5015u);
  EXPECT_TRUE(Drain().empty());
  system.WaitEvents(100);
  EXPECT_EQ(clock.NowMs(), 5030u);
  EXPECT_EQ(Drain().at(0).key, kKeyEscape);
}

TEST_F(FakeWindowSystemTest, FrameTimerGivesOneTimerOncePerPeriodAfterOtherInput) {
  system.StartFrameTimer(10);
  EXPECT_TRUE(Drain().empty());

  // A long stall still leaves a single timer waiting, behind the input.
  clock.Advance(55);
  // The timer has been due since 5010 and the key is pushed only now, at 5055, yet the key comes
  // out first. Five whole periods have passed and they still give one timer event.
  system.Push(InputEvent::KeyDown(kKeySpace));
  auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::KeyDown);
  EXPECT_EQ(events[1].kind, EventKind::Timer);

  // The period counts from when the timer was taken.
  clock.Advance(9);
  // The timer was taken at 5055, so it is next due at 5065: nothing at 5064, one event at 5065.
  EXPECT_TRUE(Drain().empty());
  clock.Advance(1);
  EXPECT_EQ(Drain().size(), 1u);

  // The timer does not end a sleep: its one event waits for the look after it.
  system.WaitEvents(50);
  // The sleep runs from 5065 to 5115 although the timer fell due at 5075.
  EXPECT_EQ(clock.NowMs(), 5115u);
  EXPECT_EQ(Drain().size(), 1u);

  // A period of zero stops the timer.
  system.StartFrameTimer(0);
  clock.Advance(100);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(FakeWindowSystemTest, FrameTimerSurvivesTheClockWrapping) {
  VirtualClock wrapping{0xFFFFFFF0u};
  FakeWindowSystem wrapped{wrapping, tasks};
  wrapped.StartFrameTimer(10);
  wrapping.Advance(9);
  InputEvent e;
  EXPECT_FALSE(wrapped.PollEvent(&e));
  wrapping.Advance(1);
  ASSERT_TRUE(wrapped.PollEvent(&e));
  EXPECT_EQ(e.kind, EventKind::Timer);
}

TEST_F(FakeWindowSystemTest, SleepRunsWorkPostedFromOtherThreads) {
  int ran = 0;
  std::thread poster([&] {
    tasks.Post([&] { ++ran; });
    system.PostInstanceNotice();
  });
  // Joining first means the task and the notice are both queued before the sleep, and that the
  // plain int is not touched by two threads at once.
  poster.join();
  system.WaitEvents(20);
  EXPECT_EQ(ran, 1);
  // The notice was waiting, so the sleep ended at once.
  EXPECT_EQ(clock.NowMs(), 5000u);
  auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::InstanceNotice);

  // The notice has been taken and no task is left, so this sleep lasts its whole 20 ms.
  system.WaitEvents(20);
  EXPECT_EQ(clock.NowMs(), 5020u);
}

TEST_F(FakeWindowSystemTest, WindowStateFollowsTheEventsTaken) {
  auto window = MakeWindow();
  EXPECT_TRUE(window->IsActive());

  system.Push(InputEvent::Activate(false));
  system.Push(InputEvent::Sized(SizeKind::Minimized));
  system.Push(InputEvent::Moved(-32000, -32000));  // where a minimised window "is"
  system.Push(InputEvent::Sized(SizeKind::Maximized, 1920, 1017));
  system.Push(InputEvent::Moved(0, 0));
  EXPECT_TRUE(window->IsActive()) << "state changes when the event is taken, not when queued";

  InputEvent e;
  // The five events are taken one at a time here so that each change can be seen: the first poll
  // takes the deactivation, the second the minimising, and Drain takes the other three.
  ASSERT_TRUE(system.PollEvent(&e));
  EXPECT_FALSE(window->IsActive());
  ASSERT_TRUE(system.PollEvent(&e));
  EXPECT_TRUE(window->IsMinimized());
  Drain();
  EXPECT_TRUE(window->IsMaximized());
  // Moves while minimised or maximised leave the normal position alone.
  EXPECT_EQ(window->NormalPosition().x, 64);
  EXPECT_EQ(window->NormalPosition().y, 64);

  system.Push(InputEvent::Sized(SizeKind::Restored, 640, 480));
  system.Push(InputEvent::Moved(100, 120));
  system.Push(InputEvent::MouseMove(639, 479));
  Drain();
  EXPECT_EQ(window->NormalPosition().x, 100);
  EXPECT_EQ(window->NormalPosition().y, 120);
  // The pointer is at (639, 479). A 640 by 480 client area contains it, but a width of 639 ends at
  // x = 638, so the far edge is exclusive.
  EXPECT_TRUE(window->PointerInClient(640, 480));
  EXPECT_FALSE(window->PointerInClient(639, 480));
  EXPECT_EQ(window->LastPointer().x, 639);
}

TEST_F(FakeWindowSystemTest, WindowReactsToItsOwnCallsAsTheDesktopWould) {
  auto window = MakeWindow();
  system.Push(InputEvent::Sized(SizeKind::Minimized));
  system.Push(InputEvent::Activate(false));
  Drain();

  // What the first copy does when a second one starts: restore, then raise.
  window->Show(ShowMode::Restore);
  window->Raise();
  // Unlike scripted events, the window's own calls change its state at once, before the events
  // they queue are taken.
  EXPECT_FALSE(window->IsMinimized());
  EXPECT_TRUE(window->IsActive());
  auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, EventKind::Size);
  EXPECT_EQ(events[0].sizeKind, SizeKind::Restored);
  EXPECT_EQ(events[1].kind, EventKind::ActivateApp);
  EXPECT_TRUE(events[1].active);

  window->Show(ShowMode::Hide);
  // Visible belongs to the fake and not to the Window interface, hence the cast.
  EXPECT_FALSE(static_cast<FakeWindow*>(window.get())->Visible());
  ASSERT_EQ(Drain().size(), 1u);
  EXPECT_FALSE(window->IsActive());

  // Shown without activation while a browser has the focus.
  window->Show(ShowMode::ShowNoActivate);
  EXPECT_FALSE(window->IsActive());
  EXPECT_TRUE(Drain().empty());
}

TEST_F(FakeWindowSystemTest, LogRecordsCreationCallsAndDestruction) {
  system.StartFrameTimer(10);
  {
    // The inner scope destroys this window before the next is created, which puts "Destroy" in the
    // middle of the log and leaves no current window.
    auto window = MakeWindow(false);
    EXPECT_FALSE(window->IsActive()) << "a hidden window does not take the focus";
    window->SetCapture(true);
    window->SetCapture(false);
    window->Show(ShowMode::ShowNormal);
  }
  EXPECT_EQ(system.Current(), nullptr);
  WindowOptions full;
  full.title = "KilnApp";
  full.fullScreen = true;
  full.client = {800, 600};
  auto window = system.Create(full);
  EXPECT_EQ(system.Current(), window.get());

  // The whole log is compared, so order and wording both count. The full-screen window is still
  // alive at this point, so it has no "Destroy" line.
  std::vector<std::string> expected = {
      "Timer 10",
      "Create windowed 640x480 at 64,64 \"KilnApp\" hidden",
      "Capture on",
      "Capture off",
      "Show ShowNormal",
      "Destroy",
      "Create fullscreen 800x600 \"KilnApp\"",
  };
  EXPECT_EQ(system.Log(), expected);
}

TEST_F(FakeWindowSystemTest, ScriptedCreateFailureCarriesItsReason) {
  // The failure is used up by one call: the first creation returns null and the second succeeds.
  system.FailNextCreate("no display");
  EXPECT_EQ(MakeWindow(), nullptr);
  EXPECT_EQ(system.LastError(), "no display");
  EXPECT_NE(MakeWindow(), nullptr);
}

TEST_F(FakeWindowSystemTest, DesktopFactsAreTheConfiguredOnes) {
  FakeWindowConfig config;
  config.workArea = {0, 32, 1280, 736};
  config.desktopSize = {1280, 800};
  // The configuration is given at construction, so this test needs a system of its own beside the
  // fixture's.
  FakeWindowSystem small{clock, tasks, config};
  EXPECT_EQ(small.WorkArea().y, 32);
  EXPECT_EQ(small.WorkArea().height, 736);
  EXPECT_EQ(small.DesktopSize().width, 1280);
}

}  // namespace
}  // namespace platform

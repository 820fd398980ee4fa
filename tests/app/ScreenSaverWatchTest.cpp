// The screen-saver decisions on their own: which input ends the screen saver,
// and when the program stands aside for the desktop's.
#include <gtest/gtest.h>

#include "app/ScreenSaverWatch.h"

namespace {

using platform::EventKind;
using platform::InputEvent;
using Verdict = Kiln::ScreenSaverInput::Verdict;

TEST(ScreenSaverInputTest, AFewMovesPassAsNoiseAndRealInputCloses) {
  Kiln::ScreenSaverInput input;
  input.Start({10, 10});
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(10, 10)), Verdict::Pass) << "no move at all";
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(11, 10)), Verdict::Swallow);
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(11, 10)), Verdict::Pass) << "the same point again";
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(12, 10)), Verdict::Swallow);
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(13, 10)), Verdict::Swallow);
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(14, 10)), Verdict::Close);
  // A refused password check counts the moves afresh.
  input.Rearm(platform::Point{14, 10});
  EXPECT_EQ(input.Offer(InputEvent::MouseMove(15, 10)), Verdict::Swallow);

  const struct {
    InputEvent event;
    Verdict verdict;
  } cases[] = {
      {InputEvent::KeyDown('A'), Verdict::Close},
      {InputEvent::ButtonDown(platform::kClickRight, 0, 0), Verdict::Close},
      {InputEvent::Of(EventKind::Close), Verdict::Close},
      {InputEvent::Activate(false), Verdict::Close},
      {InputEvent::Activate(true), Verdict::Pass},
      {InputEvent::KeyUp('A'), Verdict::Pass},
      {InputEvent::ButtonUp(platform::kClickLeft, 0, 0), Verdict::Pass},
      {InputEvent::Of(EventKind::Timer), Verdict::Pass},
  };
  for (const auto& c : cases) {
    Kiln::ScreenSaverInput fresh;
    fresh.Start({});
    EXPECT_EQ(fresh.Offer(c.event), c.verdict) << static_cast<int>(c.event.kind);
  }
}

platform::DesktopFacts Saver(bool enabled, int timeoutSec, bool running = false) {
  platform::DesktopFacts facts;
  facts.saver = {enabled, timeoutSec, running};
  return facts;
}

TEST(IdlePauseStateTest, PausesShortlyBeforeTheDesktopsSaverAndResumesOnInput) {
  Kiln::IdlePause idle;
  uint32_t lastInput = 0;
  // A 5-second timeout: the pause comes after 3 seconds without input.
  EXPECT_FALSE(idle.Check(3000, Saver(true, 5), &lastInput));
  EXPECT_FALSE(idle.Paused());
  EXPECT_FALSE(idle.Check(3001, Saver(true, 5), &lastInput));
  EXPECT_TRUE(idle.Paused());
  // While the desktop's saver runs the pause holds, input or not.
  lastInput = 3500;
  EXPECT_FALSE(idle.Check(3600, Saver(true, 5, true), &lastInput));
  EXPECT_TRUE(idle.Paused());
  EXPECT_TRUE(idle.Check(3700, Saver(true, 5), &lastInput)) << "back: the picture is repainted";
  EXPECT_FALSE(idle.Paused());
}

TEST(IdlePauseStateTest, SettingsAreReadAgainOnlyEveryTenSeconds) {
  Kiln::IdlePause idle;
  uint32_t lastInput = 0;
  idle.Check(5000, Saver(true, 3), &lastInput);
  ASSERT_TRUE(idle.Paused());
  // Switched off on the desktop: noticed at the next refresh, which ends the pause.
  idle.Check(9000, Saver(false, 3), &lastInput);
  EXPECT_TRUE(idle.Paused());
  idle.Check(5000 + Kiln::IdlePause::kRefreshMs + 1, Saver(false, 3), &lastInput);
  EXPECT_FALSE(idle.Paused());
}

TEST(IdlePauseStateTest, TheDesktopsInputTimeIsTakenButNeverAfterNow) {
  Kiln::IdlePause idle;
  uint32_t lastInput = 0;
  platform::DesktopFacts facts = Saver(true, 60);
  facts.lastInputMs = 7000;
  idle.Check(8000, facts, &lastInput);
  EXPECT_EQ(lastInput, 7000u);
  facts.lastInputMs = 9000;
  idle.Check(8000, facts, &lastInput);
  EXPECT_EQ(lastInput, 8000u);
}

}  // namespace

// The input queue on its own: which events it refuses to stack up, and the
// small conversions the pump and the demo stream share.
#include <gtest/gtest.h>

#include <vector>

#include "app/InputQueue.h"

namespace {

using platform::EventKind;
using platform::InputEvent;

std::vector<EventKind> Kinds(const Kiln::InputQueue& queue) {
  std::vector<EventKind> out;
  for (const Kiln::QueuedEvent& e : queue) out.push_back(e.mEvent.kind);
  return out;
}

Kiln::QueuedEvent Entry(EventKind kind) { return {nullptr, InputEvent::Of(kind)}; }

TEST(InputQueueTest, RefusesWhatOnlyRepeatsOrFollowsAClose) {
  Kiln::InputQueue queue;
  for (EventKind kind : {EventKind::Timer, EventKind::Timer, EventKind::DisplayChange, EventKind::KeyDown,
                         EventKind::DisplayChange, EventKind::Timer, EventKind::Close, EventKind::KeyDown}) {
    queue.Push(Entry(kind));
  }
  EXPECT_EQ(Kinds(queue), (std::vector<EventKind>{EventKind::Timer, EventKind::DisplayChange, EventKind::KeyDown,
                                                  EventKind::Timer, EventKind::Close}));
  // A close that must be delivered goes in all the same.
  queue.Append(Entry(EventKind::Close));
  EXPECT_EQ(queue.size(), 6u);
}

TEST(InputQueueTest, PopsOldestFirstWithItsWindow) {
  Kiln::InputQueue queue;
  auto* window = reinterpret_cast<platform::Window*>(0x10);
  queue.Push({window, InputEvent::KeyDown('A')});
  queue.Push({nullptr, InputEvent::KeyUp('A')});
  Kiln::QueuedEvent out;
  ASSERT_TRUE(queue.Pop(&out));
  EXPECT_EQ(out.mWindow, window);
  EXPECT_EQ(out.mEvent.kind, EventKind::KeyDown);
  ASSERT_TRUE(queue.Pop(&out));
  EXPECT_EQ(out.mEvent.kind, EventKind::KeyUp);
  EXPECT_FALSE(queue.Pop(&out));
}

TEST(InputQueueTest, ButtonsAndWheelNotches) {
  struct {
    int click, released;
    bool valid;
  } clicks[] = {{1, 1, true}, {2, 1, true},  {-1, -1, true}, {-2, -1, true},
                {3, 3, true}, {0, 0, false}, {4, 4, false},  {-3, -3, false}};
  for (const auto& c : clicks) {
    EXPECT_EQ(Kiln::IsClickCode(c.click), c.valid) << c.click;
    if (c.valid) {
      EXPECT_EQ(Kiln::ReleasedClickCode(c.click), c.released) << c.click;
    }
  }
  struct {
    int delta, notches;
  } wheels[] = {{120, 1}, {-240, -2}, {119, 0}, {-119, 0}, {360 * 100, 17}, {-1000000, -17}};
  // A turn beyond what 16 bits hold is capped there, and the count keeps the
  // low 8 bits as the stream always did.
  for (const auto& w : wheels) EXPECT_EQ(Kiln::WheelNotches(w.delta), w.notches) << w.delta;
}

}  // namespace

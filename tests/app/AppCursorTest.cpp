// The cursor alone on the headless desktop: which cursor each id shows, when an
// image stands in as the software cursor, the moments that force the plain
// arrow, and the thread that moves the cursor between frames.
#include "app/AppCursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "graphics/MemoryImage.h"
#include "platform/headless/FakeWindowSystem.h"
#include "support/FakePlatformFixture.h"

namespace {

using Kiln::AppCursor;
using platform::SysCursor;

class AppCursorTest : public testsupport::FakePlatformFixture {
 protected:
  void SetUp() override { mCursor.MakeHandCursors(); }

  // The pointer inside the shown window: images may stand in.
  static AppCursor::Scene Inside() {
    AppCursor::Scene scene;
    scene.mouseIn = true;
    return scene;
  }

  // Shows id and gives back the desktop's last call and the display's image.
  std::pair<platform::FakeDesktop::CursorCall, Kiln::Image*> Show(int id, const AppCursor::Scene& scene) {
    Desktop().ClearCursorLog();
    mCursor.SetId(id);
    Kiln::Image* image = mCursor.Apply(scene);
    const auto log = Desktop().CursorLog();
    EXPECT_EQ(log.size(), 1u) << "id " << id;
    return {log.empty() ? platform::FakeDesktop::CursorCall{} : log.back(), image};
  }

  AppCursor mCursor{Platform()};
  Kiln::MemoryImage mArrow, mText;
};

TEST_F(AppCursorTest, EachIdShowsItsDesktopCursorWithoutImages) {
  struct Case {
    int id;
    SysCursor expected;
  };
  const Case cases[] = {
      {Kiln::CURSOR_ARROW, SysCursor::Arrow},
      {Kiln::CURSOR_IBEAM, SysCursor::IBeam},
      {Kiln::CURSOR_SYSTEM_HAND, SysCursor::Hand},
      {Kiln::CURSOR_SIZEALL, SysCursor::SizeAll},
      {Kiln::CURSOR_SIZENESW, SysCursor::SizeNESW},
      {Kiln::CURSOR_SIZENS, SysCursor::SizeNS},
      {Kiln::CURSOR_SIZENWSE, SysCursor::SizeNWSE},
      {Kiln::CURSOR_SIZEWE, SysCursor::SizeWE},
      {Kiln::CURSOR_WAIT, SysCursor::Wait},
      {Kiln::CURSOR_NONE, SysCursor::Hidden},
      {Kiln::CURSOR_CUSTOM, SysCursor::Hidden},
      {Kiln::NUM_CURSORS, SysCursor::Arrow},
      {-1, SysCursor::Arrow},
  };
  for (bool custom : {false, true}) {
    mCursor.EnableCustom(custom);
    for (const Case& c : cases) {
      auto [call, image] = Show(c.id, Inside());
      EXPECT_FALSE(call.custom) << c.id;
      EXPECT_EQ(call.system, c.expected) << c.id << (custom ? " custom" : "");
      EXPECT_EQ(image, nullptr) << c.id;
    }
  }
}

TEST_F(AppCursorTest, TheHandsAreTheOnesMadeOnTheDesktop) {
  ASSERT_NE(mCursor.HandCursor(), mCursor.DraggingCursor());
  ASSERT_TRUE(Desktop().CursorImage(mCursor.HandCursor()));
  ASSERT_TRUE(Desktop().CursorImage(mCursor.DraggingCursor()));
  for (bool custom : {false, true}) {
    mCursor.EnableCustom(custom);
    auto [hand, handImage] = Show(Kiln::CURSOR_POINTING_HAND, Inside());
    EXPECT_TRUE(hand.custom);
    EXPECT_EQ(hand.id, mCursor.HandCursor());
    EXPECT_EQ(handImage, nullptr);
    auto [drag, dragImage] = Show(Kiln::CURSOR_DRAGGING_HAND, Inside());
    EXPECT_TRUE(drag.custom);
    EXPECT_EQ(drag.id, mCursor.DraggingCursor());
    EXPECT_EQ(dragImage, nullptr);
  }
}

// An image stands in for its id only with custom cursors on, except for
// CURSOR_CUSTOM, whose image is always used; the desktop's cursor is hidden
// under it. An id without an image keeps its desktop cursor.
TEST_F(AppCursorTest, ImagesStandInWhenCustomCursorsAreOn) {
  EXPECT_TRUE(mCursor.SetImage(Kiln::CURSOR_ARROW, &mArrow));
  EXPECT_TRUE(mCursor.SetImage(Kiln::CURSOR_CUSTOM, &mText));
  EXPECT_FALSE(mCursor.SetImage(Kiln::NUM_CURSORS, &mText));
  EXPECT_FALSE(mCursor.SetImage(-1, &mText));
  EXPECT_EQ(mCursor.ImageFor(Kiln::NUM_CURSORS), nullptr);

  auto [arrowOff, arrowOffImage] = Show(Kiln::CURSOR_ARROW, Inside());
  EXPECT_EQ(arrowOff.system, SysCursor::Arrow);
  EXPECT_EQ(arrowOffImage, nullptr);
  auto [customOff, customOffImage] = Show(Kiln::CURSOR_CUSTOM, Inside());
  EXPECT_EQ(customOff.system, SysCursor::Hidden);
  EXPECT_EQ(customOffImage, &mText);

  mCursor.EnableCustom(true);
  auto [arrowOn, arrowOnImage] = Show(Kiln::CURSOR_ARROW, Inside());
  EXPECT_FALSE(arrowOn.custom);
  EXPECT_EQ(arrowOn.system, SysCursor::Hidden);
  EXPECT_EQ(arrowOnImage, &mArrow);
  auto [wait, waitImage] = Show(Kiln::CURSOR_WAIT, Inside());
  EXPECT_EQ(wait.system, SysCursor::Wait);
  EXPECT_EQ(waitImage, nullptr);

  // Taking the image back gives the desktop's cursor again.
  mCursor.SetImage(Kiln::CURSOR_ARROW, nullptr);
  auto [plain, plainImage] = Show(Kiln::CURSOR_ARROW, Inside());
  EXPECT_EQ(plain.system, SysCursor::Arrow);
  EXPECT_EQ(plainImage, nullptr);
}

// A hidden window or a pointer outside it shows the desktop's arrow and no
// image, whatever was asked for. Focus and minimising do not enter into it.
TEST_F(AppCursorTest, AHiddenWindowOrAnOutsidePointerShowsTheArrow) {
  mCursor.SetImage(Kiln::CURSOR_CUSTOM, &mText);
  mCursor.EnableCustom(true);
  AppCursor::Scene hidden = Inside();
  hidden.windowHidden = true;
  AppCursor::Scene outside;
  for (const AppCursor::Scene& scene : {hidden, outside}) {
    for (int id : {Kiln::CURSOR_CUSTOM, Kiln::CURSOR_POINTING_HAND, Kiln::CURSOR_NONE, Kiln::CURSOR_WAIT}) {
      auto [call, image] = Show(id, scene);
      EXPECT_FALSE(call.custom) << id;
      EXPECT_EQ(call.system, SysCursor::Arrow) << id;
      EXPECT_EQ(image, nullptr) << id;
    }
  }
}

// A replay shows the recorded images even with custom cursors off, and the
// desktop's hand over the logical area tells the developer the input is replayed.
TEST_F(AppCursorTest, AReplayShowsImagesAndTheHandOverTheLogicalArea) {
  mCursor.SetImage(Kiln::CURSOR_ARROW, &mArrow);
  std::unique_ptr<platform::Window> window = Platform().windows->Create(platform::WindowOptions{});
  ASSERT_NE(window, nullptr);
  auto* fake = static_cast<platform::FakeWindow*>(window.get());
  AppCursor::Scene replay = Inside();
  replay.playingDemo = true;
  replay.window = window.get();
  replay.logicalSize = {640, 480};

  struct Case {
    int x, y;
    bool overWindow;
    SysCursor expected;
  };
  const Case cases[] = {
      {100, 100, true, SysCursor::Hand},
      {639, 479, true, SysCursor::Hand},
      {640, 100, true, SysCursor::Arrow},  // beyond the logical width
      {100, 100, false, SysCursor::Arrow},
  };
  for (const Case& c : cases) {
    fake->SetPointer(c.x, c.y, c.overWindow);
    auto [call, image] = Show(Kiln::CURSOR_ARROW, replay);
    EXPECT_EQ(call.system, c.expected) << c.x << "," << c.y;
    EXPECT_EQ(image, &mArrow);
  }
  replay.window = nullptr;
  EXPECT_EQ(Show(Kiln::CURSOR_ARROW, replay).first.system, SysCursor::Arrow);
}

TEST_F(AppCursorTest, TheThreadStepsUntilStoppedAndRunsOnce) {
  std::atomic<bool> stop{false};
  std::atomic<int> steps{0}, secondSteps{0};
  mCursor.StartThread(stop, [&] { ++steps; });
  mCursor.StartThread(stop, [&] { ++secondSteps; });  // running already: refused
  while (steps < 3) std::this_thread::yield();
  EXPECT_TRUE(mCursor.ThreadRunning());
  stop = true;
  mCursor.WaitForThread();
  EXPECT_FALSE(mCursor.ThreadRunning());
  const int done = steps;
  EXPECT_EQ(secondSteps, 0);
  // Stopped, it may run again.
  stop = false;
  mCursor.StartThread(stop, [&] { ++secondSteps; });
  while (secondSteps < 1) std::this_thread::yield();
  stop = true;
  mCursor.WaitForThread();
  EXPECT_EQ(steps, done);
}

}  // namespace

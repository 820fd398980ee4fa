// A small screen of widgets inside the real application on the fake platform:
// window events go through the input queue to the widgets, and what they draw
// reaches the presented frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/SysFont.h"
#include "support/AppFixture.h"
#include "support/RecordingWidget.h"
#include "widgets/WidgetManager.h"

namespace {

using Kiln::Color;
using platform::InputEvent;
using testsupport::EventLog;
using testsupport::RecordingWidget;

// Lit while the mouse is over it, dark while pressed, with a caption.
class LitButton : public RecordingWidget {
 public:
  LitButton(const std::string& name, EventLog* log, int x, int y) : RecordingWidget(name, log, x, y, 120, 40) {
    Restyle();
  }
  void MouseEnter() override {
    RecordingWidget::MouseEnter();
    Restyle();
  }
  void MouseLeave() override {
    RecordingWidget::MouseLeave();
    Restyle();
  }
  void MouseDown(int x, int y, int clickCode) override {
    RecordingWidget::MouseDown(x, y, clickCode);
    Restyle();
  }
  void MouseUp(int x, int y, int clickCode) override {
    RecordingWidget::MouseUp(x, y, clickCode);
    if (mIsOver) mLog->Add(mName + " Clicked");
    Restyle();
  }
  void Draw(Kiln::Graphics* g) override {
    RecordingWidget::Draw(g);
    g->SetFont(mFont);
    g->SetColor(Color(255, 255, 255));
    DrawCenteredLine(g, 26, mName);
  }
  void Restyle() {
    mFill = mIsDown ? Color(20, 20, 120) : mIsOver ? Color(90, 160, 250) : Color(60, 60, 60);
    MarkDirty();
  }
  Kiln::Font* mFont = nullptr;
};

class WidgetScreenAppTest : public testsupport::AppFixture {
 protected:
  void SetUp() override {
    InitAndRun();
    DrainMessages();
    mScreen = std::make_unique<RecordingWidget>("screen", &mLog, 0, 0, 640, 480);
    mScreen->mFill = Color(10, 80, 30);
    mOk = std::make_unique<LitButton>("OK", &mLog, 100, 200);
    mCancel = std::make_unique<LitButton>("Cancel", &mLog, 400, 200);
    mOk->mFont = mCancel->mFont = &mFont;
    mScreen->AddChild(mOk.get());
    mScreen->AddChild(mCancel.get());
    App().mWidgetManager->AddChild(mScreen.get());
  }
  void TearDown() override { App().mWidgetManager->RemoveChild(mScreen.get()); }

  // Runs the loop, keeping the newest presented frame.
  void Run(uint32_t ms) {
    Display().ClearFrames();
    RunFor(ms);
    auto frames = Display().Frames();
    if (!frames.empty()) mFrame = std::move(frames.back());
  }
  // The kept frame's colour at a logical point, as 0xRRGGBB.
  uint32_t Shown(int x, int y) {
    if (mFrame.pixels.empty()) return 0xDEAD;
    return mFrame.RgbAt(x, y) & 0xFFFFFF;
  }

  platform::CapturedFrame mFrame;
  Kiln::SysFont mFont{"Arial", 12};
  EventLog mLog;
  std::unique_ptr<RecordingWidget> mScreen;
  std::unique_ptr<LitButton> mOk;
  std::unique_ptr<LitButton> mCancel;
};

TEST_F(WidgetScreenAppTest, TheScreenFollowsTheMouseAndTakesClicks) {
  Run(50);
  EXPECT_EQ(Shown(5, 5), 0x0A501Eu);
  EXPECT_EQ(Shown(105, 205), 0x3C3C3Cu);

  Windows().Push(InputEvent::MouseMove(150, 220));
  Run(50);
  EXPECT_EQ(Shown(105, 205), 0x5AA0FAu);  // hover lights it
  EXPECT_EQ(Shown(405, 205), 0x3C3C3Cu);
  // The caption is drawn in white somewhere inside the button.
  bool caption = false;
  for (int y = 205; y < 235; ++y) {
    for (int x = 100; x < 220; ++x) caption |= (Shown(x, y) >> 16) > 0xE0;
  }
  EXPECT_TRUE(caption);

  Windows().Push(InputEvent::ButtonDown(platform::kClickLeft, 150, 220));
  Run(50);
  EXPECT_EQ(Shown(105, 205), 0x141478u);  // pressed
  Windows().Push(InputEvent::ButtonUp(platform::kClickLeft, 150, 220));
  Windows().Push(InputEvent::MouseMove(450, 220));
  Run(50);
  EXPECT_EQ(Shown(105, 205), 0x3C3C3Cu);
  EXPECT_EQ(Shown(405, 205), 0x5AA0FAu);
  EXPECT_EQ(mLog.Matching("OK Clicked").size(), 1u);

  // Pressed on Cancel, released outside it: no click.
  Windows().Push(InputEvent::ButtonDown(platform::kClickLeft, 450, 220));
  Windows().Push(InputEvent::MouseMove(300, 100));
  Windows().Push(InputEvent::ButtonUp(platform::kClickLeft, 300, 100));
  Run(50);
  EXPECT_TRUE(mLog.Matching("Cancel Clicked").empty());
  EXPECT_EQ(mLog.Matching("Cancel MouseUp ").size(), 1u);
  EXPECT_EQ(Shown(405, 205), 0x3C3C3Cu);
}

TEST_F(WidgetScreenAppTest, OnlyChangedWidgetsAreRedrawn) {
  Run(50);
  mLog.Clear();
  Windows().Push(InputEvent::MouseMove(450, 220));
  Run(50);
  // The screen redraws as a whole subtree, once, because a child changed.
  EXPECT_EQ(mLog.Matching("screen Draw").size(), 1u);
  mLog.Clear();
  Run(100);
  EXPECT_TRUE(mLog.Matching("screen Draw").empty());
}

}  // namespace

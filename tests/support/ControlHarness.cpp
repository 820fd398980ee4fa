/*
 * Gives control tests a listener that turns notifications into text lines comparable in order, and
 * a widget manager wired to an in-memory screen. The edit field's questions are answered by
 * optional callbacks and leave no line. Frame draws and Updates ticks, each on its own, so a test
 * picks the order of the two.
 */
#include "support/ControlHarness.h"

#include "graphics/Graphics.h"

namespace testsupport {

namespace {

std::string Join(int a) { return std::to_string(a); }
template <typename... Rest>
std::string Join(int a, Rest... rest) {
  // Peels off one number per step until the single-int overload ends the recursion: Join(3, 2, 3)
  // gives "3," then "2," then "3", so "3,2,3".
  return std::to_string(a) + "," + Join(rest...);
}

}  // namespace

void ControlEvents::ButtonPressedWithClicks(int id, int clickCount) {
  // Logged before the base class runs, so a line its handling adds comes after this one.
  mLog.Add("ButtonPressedWithClicks " + Join(id, clickCount));
  Kiln::ButtonListener::ButtonPressedWithClicks(id, clickCount);
}
void ControlEvents::ButtonPressed(int id) { mLog.Add("ButtonPressed " + Join(id)); }
void ControlEvents::ButtonReleased(int id) { mLog.Add("ButtonReleased " + Join(id)); }
void ControlEvents::ButtonHeldTick(int id) { mLog.Add("ButtonHeldTick " + Join(id)); }
void ControlEvents::ButtonHoverBegin(int id) { mLog.Add("ButtonHoverBegin " + Join(id)); }
void ControlEvents::ButtonHoverEnd(int id) { mLog.Add("ButtonHoverEnd " + Join(id)); }
void ControlEvents::ButtonHoverMove(int id, int x, int y) { mLog.Add("ButtonHoverMove " + Join(id, x, y)); }
void ControlEvents::CheckboxToggled(int id, bool checked) { mLog.Add("CheckboxToggled " + Join(id, checked ? 1 : 0)); }
void ControlEvents::DialogButtonPressed(int dialogId, int buttonId) {
  mLog.Add("DialogButtonPressed " + Join(dialogId, buttonId));
}
void ControlEvents::DialogButtonReleased(int dialogId, int buttonId) {
  mLog.Add("DialogButtonReleased " + Join(dialogId, buttonId));
}
void ControlEvents::SliderValueChanged(int id, double value) {
  // std::to_string writes a double with six decimals, so 0.5 is logged as "0.500000".
  mLog.Add("SliderValueChanged " + Join(id) + "," + std::to_string(value));
}
void ControlEvents::ListItemClicked(int id, int lineIndex, int clickCount) {
  mLog.Add("ListItemClicked " + Join(id, lineIndex, clickCount));
}
void ControlEvents::ListClosed(int id) { mLog.Add("ListClosed " + Join(id)); }
void ControlEvents::ListHiliteChanged(int id, int oldIndex, int newIndex) {
  mLog.Add("ListHiliteChanged " + Join(id, oldIndex, newIndex));
}
void ControlEvents::EditTextEntered(int id, const std::string& text) {
  mLog.Add("EditTextEntered " + Join(id) + "," + text);
}
bool ControlEvents::EditAllowKey(int id, int keyCode) {
  (void)id;
  // The empty check comes first because calling an unset std::function throws.
  return !mAllowKey || mAllowKey(keyCode);
}
bool ControlEvents::EditAllowChar(int id, char c) {
  (void)id;
  return !mAllowChar || mAllowChar(c);
}
bool ControlEvents::EditAllowText(int id, const std::string& text) {
  (void)id;
  return !mAllowText || mAllowText(text);
}

std::unique_ptr<Kiln::MemoryImage> MakeStrip(int cellWidth, int height, std::initializer_list<uint32_t> colors) {
  const int width = cellWidth * static_cast<int>(colors.size());
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    int cell = 0;
    for (uint32_t color : colors) {
      // With cells 10 wide, the second colour (cell 1) fills x 10 to 19 in every row.
      for (int x = 0; x < cellWidth; ++x) pixels[static_cast<size_t>(y) * width + cell * cellWidth + x] = color;
      ++cell;
    }
  }
  return MakeImage(width, height, pixels);
}

ControlHarness::ControlHarness(int width, int height, Kiln::WidgetAppHost* app)
    : mManager(app != nullptr ? app : &mRecordingApp), mScreen(MakeImage(width, height, kBackdrop)) {
  // Both rectangles are equal, so test coordinates need no scaling.
  mManager.SetMouseRects(Kiln::Rect(0, 0, width, height), Kiln::Rect(0, 0, width, height));
  // The manager gets a bare pointer; the harness keeps ownership of the screen.
  mManager.mScreenImage = mScreen.get();
}

Kiln::MemoryImage& ControlHarness::Frame() {
  Kiln::Graphics clear(mScreen.get());
  clear.SetColor(Kiln::Color(kBackdrop));
  clear.FillRect(0, 0, mScreen->GetWidth(), mScreen->GetHeight());
  // Clearing wiped out what the widgets drew earlier, so all of them must be marked for drawing
  // again.
  mManager.MarkAllDirty();
  mManager.DrawScreen();
  return *mScreen;
}

void ControlHarness::Updates(int count) {
  for (int i = 0; i < count; ++i) mManager.UpdateFrame();
}

}  // namespace testsupport

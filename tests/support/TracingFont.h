#pragma once
// The game's fonts swapped for ones that measure as they do and record where
// each string would land, ascent to descent in screen coordinates, while a
// test draws.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/data/ResourceBindings.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Rect.h"
#include "support/Pixels.h"
#include "widgets/Widget.h"

namespace testsupport {

struct PlacedText {
  Kiln::Rect mBox;  // screen coordinates, ascent to descent
  std::string mText;
};

// Measures as the game's font does and records where each string would land.
class TracingFont : public Kiln::Font {
 public:
  TracingFont(Kiln::Font* inner, std::vector<PlacedText>* placed) : Font(*inner), mInner(inner), mPlaced(placed) {}
  int StringWidth(const std::string& text) override { return mInner->StringWidth(text); }
  int CharWidth(char c) override { return mInner->CharWidth(c); }
  int CharWidthKern(char c, char previous) override { return mInner->CharWidthKern(c, previous); }
  void DrawString(Kiln::Graphics* g, int x, int y, const std::string& text, const Kiln::Color&,
                  const Kiln::Rect&) override {
    const int left = x + static_cast<int>(g->mTransX), baseline = y + static_cast<int>(g->mTransY);
    mPlaced->push_back({Kiln::Rect(left, baseline - GetAscent(), StringWidth(text), GetHeight()), text});
  }
  Font* Duplicate() override { return new TracingFont(*this); }

 private:
  Kiln::Font* mInner;
  std::vector<PlacedText>* mPlaced;
};

// The fonts the windows use, swapped for tracing ones while a test runs.
class FontSwap {
 public:
  explicit FontSwap(std::vector<PlacedText>* placed) {
    for (Kiln::Font** slot : {&Kiln::FONT_BUTTON, &Kiln::FONT_BUTTON_SMALL, &Kiln::FONT_DEFAULT,
                              &Kiln::FONT_DEFAULT_BLUE, &Kiln::FONT_SIMPLE, &Kiln::FONT_TEST}) {
      mSaved.push_back({slot, *slot});
      mTracers.push_back(std::make_unique<TracingFont>(*slot, placed));
      *slot = mTracers.back().get();
    }
  }
  ~FontSwap() {
    for (const auto& [slot, font] : mSaved) *slot = font;
  }

 private:
  std::vector<std::pair<Kiln::Font**, Kiln::Font*>> mSaved;
  std::vector<std::unique_ptr<TracingFont>> mTracers;
};

// The texts placed, in order, each followed by a blank.
inline std::string Joined(const std::vector<PlacedText>& placed) {
  std::string words;
  for (const PlacedText& text : placed) words += text.mText + " ";
  return words;
}

// Every text a window draws where it stands, joined by blanks.
inline std::string DrawnWords(Kiln::Widget& window) {
  std::vector<PlacedText> placed;
  FontSwap swap(&placed);
  auto canvas = MakeImage(800, 600, 0xFF000000);
  Kiln::Graphics g(canvas.get());
  g.Translate(window.mX, window.mY);
  window.Draw(&g);
  return Joined(placed);
}

}  // namespace testsupport

/*
 * Answers a scene's requests with results fixed by the requested name, so an input replays the
 * same way and reaches both found and missing resources. Fonts are pointers to the host's own
 * member, so the host must outlive their use, while pictures, figures and patches are newly made
 * and not kept here. A patch holds a plain pointer to its scene and must not be applied once that
 * scene is gone. Requests that return nothing mostly just raise a counter.
 */
#pragma once
// The scene host shared by the scene and patch fuzz targets: it knows a few
// pictures, fonts, sounds and one customer figure, and its event patches move the
// start time and restart.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/ByteSource.h"
#include "files/XMLParser.h"
#include "game/comics/Comics.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace fuzzcomics {

inline Kiln::MemoryImage* MakePicture(int width, int height, uint32_t fill) {
  auto* image = new Kiln::MemoryImage();
  std::unique_ptr<uint32_t[]> bits(new uint32_t[width * height]);
  // The step changes all four bytes, so neighbouring pixels differ: with fill 0xFF3366CC, pixel 1
  // is 0xFE3267CD. The unsigned product may wrap.
  for (int i = 0; i < width * height; ++i) bits[i] = fill ^ static_cast<uint32_t>(i * 0x01010101u);
  image->SetBits(bits.get(), width, height);
  return image;
}

class FuzzFont : public Kiln::Font {
 public:
  FuzzFont() {
    mAscent = 8;
    mHeight = 10;
  }
  // Width goes by bytes, not characters: "abc" is 21 wide, and a two-byte character counts as 14.
  int StringWidth(const std::string& text) override { return static_cast<int>(text.size()) * 7; }
  void DrawString(Kiln::Graphics* g, int x, int y, const std::string& text, const Kiln::Color& color,
                  const Kiln::Rect&) override {
    g->PushState();
    g->SetColor(color);
    // The box starts at the ascent above the baseline, covering y - 8 up to y + 2.
    g->FillRect(x, y - 8, StringWidth(text), 10);
    g->PopState();
  }
  Kiln::Font* Duplicate() override { return new FuzzFont(*this); }
};

class FuzzFigure : public Kiln::ComicsFigure {
 public:
  FuzzFigure() : mFrame(MakePicture(5, 3, 0xFF3366CC)) {}
  void SetAnime(int) override {}
  void UpdateAnime() override {}
  Kiln::Image* GetFrameImage() override { return mFrame.get(); }
  std::unique_ptr<Kiln::MemoryImage> mFrame;
};

class FuzzPatch : public Kiln::ComicsEventPatch {
 public:
  explicit FuzzPatch(Kiln::Comics* scene) : mScene(scene) {}
  void Apply() override {
    // Halving keeps repeated patches from growing the time: 1000 becomes 537, and further calls
    // draw it towards 74.
    mScene->mStartTime = mScene->mStartTime / 2 + 37;
    mScene->Restart();
  }
  Kiln::Comics* mScene;
};

class FuzzHost : public Kiln::ComicsHost {
 public:
  // Names of odd length load a picture; even ones fail.
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    if (fileName.size() % 2 == 0) return nullptr;
    // The size follows the name's length: five characters give a picture 6 wide and 4 high.
    return MakePicture(1 + static_cast<int>(fileName.size() % 7), 2 + static_cast<int>(fileName.size() % 3),
                       0x80FF8040);
  }
  Kiln::Font* GetFont(const std::string& id) override { return id == "F" ? &mFont : nullptr; }
  int GetSound(const std::string& id) override { return id == "S" ? 3 : -1; }
  Kiln::Font* GetLayoutFont() override { return &mFont; }
  std::unique_ptr<Kiln::ComicsFigure> CreateFigure(const std::string& name, bool) override {
    if (name != "P") return nullptr;
    return std::make_unique<FuzzFigure>();
  }
  std::unique_ptr<Kiln::ComicsEventPatch> LoadEventPatch(Kiln::Comics* scene, const std::string&) override {
    return std::make_unique<FuzzPatch>(scene);
  }
  // What the game would do is counted: the readers and the clock are under test.
  void PlaySample(int) override { ++mCalls; }
  const Kiln::LanguageTable* GetLanguageTable() override { return nullptr; }
  int GetGameCompleteTotal() override { return 12345; }
  void ClearLevelEffects() override { ++mCalls; }
  void RunProcedure(const std::string&) override { ++mCalls; }
  void DrawProcedural(Kiln::Graphics* g, const std::string& name) override {
    if (!name.empty()) g->FillRect(0, 0, 3, 3);
  }
  void DrawPixelObjects(Kiln::Graphics*, Kiln::ComicsImage*) override { ++mCalls; }
  void ReportProblem(const std::string&) override { ++mCalls; }
  FuzzFont mFont;
  int mCalls = 0;
};

}  // namespace fuzzcomics

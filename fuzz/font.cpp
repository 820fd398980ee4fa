// Font descriptors: the input's first bytes choose a point size, a scale and tags;
// the rest is a descriptor read through the font loader. Whatever loads is then
// measured, duplicated and drawn into a memory image, with the glyph rectangles
// checked against the image they are drawn from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include "base/ByteSource.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"

namespace {

// Every image name gives one of three pictures (by its length); names holding
// "missing" give none.
class FuzzFontHost : public Kiln::FontHost {
 public:
  FuzzFontHost() {
    const int sizes[3][2] = {{16, 8}, {1, 1}, {64, 4}};
    for (int i = 0; i < 3; ++i) {
      Kiln::SharedImageRef ref = mCache.GetSharedImage("!glyphs" + std::to_string(i), "", nullptr);
      const int w = sizes[i][0], h = sizes[i][1];
      std::unique_ptr<uint32_t[]> bits(new uint32_t[size_t(w) * h]);
      for (int p = 0; p < w * h; ++p) bits[p] = uint32_t(p * 0x9E3779B9u) | (p % 3 == 0 ? 0 : 0xFF000000u);
      ref.GetMemoryImage()->SetBits(bits.get(), w, h);
      mKeep[i] = ref;
    }
  }
  Kiln::SharedImageRef GetSharedImage(const std::string& fileName, const std::string&, bool* isNew, uint32_t) override {
    if (isNew) *isNew = false;
    if (fileName.find("missing") != std::string::npos) return Kiln::SharedImageRef();
    return mCache.GetSharedImage("!glyphs" + std::to_string(fileName.size() % 3), "", nullptr);
  }
  void FatalError(const std::string&) override {}

 private:
  Kiln::SharedImageCache mCache;
  Kiln::SharedImageRef mKeep[3];
};

void Check(bool condition) {
  if (!condition) {
    std::fprintf(stderr, "glyph rectangle outside its image\n");
    std::abort();
  }
}

void Exercise(Kiln::ImageFont& font, const std::string& text) {
  font.Prepare();
  for (const Kiln::ActiveFontLayer& active : font.mActiveLayerList) {
    const Kiln::MemoryImage* image = active.mScaledImage;
    for (const Kiln::Rect& r : active.mScaledCharImageRects) {
      if (r.mWidth <= 0 || r.mHeight <= 0 || image == nullptr) continue;
      Check(r.mX >= 0 && r.mY >= 0 && int64_t(r.mX) + r.mWidth <= image->mWidth &&
            int64_t(r.mY) + r.mHeight <= image->mHeight);
    }
  }
  (void)font.StringWidth(text);
  (void)font.GetLineSpacing();
  Kiln::MemoryImage canvas;
  canvas.Create(48, 24);
  Kiln::Graphics g(&canvas);
  std::list<Kiln::Rect> rects;
  int width = 0;
  font.DrawStringEx(&g, 2, 16, text, Kiln::Color(200, 100, 50, 255), Kiln::Rect(), &rects, &width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFontHost host;
  if (size < 3) return 0;
  const int pointSize = int(data[0] % 40) - 4;
  const double scales[] = {1.0, 0.5, 2.0, 0.0, -1.0, 1.37};
  const double scale = scales[data[1] % 6];
  const uint8_t tags = data[2];
  data += 3;
  size -= 3;

  auto* fontData = new Kiln::FontData;
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(data, size);
  fontData->LoadSource(&host, "fonts/fuzz.txt", *source);
  Kiln::ImageFont font(fontData);  // the font holds the only reference

  const std::string text =
      "Hello, AB\xE9\x01 gjy" + std::string(reinterpret_cast<const char*>(data), size < 24 ? size : 24);
  Exercise(font, text);
  font.SetPointSize(font.GetPointSize() + pointSize);
  font.SetScale(scale);
  if (tags & 1) font.AddTag("bold");
  if (tags & 2) font.AddTag("Shadow");
  if (tags & 4) font.RemoveTag("BOLD");
  Exercise(font, text);
  std::unique_ptr<Kiln::Font> copy(font.Duplicate());
  Exercise(static_cast<Kiln::ImageFont&>(*copy), text);
  (void)font.GetDefine("a");
  return 0;
}

#pragma once
// The bitmap font the game's texts are drawn with: a Font over shared FontData,
// with a point size, a scale and a set of tags of its own. From those it picks the
// layers that take part (the active layers), makes for each a bitmap at the needed
// size, derives the metrics, measures with kerning, and draws strings layer over
// layer with per-layer colours and draw modes and per-character drawing order.
#include <array>
#include <list>
#include <string>
#include <vector>

#include "graphics/Font.h"
#include "graphics/FontData.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

// One layer that takes part at the font's current size, scale and tags.
class ActiveFontLayer {
 public:
  ActiveFontLayer() = default;
  // A copy of a layer that owns its bitmap gets its own copy of the bitmap.
  ActiveFontLayer(const ActiveFontLayer& other);
  ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
  virtual ~ActiveFontLayer();

  FontLayer* mBaseFontLayer = nullptr;
  MemoryImage* mScaledImage = nullptr;            // the bitmap glyphs are drawn from; may be null
  bool mOwnsImage = false;                        // made for this layer (else the layer's own image)
  std::array<Rect, 256> mScaledCharImageRects{};  // by mapped character, in mScaledImage
};

class ImageFont : public Font {
 public:
  // From a font descriptor file.
  ImageFont(FontHost* app, const std::string& fileName);
  // The older form: one image (not owned; it must outlive the font) and a widths file.
  ImageFont(Image* image, const std::string& widthsFileName);
  // Over data its caller has loaded; the font takes a reference to it.
  explicit ImageFont(FontData* data);
  // Shares the other's data and copies its size, scale, tags and active layers.
  ImageFont(const ImageFont& other);
  ~ImageFont() override;

  int StringWidth(const std::string& text) override;
  int CharWidth(char c) override;
  int CharWidthKern(char c, char previous) override;
  void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip) override;
  Font* Duplicate() override;

  virtual void GenerateActiveFontLayers();
  // Draws like DrawString and, when asked, reports the rectangle of every glyph
  // drawn and the width advanced. The clip argument is not used: clipping is the
  // context's.
  virtual void DrawStringEx(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect& clip,
                            std::list<Rect>* drawnRects, int* width);
  virtual void SetPointSize(int pointSize);
  virtual int GetPointSize();
  virtual void SetScale(double scale);
  virtual int GetDefaultPointSize();
  virtual bool AddTag(const std::string& tag);
  virtual bool RemoveTag(const std::string& tag);
  virtual bool HasTag(const std::string& tag);
  virtual std::string GetDefine(const std::string& name);
  // Rebuilds the active layers and metrics when size, scale or tags changed.
  virtual void Prepare();

  FontData* mFontData = nullptr;
  int mPointSize = 0;
  std::vector<std::string> mTagVector;  // upper case
  bool mActiveListValid = false;
  std::list<ActiveFontLayer> mActiveLayerList;
  double mScale = 1.0;

  // Scaled bitmaps larger than this are not made: their glyphs draw nothing.
  static constexpr int64_t kMaxScaledPixels = int64_t(1) << 24;

 private:
  void BuildScaledImage(ActiveFontLayer& active, double n, double d);
  // Glyph positions, advances and kerning of the layer scale by this.
  double LayerFactor(const FontLayer& layer) const;
};

}  // namespace Kiln

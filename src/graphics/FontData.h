#pragma once
// What an image font knows about its glyphs: layers, each a bitmap with a source
// rectangle, offset, advance, kerning and drawing order per character, plus the
// colours, draw mode, point-size range and tags under which the layer takes part.
// Read from a font descriptor (the descriptor language's commands are implemented
// here), or built from one image and a plain text file of widths (the older form).
// One FontData is shared by an image font and all its duplicates.
#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/DescParser.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "graphics/SharedImage.h"

namespace Kiln {

class FontData;

// What image fonts need of the application.
class FontHost {
 public:
  virtual ~FontHost() = default;
  // The shared image of a file, loaded on first use (see SharedImageCache);
  // isNew tells whether this call loaded it.
  virtual SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                        uint32_t alphaColor = 0xFFFFFF) = 0;
  // The application's fatal-error path. Fonts load on the loading thread as well
  // as the main thread: from the loading thread it must not open a window there.
  virtual void FatalError(const std::string& text) = 0;
};

struct CharData {
  Rect mImageRect;                   // source rectangle in the layer image
  Point mOffset;                     // from the pen position and the top of the layer's line
  int8_t mKerningOffsets[256] = {};  // by the following character
  int mWidth = 0;                    // advance
  int mOrder = 0;                    // lower orders are drawn first
};

class FontLayer {
 public:
  explicit FontLayer(FontData* fontData) : mFontData(fontData) {}
  // A full copy: tags, characters, colours, the image reference and every setting.
  FontLayer(const FontLayer& other) = default;
  FontLayer& operator=(const FontLayer&) = delete;

  FontData* mFontData;
  std::vector<std::string> mRequiredTags;  // upper case; all must be set on the font
  std::vector<std::string> mExcludedTags;  // upper case; none may be set
  std::array<CharData, 256> mCharData{};   // by mapped character code
  Color mColorMult = Color(255, 255, 255, 255);
  Color mColorAdd = Color(0, 0, 0, 0);
  SharedImageRef mImage;
  int mDrawMode = -1;  // -1: the drawing context's mode
  Point mOffset;
  int mSpacing = 0;  // added to the advance between two characters
  int mMinPointSize = -1;
  int mMaxPointSize = -1;
  int mPointSize = 0;  // the size the bitmap was made for; 0: any size, unscaled
  int mAscent = 0;
  int mAscentPadding = 0;
  int mHeight = 0;  // 0: mDefaultHeight
  int mDefaultHeight = 0;
  int mLineSpacingOffset = 0;
  int mBaseOrder = 0;
};

class FontData : public DescParser {
 public:
  FontData();
  ~FontData() override;

  void AddRef() { mRefCount.fetch_add(1); }
  // Deletes the data when the last font lets go of it.
  void DeRef();

  // False when already loaded; otherwise loads the descriptor and returns true
  // whether or not that worked: mInitialized tells.
  bool Load(FontHost* app, const std::string& fileName);
  // The same over any byte source; fileName names it in messages and is the base
  // of the layer images' paths.
  bool LoadSource(FontHost* app, const std::string& fileName, ByteSource& source);
  // The older form; false when already loaded or the widths file cannot be read.
  // The layer refers to the image without owning it.
  bool LoadLegacy(Image* image, const std::string& fileName);

  // Reports the message with file and line through the application; returns false.
  bool Error(const std::string& message) override;
  bool HandleCommand(const ListDataElement& params) override;

  bool DataToLayer(const DataElement* source, FontLayer** layer);
  bool DataToColor(const DataElement* source, Color* color);

  // Descriptors come from files. Defines built from defines multiply, so what one
  // command may expand to, and what all defines together may hold, are limited
  // (counted in values after names are replaced); so is the number of layers.
  static constexpr int64_t kMaxArgumentElements = int64_t(1) << 16;
  static constexpr int64_t kMaxDefineElements = int64_t(1) << 20;
  static constexpr size_t kMaxLayers = 256;

  bool mInitialized = false;
  std::atomic<int> mRefCount{0};
  FontHost* mApp = nullptr;
  int mDefaultPointSize = 0;
  std::array<uint8_t, 256> mCharMap{};              // applied to every character measured or drawn
  std::list<FontLayer> mFontLayerList;              // creation order is drawing order
  std::map<std::string, FontLayer*> mFontLayerMap;  // by upper-cased name
  std::string mSourceFile;
  std::string mFontErrorHeader;

 private:
  void BeginLoad(FontHost* app, const std::string& fileName);
  void SetDefine(const std::string& name, std::unique_ptr<DataElement> value);
  void RemoveDefine(const std::string& name);
  FontLayer* NewLayer(const std::string& name, const FontLayer* source);
  // The number of values the argument stands for once names are replaced.
  int64_t ResolvedSize(const DataElement* value);

  std::map<std::string, int64_t> mDefineSizes;
  int64_t mDefineElements = 0;
};

}  // namespace Kiln

#pragma once
// Image files to plain 32-bit pixel arrays and back. GetImage picks the reader by
// the file's extension (or tries them all when there is none) and merges a
// separate alpha file, named with a leading '_', into the picture's alpha channel.
// Readers read through the file layer, so pictures come from the pack first.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Kiln {
class ByteSource;
}

namespace ImageLib {

// A decoded picture: mWidth x mHeight pixels 0xAARRGGBB with straight alpha, rows
// from the top, each directly after the previous one.
class Image {
 public:
  Image() = default;
  virtual ~Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  uint32_t* GetBits() { return mBits.get(); }

  int mWidth = 0;
  int mHeight = 0;
  std::unique_ptr<uint32_t[]> mBits;
};

// Every reader refuses pictures beyond these before allocating anything.
constexpr int kMaxImageSide = 32768;
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// The colour of a picture made from an alpha file alone; set around each load by
// the resource loader.
extern std::atomic<uint32_t> gAlphaComposeColor;

// The caller owns what these return; null when the file is missing or unreadable.
Image* GetImage(const std::string& fileName, bool lookForAlphaImage = true);
// Whether a file the name stands for is there (in the pack or on disk): a
// picture that is there and still cannot be read is damaged, not missing.
bool ImageFilePresent(const std::string& fileName);
// The one alpha-file rule. The alpha file of a picture is "_" before the file name
// in its own folder, else "_" before the whole path; its blue channel becomes the
// picture's alpha when the sizes match. Without a picture the alpha file alone
// becomes one, in alphaColor (its top byte ignored). Null when neither exists.
std::unique_ptr<Image> ApplyAlphaFile(std::unique_ptr<Image> picture, const std::string& path, uint32_t alphaColor);
Image* ReadTGAImage(const std::string& fileName);
Image* ReadJPEGImage(const std::string& fileName);
Image* ReadPNGImage(const std::string& fileName);
Image* ReadGIFImage(const std::string& fileName);
Image* ReadJPEG2000Image(const std::string& fileName);

// The same readers over any byte source.
Image* DecodeTGAImage(Kiln::ByteSource& source);
Image* DecodeJPEGImage(Kiln::ByteSource& source);
Image* DecodePNGImage(Kiln::ByteSource& source);
Image* DecodeGIFImage(Kiln::ByteSource& source);
Image* DecodeJPEG2000Image(Kiln::ByteSource& source);

// 8-bit RGBA PNG; RGB JPEG at quality 80. False when the file cannot be written.
bool WritePNGImage(const std::string& fileName, Image* image);
bool WriteJPEGImage(const std::string& fileName, Image* image);

// The JPEG 2000 decoder is switched on at start-up and off at shutdown; while it is
// off, JPEG 2000 files read as nothing.
bool InitJPEG2000();
bool CloseJPEG2000();

// A new image of that size, or null when it is empty, too large, or larger than
// sourceBytes could describe at pixelsPerByte (0: no such bound).
Image* NewImage(int64_t width, int64_t height, int64_t sourceBytes = 0, int64_t pixelsPerByte = 0);

}  // namespace ImageLib

/*
 * Turns image files into 32-bit pixel arrays and merges separate alpha files into them. GetImage
 * walks the candidate names for a file; the reader of each opens it as a byte source and hands
 * that to the matching decoder, which builds its result through NewImage, the one place where size
 * limits are enforced. ApplyAlphaFile then calls back into GetImage for the alpha picture.
 * Decoders hold their work in unique_ptr and release a raw pointer only on success, so a failed
 * decode frees what it had and yields null. Two atomics are shared state: the colour for pictures
 * made from alpha alone, and the JPEG 2000 switch.
 */
#include "files/ImageLib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "base/ByteSource.h"
#include "files/PakInterface.h"
#include "platform/Jpeg2000.h"

namespace ImageLib {

// The TGA reader copies file bytes straight into the pixel words, which gives 0xAARRGGBB only when
// the lowest byte comes first in memory.
static_assert(std::endian::native == std::endian::little, "pixel words are handled as bytes blue, green, red, alpha");

std::atomic<uint32_t> gAlphaComposeColor{0xFFFFFF};

namespace {

std::atomic<bool> gJpeg2000On{false};

using Decoder = Image* (*)(Kiln::ByteSource&);

// The source lives only for this call, so a decoder must finish reading before it returns and must
// not keep the reference in its image.
Image* ReadWith(const std::string& fileName, Decoder decode) {
  std::unique_ptr<Kiln::ByteSource> source = Kiln::OpenFileSource(fileName);
  return source ? decode(*source) : nullptr;
}

// Only the first argument is folded, so b has to be lower case already, as the extensions in
// kReaders are. The length test also keeps b[i] inside its string.
bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

// The pixels are left uninitialised, so a decoder must write every one or clear them first, as the
// GIF decoder does. The caller owns the result.
Image* NewImage(int64_t width, int64_t height, int64_t sourceBytes, int64_t pixelsPerByte) {
  // Bounding the sides first keeps the product small: 32768 x 32768 is 2^30. The separate pixel
  // limit of 2^26 then admits 8192 x 8192 but not 8193 x 8192.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return nullptr;
  const int64_t pixels = width * height;
  if (pixels > kMaxImagePixels) return nullptr;
  // A small file cannot describe a huge picture; refusing it here keeps hostile
  // headers from costing memory and time.
  if (pixelsPerByte > 0 && pixels > std::max<int64_t>(sourceBytes, 1) * pixelsPerByte) return nullptr;
  auto image = std::make_unique<Image>();
  // A failed allocation of the pixels gives null here instead of an exception, so callers handle
  // it like any refused size.
  image->mBits.reset(new (std::nothrow) uint32_t[size_t(pixels)]);
  if (!image->mBits) return nullptr;
  image->mWidth = int(width);
  image->mHeight = int(height);
  return image.release();
}

// --- choosing a reader -------------------------------------------------------------------------

namespace {

struct Reader {
  const char* ext;
  Image* (*read)(const std::string&);
};
// For a name without an extension this order decides which file wins. A new format needs its
// extension here, in lower case, or GetImage cannot reach its reader.
constexpr Reader kReaders[] = {
    {".tga", ReadTGAImage}, {".jpg", ReadJPEGImage},     {".png", ReadPNGImage},
    {".gif", ReadGIFImage}, {".j2k", ReadJPEG2000Image}, {".jp2", ReadJPEG2000Image},
};

// The files a picture's name may stand for, in the order they are tried: the
// name itself when it has a known extension, else the name with each one.
// Calls visit(file, reader) until it returns true.
template <typename Visit>
void ForEachCandidate(const std::string& fileName, Visit visit) {
  const size_t dot = fileName.rfind('.');
  const size_t separator = fileName.find_last_of("/\\");
  std::string base = fileName, ext;
  // A dot inside a folder name is no extension: "data.1/cat" has its dot before the separator, so
  // it counts as bare and every reader is tried.
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
    base = fileName.substr(0, dot);
    ext = fileName.substr(dot);
  }
  for (const Reader& r : kReaders) {
    // An extension that matches no reader leaves visit uncalled, so "cat.bmp" finds nothing. The
    // file visited carries the table's spelling: "CAT.PNG" becomes "CAT.png".
    if (!ext.empty() && !EqualNoCase(ext, r.ext)) continue;
    if (visit(base + r.ext, r)) return;
  }
}

}  // namespace

Image* GetImage(const std::string& fileName, bool lookForAlphaImage) {
  Image* image = nullptr;
  // A candidate that exists but does not decode returns null and the walk goes on, so for a bare
  // name a broken .tga can still be answered by a .png.
  ForEachCandidate(fileName, [&image](const std::string& file, const Reader& r) {
    image = r.read(file);
    return image != nullptr;
  });
  if (!lookForAlphaImage) return image;
  // This also runs when no picture was found, because the alpha file can make one by itself.
  return ApplyAlphaFile(std::unique_ptr<Image>(image), fileName, gAlphaComposeColor.load()).release();
}

bool ImageFilePresent(const std::string& fileName) {
  bool present = false;
  ForEachCandidate(fileName, [&present](const std::string& file, const Reader&) {
    // Opening is the whole test; the source is closed again at once and nothing is decoded.
    present = Kiln::OpenFileSource(file) != nullptr;
    return present;
  });
  return present;
}

std::unique_ptr<Image> ApplyAlphaFile(std::unique_ptr<Image> picture, const std::string& path, uint32_t alphaColor) {
  const size_t separator = path.find_last_of("/\\");
  const size_t split = separator == std::string::npos ? 0 : separator + 1;
  // For "gfx/cat.png" this tries "gfx/_cat.png", and the next line "_gfx/cat.png". Passing false
  // stops the recursion: otherwise the alpha file would look for an alpha file of its own.
  std::unique_ptr<Image> alpha(GetImage(path.substr(0, split) + "_" + path.substr(split), false));
  if (!alpha) alpha.reset(GetImage("_" + path, false));
  if (!alpha) return picture;

  const size_t count = size_t(alpha->mWidth) * size_t(alpha->mHeight);
  if (picture) {
    // The pixels are paired by index, so only equal sizes can merge; with any other size the
    // picture goes back unchanged. A picture pixel 0xFF102030 with alpha pixel 0xFF808080 becomes
    // 0x80102030.
    if (picture->mWidth == alpha->mWidth && picture->mHeight == alpha->mHeight) {
      uint32_t* bits = picture->GetBits();
      const uint32_t* a = alpha->GetBits();
      for (size_t i = 0; i < count; ++i) bits[i] = (bits[i] & 0x00FFFFFF) | ((a[i] & 0xFF) << 24);
    }
    return picture;
  }
  // The colour's own top byte must not leak into the alpha taken from the file.
  const uint32_t color = alphaColor & 0x00FFFFFF;
  uint32_t* a = alpha->GetBits();
  // The alpha picture is reused as the result. With colour 0xFFFFFF, a file pixel of 0xFF404040
  // becomes 0x40FFFFFF.
  for (size_t i = 0; i < count; ++i) a[i] = ((a[i] & 0xFF) << 24) | color;
  return alpha;
}

Image* ReadTGAImage(const std::string& fileName) { return ReadWith(fileName, DecodeTGAImage); }
Image* ReadJPEGImage(const std::string& fileName) { return ReadWith(fileName, DecodeJPEGImage); }
Image* ReadPNGImage(const std::string& fileName) { return ReadWith(fileName, DecodePNGImage); }
Image* ReadGIFImage(const std::string& fileName) { return ReadWith(fileName, DecodeGIFImage); }

Image* ReadJPEG2000Image(const std::string& fileName) {
  // The switch is tested before the file is opened, and only on this path by name;
  // DecodeJPEG2000Image does not look at it.
  if (!gJpeg2000On) return nullptr;
  return ReadWith(fileName, DecodeJPEG2000Image);
}

// --- TGA ------------------------------------------------------------------------------------------

// Only uncompressed true-colour files of 32 bits with the top-left origin are read.
Image* DecodeTGAImage(Kiln::ByteSource& source) {
  uint8_t h[18];
  if (source.Read(h, 18) != 18) return nullptr;
  const int idLength = h[0];
  const int colorMapType = h[1];
  const int imageType = h[2];
  const int colorMapLength = U16(h + 5);
  const int colorMapEntryBits = h[7];
  const int width = U16(h + 12);
  const int height = U16(h + 14);
  // The descriptor 0x28 means eight alpha bits and rows from the top, which is the layout of
  // Image, so no row has to be flipped.
  if (h[16] != 32 || h[17] != 0x28) return nullptr;
  // Compressed or colour-mapped data read as raw pixels would be garbage.
  if (imageType != 2) return nullptr;
  // The identification field and a colour map, when present, stand before the pixels.
  const int64_t skip = idLength + (colorMapType ? int64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8) : 0);
  // Both sides can be 65535, which makes about 17 billion bytes, so the product needs 64 bits.
  // Comparing it with the file's size comes before NewImage, so a truncated file costs no
  // allocation.
  const int64_t pixelBytes = int64_t(width) * height * 4;
  if (source.Size() - 18 - skip < pixelBytes) return nullptr;
  std::unique_ptr<Image> image(NewImage(width, height));
  if (!image || !source.Seek(18 + skip)) return nullptr;
  // The casts to int hold because NewImage allows at most 2^26 pixels, which is 2^28 bytes.
  if (source.Read(image->GetBits(), int(pixelBytes)) != int(pixelBytes)) return nullptr;
  return image.release();
}

// --- GIF ------------------------------------------------------------------------------------------

namespace {

// Codes of the image data, least significant bit first, across the data sub-blocks.
class GifCodeReader {
 public:
  explicit GifCodeReader(Kiln::ByteSource& source) : mSource(source) {}

  // -1 when the data ends.
  int Read(int width) {
    // Codes straddle bytes and sub-blocks, so whole bytes are added above the bits left over. With
    // width 3, the byte 0x8C gives code 4, then 1, and leaves two bits for the next call. Widths
    // reach 12, so at most 19 bits are held.
    while (mBitCount < width) {
      if (mBlockPos == mBlockLength && !NextBlock()) return -1;
      mBits |= uint32_t(mBlock[mBlockPos++]) << mBitCount;
      mBitCount += 8;
    }
    int code = int(mBits & ((1u << width) - 1));
    mBits >>= width;
    mBitCount -= width;
    return code;
  }

  // Reads to the end of the sub-blocks.
  void SkipRest() {
    while (!mEnded && NextBlock()) {}
  }

 private:
  bool NextBlock() {
    if (mEnded) return false;
    uint8_t length = 0;
    // A zero length is the normal end of the data; a short read is treated the same. mEnded makes
    // the end final, so later calls do not read into what follows.
    if (mSource.Read(&length, 1) != 1 || length == 0 || mSource.Read(mBlock, length) != length) {
      mEnded = true;
      return false;
    }
    mBlockLength = length;
    mBlockPos = 0;
    return true;
  }

  Kiln::ByteSource& mSource;
  uint8_t mBlock[255];
  int mBlockLength = 0, mBlockPos = 0;
  uint32_t mBits = 0;
  int mBitCount = 0;
  bool mEnded = false;
};

bool ReadColorTable(Kiln::ByteSource& source, int flags, std::vector<uint32_t>* table) {
  // The low three flag bits give the size: 0 means 2 colours, 7 means 256, stored as 768 bytes of
  // red, green, blue.
  const int count = 2 << (flags & 7);
  std::vector<uint8_t> rgb(size_t(count) * 3);
  if (source.Read(rgb.data(), int(rgb.size())) != int(rgb.size())) return false;
  table->resize(size_t(count));
  for (int i = 0; i < count; ++i)
    (*table)[size_t(i)] = 0xFF000000u | (uint32_t(rgb[3 * i]) << 16) | (uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
  return true;
}

// LZW compresses at most a few thousand pixels into one byte.
constexpr int64_t kGifPixelsPerByte = 4096;

}  // namespace

// Decodes the first picture of the file at that picture's own size; its offset on the screen is
// ignored. Data that breaks off or goes wrong after the headers still returns an image, with the
// pixels decoded so far.
Image* DecodeGIFImage(Kiln::ByteSource& source) {
  uint8_t header[13];
  if (source.Read(header, 13) != 13) return nullptr;
  if (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0) return nullptr;
  std::vector<uint32_t> globalTable, localTable;
  if ((header[10] & 0x80) && !ReadColorTable(source, header[10], &globalTable)) return nullptr;

  int transparent = -1;
  for (;;) {
    uint8_t introducer = 0;
    if (source.Read(&introducer, 1) != 1 || introducer == ';') return nullptr;
    if (introducer == '!') {
      uint8_t label = 0;
      if (source.Read(&label, 1) != 1) return nullptr;
      uint8_t block[255];
      int lastLength = -1;
      uint8_t last[4] = {0, 0, 0, 0};
      for (;;) {
        uint8_t length = 0;
        if (source.Read(&length, 1) != 1) return nullptr;
        if (length == 0) break;
        if (source.Read(block, length) != length) return nullptr;
        lastLength = length;
        std::memcpy(last, block, std::min<size_t>(length, 4));
      }
      // The last control block before the picture decides. One with its transparency bit clear
      // takes back an index set by an earlier block.
      if (label == 0xF9 && lastLength >= 4) transparent = (last[0] & 1) ? last[3] : -1;
      continue;
    }
    if (introducer == ',') break;
  }

  uint8_t d[9];
  if (source.Read(d, 9) != 9) return nullptr;
  const int width = U16(d + 4), height = U16(d + 6), flags = d[8];
  if (width == 0 || height == 0) return nullptr;
  if ((flags & 0x80) && !ReadColorTable(source, flags, &localTable)) return nullptr;
  // With neither table present this is the empty global one, and colorOf then makes every pixel
  // transparent.
  const std::vector<uint32_t>& table = (flags & 0x80) ? localTable : globalTable;
  const bool interlaced = (flags & 0x40) != 0;

  uint8_t minCodeSize = 0;
  if (source.Read(&minCodeSize, 1) != 1 || minCodeSize < 1 || minCodeSize > 11) return nullptr;
  const int64_t left = std::max<int64_t>(source.Size() - source.Tell(), 0);
  // Before any LZW work the size is held against the bytes left: 100 bytes can describe at most
  // 409600 pixels.
  std::unique_ptr<Image> image(NewImage(width, height, left, kGifPixelsPerByte));
  if (!image) return nullptr;
  uint32_t* bits = image->GetBits();
  // Pixels the data does not reach stay transparent black.
  std::fill(bits, bits + size_t(width) * size_t(height), 0u);

  // Colour of a palette index: indices beyond the table are transparent black too.
  auto colorOf = [&](int index) -> uint32_t {
    if (index == transparent || size_t(index) >= table.size()) return 0;
    return table[size_t(index)];
  };

  // Rows in the order the data gives them.
  static const int kPassStart[4] = {0, 4, 2, 1};
  static const int kPassStep[4] = {8, 8, 4, 2};
  int pass = 0, row = 0, column = 0;
  bool full = false;
  auto put = [&](int index) {
    bits[size_t(row) * size_t(width) + size_t(column)] = colorOf(index);
    if (++column < width) return;
    column = 0;
    if (!interlaced) {
      full = ++row >= height;
      return;
    }
    row += kPassStep[pass];
    // A loop, because low pictures have passes without rows. Height 5 gives the rows 0, 4, 2, 1,
    // 3; with height 1 all later passes are skipped and the picture is full.
    while (row >= height) {
      if (++pass >= 4) {
        full = true;
        return;
      }
      row = kPassStart[pass];
    }
  };

  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<uint16_t> prefix(4096, 0);
  std::vector<uint8_t> suffix(4096, 0);
  // One more than the table's size: the walk stops at 4096 stacked bytes and the root byte is
  // added after it.
  std::vector<uint8_t> stack(4097);
  for (int i = 0; i < clear; ++i) suffix[size_t(i)] = uint8_t(i);
  int codeWidth = minCodeSize + 1;
  int nextFree = clear + 2;
  int previous = -1;
  int first = 0;

  GifCodeReader codes(source);
  while (!full) {
    int code = codes.Read(codeWidth);
    // A code may equal nextFree, the entry about to be made, but cannot lie beyond it.
    if (code < 0 || code > nextFree || code == end) break;
    if (code == clear) {
      codeWidth = minCodeSize + 1;
      nextFree = clear + 2;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      first = suffix[size_t(code)];
      previous = code;
      put(first);
      continue;
    }
    size_t sp = 0;
    const int incoming = code;
    // The code names the entry this very step will create: the previous string plus its own first
    // byte. With minCodeSize 2, the codes 4, 1, 6 clear the table, put 1, then stack 1 twice,
    // giving 1, 1, 1.
    if (code >= nextFree) {
      stack[sp++] = uint8_t(first);
      code = previous;
    }
    // Every entry's prefix is a smaller code, so the walk ends; the bound on the
    // stack guards against tables that say otherwise.
    while (code >= clear && sp < 4096) {
      stack[sp++] = suffix[size_t(code)];
      code = prefix[size_t(code)];
    }
    if (code >= clear) break;
    first = suffix[size_t(code)];
    stack[sp++] = uint8_t(first);
    // A full table takes no new entries; the data may go on without a clear code.
    if (nextFree < 4096) {
      prefix[size_t(nextFree)] = uint16_t(previous);
      suffix[size_t(nextFree)] = uint8_t(first);
      ++nextFree;
      // Widths grow as soon as the next entry needs another bit: with minCodeSize 2 codes start at
      // 3 bits, and once entries 6 and 7 exist nextFree is 8 and reading goes on with 4. At 4096
      // the width stays 12.
      if (nextFree == (1 << codeWidth) && nextFree < 4096) ++codeWidth;
    }
    // The code as read, not the variable code, which the walk has reduced to a root.
    previous = incoming;
    while (sp > 0 && !full) put(stack[--sp]);
  }
  return image.release();
}

// --- JPEG 2000 ------------------------------------------------------------------------------------

bool InitJPEG2000() {
  gJpeg2000On = true;
  return true;
}

// Returns whether the decoder was on, so a second call in a row gives false.
bool CloseJPEG2000() { return gJpeg2000On.exchange(false); }

Image* DecodeJPEG2000Image(Kiln::ByteSource& source) {
  std::optional<platform::DecodedImage> decoded = platform::DecodeJpeg2000(source);
  if (!decoded) return nullptr;
  std::unique_ptr<Image> image(NewImage(decoded->width, decoded->height));
  if (!image) return nullptr;
  std::copy(decoded->pixels.begin(), decoded->pixels.end(), image->GetBits());
  return image.release();
}

}  // namespace ImageLib

// Geometry fuzzing of the drawing context: random rectangles, positions,
// angles, scales, clips and colours (NaN and huge floats included) drawn into a
// memory image through every kind of draw. Looks for reads or writes outside
// the pixel arrays and for hangs.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

namespace {

// Turns the fuzz bytes into typed values, front to back. Running out is no error: every further
// byte reads as 0, so a draw begun on the last bytes still gets all its arguments. The bytes are
// borrowed and must outlive the reader.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  bool Empty() const { return mPos >= mSize; }
  uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
  // The first byte ends up highest: 01 02 03 04 gives 0x01020304.
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return v;
  }
  // Mostly small coordinates, sometimes large ones.
  int Int() {
    uint8_t kind = Byte();
    // Gives -64 to 191, enough to fall on either side of an image at most 64 pixels wide. The
    // other branch spans -16777216 to 16777215. Exhausted input yields -64, not 0.
    if (kind < 200) return static_cast<int>(Byte()) - 64;
    return static_cast<int>(Word() % (1u << 25)) - (1 << 24);
  }
  // Small values, or any float bit pattern (NaN, infinities, huge).
  float Float() {
    uint8_t kind = Byte();
    // One byte gives the whole part and another the fraction: 100 and 128 make 36.5.
    if (kind < 180) return (static_cast<int>(Byte()) - 64) + Byte() / 256.0f;
    uint32_t bits = Word();
    float f;
    // Copying the bytes keeps the bit pattern without breaking the aliasing rules; 0x7FC00000, for
    // one, becomes a NaN.
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  Kiln::Rect Rect() { return Kiln::Rect(Int(), Int(), Int(), Int()); }
  Kiln::Color Color() {
    switch (Byte() % 4) {
      case 0: return Kiln::Color::White;
      case 1: return Kiln::Color(Byte(), Byte(), Byte(), Byte());
      // The largest magnitude from Int is 2^24, and seven times that still fits an int, so the
      // product cannot overflow here.
      case 2: return Kiln::Color(Int() * 7, Int() * 7, Int() * 7, Int() * 7);  // out of range
      default: return Kiln::Color(Byte(), Byte(), Byte());
    }
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

// Builds a picture of 1 to 40 pixels a side from a few input bytes, leaving the rest of the input
// for the draws.
std::unique_ptr<Kiln::MemoryImage> MakeSource(Input& in) {
  int w = 1 + in.Byte() % 40, h = 1 + in.Byte() % 40;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  // The lowest bit is forced on because the shifts and xors below would turn a zero seed into
  // zeros for ever, and every pixel would be the same.
  uint32_t seed = in.Word() | 1;
  for (uint32_t& p : pixels) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    p = seed;
  }
  auto image = std::make_unique<Kiln::MemoryImage>();
  image->SetBits(pixels.data(), w, h, true);
  image->mNumRows = in.Byte() % 4 - 1;  // rows and columns below 1 too
  image->mNumCols = in.Byte() % 4 - 1;
  if (in.Byte() & 1) image->Palettize();
  return image;
}

}  // namespace

// The drawing state in the context carries over from step to step, so a clip, scale or colour set
// early shapes the later draws. The guard word is compared once, after the last step, so a trap
// there does not tell which draw overwrote it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  Kiln::MemoryImage dest;
  dest.Create(1 + in.Byte() % 64, 1 + in.Byte() % 64);
  dest.GetBits();
  if (in.Byte() & 1) dest.SetImageMode(false, false);
  // A braced list is evaluated left to right, so the first picture takes its bytes before the
  // second.
  std::unique_ptr<Kiln::MemoryImage> sources[2] = {MakeSource(in), MakeSource(in)};
  Kiln::Graphics g(&dest);

  // The step limit bounds the time of one input, however long it is.
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    Kiln::MemoryImage* src = sources[in.Byte() & 1].get();
    // Values 0 to 26 have their own case and 27 falls to the default. A byte of 255 gives 3, the
    // fast stretch switch.
    switch (in.Byte() % 28) {
      case 0: g.SetColor(in.Color()); break;
      case 1: g.SetDrawMode(in.Byte() % 3); break;
      case 2: g.SetColorizeImages(in.Byte() & 1); break;
      case 3: g.SetFastStretch(in.Byte() & 1); break;
      case 4: g.SetLinearBlend(in.Byte() & 1); break;
      case 5: g.Translate(in.Int(), in.Int()); break;
      case 6:
        // Set directly, since Translate is only given whole numbers here; this way fractions, NaN
        // and infinities reach the draws that follow.
        g.mTransX = in.Float();
        g.mTransY = in.Float();
        break;
      case 7:
        g.mScaleX = in.Float();
        g.mScaleY = in.Float();
        g.mScaleOrigX = in.Float();
        break;
      case 8: g.SetClipRect(in.Rect()); break;
      case 9: g.ClipRect(in.Rect()); break;
      case 10: g.FillRect(in.Rect()); break;
      case 11: g.DrawRect(in.Rect()); break;
      case 12: g.DrawLine(in.Int(), in.Int(), in.Int(), in.Int()); break;
      case 13: g.DrawImage(src, in.Int(), in.Int()); break;
      case 14: g.DrawImage(src, in.Int(), in.Int(), in.Rect()); break;
      case 15: g.DrawImage(src, in.Rect(), in.Rect()); break;
      case 16: g.DrawImageMirror(src, in.Int(), in.Int(), in.Rect()); break;
      case 17: g.DrawImageMirror(src, in.Rect(), in.Rect(), in.Byte() & 1); break;
      case 18: g.DrawImageF(src, in.Float(), in.Float()); break;
      case 19: {
        Kiln::Rect part = in.Rect();
        g.DrawImageRotatedF(src, in.Float(), in.Float(), in.Float(), in.Float(), in.Float(),
                            (in.Byte() & 1) ? &part : nullptr);
        break;
      }
      case 20: {
        Kiln::Matrix3 m;
        for (auto& row : m.m)
          for (float& v : row) v = in.Float();
        g.DrawImageMatrix(src, m, in.Rect(), in.Float(), in.Float());
        break;
      }
      case 21: {
        Kiln::Transform t;
        // Up to three rotations and scales are combined in input order; with none, the transform
        // stays as constructed.
        for (int k = in.Byte() % 4; k > 0; --k) {
          if (in.Byte() & 1)
            t.RotateRad(in.Float());
          else
            t.Scale(in.Float(), in.Float());
        }
        if (in.Byte() & 1)
          g.DrawImageTransformF(src, t, in.Float(), in.Float());
        else
          g.DrawImageTransform(src, t, in.Float(), in.Float());
        break;
      }
      case 22: g.DrawImageCel(src, in.Int(), in.Int(), in.Int()); break;
      case 23: g.DrawImageBox(in.Rect(), in.Rect(), src); break;
      case 24: {
        Kiln::TriVertex tris[2][3];
        for (auto& tri : tris)
          for (auto& v : tri) v = Kiln::TriVertex{in.Float(), in.Float(), in.Float(), in.Float(), in.Word()};
        dest.BltTrianglesTex(src, tris, 2, in.Rect(), in.Color(), 0, in.Float(), in.Float(), in.Byte() & 1);
        break;
      }
      case 25: {
        Kiln::Span spans[3];
        // The spans come in no order and may lie far outside the image.
        for (auto& s : spans) s = Kiln::Span{in.Int(), in.Int(), in.Int()};
        uint8_t coverage[64];
        for (uint8_t& c : coverage) c = in.Byte();
        int cw = 1 + in.Byte() % 16;
        // The row count is rounded down so that width times rows never exceeds the 64 coverage
        // bytes: a width of 10 gives 6 rows and uses 60.
        dest.FillScanLinesWithCoverage(spans, 3, in.Color(), 0, coverage, in.Int(), in.Int(), cw, 64 / cw);
        break;
      }
      case 26: dest.DrawLineAA(in.Float(), in.Float(), in.Float(), in.Float(), in.Color(), in.Byte() % 2); break;
      default:
        // Straight to the image, past the context's clipping.
        dest.Blt(src, in.Int(), in.Int(), in.Rect(), in.Color(), in.Byte() % 3);
        dest.BltRotated(src, in.Float(), in.Float(), in.Rect(), in.Rect(), in.Color(), in.Byte() % 2, in.Float(),
                        in.Float(), in.Float());
        dest.StretchBlt(src, in.Rect(), in.Rect(), in.Rect(), in.Color(), 0, in.Byte() & 1);
        break;
    }
  }
  // The guard word after the pixels must have survived.
  if (dest.GetBits()[static_cast<size_t>(dest.mWidth) * dest.mHeight] != Kiln::MemoryImage::kGuardWord)
    __builtin_trap();
  return 0;
}

/*
 * Turns draws made in a context's own coordinates into calls on the image that Drawn() returns. A
 * draw has the translation added, then is either cut to mClipRect here (fills, lines, whole-pixel
 * blits) or sent on with the clip for the image to apply (stretches, turns, matrix draws). The
 * convenience forms narrow down to a few calls that reach the image, and the transform draws pick
 * one of those by what the transform holds. The drawing state sits in the GraphicsState base, so
 * copying, pushing and popping a context move that part as one value. The clip is kept in
 * destination pixels, so a later Translate does not move it.
 */
#include "graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/Coordinate.h"
#include "graphics/ImageHost.h"
#include "graphics/LineClip.h"

namespace Kiln {

namespace {

int ToInt(float v) { return CoordinateToInt(v); }

// Keeps a size within 2^30 either way, so that DrawRect can add or subtract 1 without overflow.
int HoldSize(int v) { return std::clamp(v, -(1 << 30), 1 << 30); }

bool Finite(float v) { return std::isfinite(v); }

// Whether s lies wholly in the image. The sums are made in 64 bits, so a large mX plus a large
// mWidth cannot wrap round and pass. An empty rectangle within the bounds passes, and callers drop
// it later by its size.
bool SourceInside(const Rect& s, const Image& image) {
  return s.mX >= 0 && s.mY >= 0 && s.mWidth >= 0 && s.mHeight >= 0 && int64_t{s.mX} + s.mWidth <= image.mWidth &&
         int64_t{s.mY} + s.mHeight <= image.mHeight;
}

}  // namespace

// ---- construction and state ------------------------------------------------------------------------

Image* Graphics::EmptyImage() {
  // One image shared by every context made without a destination. It lives until the program ends,
  // so the pointer stays good.
  static Image empty;
  return &empty;
}

Graphics::Graphics(Image* destImage) { InitForImage(destImage); }

// Copies the GraphicsState part only: the copy has the same destination, clip, translation and
// colour, but none of the states pushed on other.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

// Leaves mDestImage non-null whatever is passed, which the clip functions rely on when they read
// its size. The clip becomes the whole image. The host is asked about 3D only for an image the
// caller gave.
void Graphics::InitForImage(Image* destImage) {
  mDestImage = destImage != nullptr ? destImage : EmptyImage();
  mClipRect = Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight);
  mIs3D = destImage != nullptr && CurrentImageHost().ImageUsesD3D(destImage);
}

// The caller owns the new context and must delete it.
Graphics* Graphics::Create() const { return new Graphics(*this); }

void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

// Restores the whole GraphicsState, destination included, not just the clip and translation. A pop
// without a matching push does nothing.
void Graphics::PopState() {
  if (mStateStack.empty()) return;
  static_cast<GraphicsState&>(*this) = mStateStack.back();
  mStateStack.pop_back();
}

void Graphics::Translate(int x, int y) {
  mTransX += x;
  mTransY += y;
}

// The translation may hold a fraction, so the sum is made in float and only the result becomes a
// whole pixel.
int Graphics::TranslateX(int x) const { return ToInt(mTransX + static_cast<float>(x)); }
int Graphics::TranslateY(int y) const { return ToInt(mTransY + static_cast<float>(y)); }

void Graphics::ClearClipRect() { mClipRect = Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight); }

// Replaces the clip, so it can widen what an earlier call narrowed, but never past the image. On
// an image 100 wide with a translation of 10, x = 80 and width = 50 give 90 to 140, cut to 90 to
// 100.
void Graphics::SetClipRect(int x, int y, int width, int height) {
  mClipRect = Rect(TranslateX(x), TranslateY(y), width, height)
                  .Intersection(Rect(0, 0, mDestImage->mWidth, mDestImage->mHeight));
}

// Narrows the current clip and can never widen it; to get the old clip back, push the state first
// or work on a copy of the context.
void Graphics::ClipRect(int x, int y, int width, int height) {
  mClipRect = mClipRect.Intersection(Rect(TranslateX(x), TranslateY(y), width, height));
}

// ---- shapes ----------------------------------------------------------------------------------------------

void Graphics::FillRect(int x, int y, int width, int height) {
  if (mColor.mAlpha == 0) return;
  Rect r = Rect(TranslateX(x), TranslateY(y), width, height).Intersection(mClipRect);
  Drawn()->FillRect(r, mColor, mDrawMode);
}

// The outline covers width + 1 by height + 1 pixels: a width of 10 touches 11 columns.
void Graphics::DrawRect(int x, int y, int width, int height) {
  if (mColor.mAlpha == 0) return;
  width = HoldSize(width);
  height = HoldSize(height);
  Rect outline(TranslateX(x), TranslateY(y), width + 1, height + 1);
  // Only an outline wholly within the clip goes on as one call, because the image's DrawRect takes
  // no clip.
  if (outline.Intersection(mClipRect) == outline) {
    Drawn()->DrawRect(Rect(outline.mX, outline.mY, width, height), mColor, mDrawMode);
    return;
  }
  // Otherwise the four edges are filled apart, each cut by FillRect. The sides start one row down
  // and are height - 1 long, so the corners belong to the top and bottom edges and a translucent
  // colour is not laid on them twice. With height 5 the edges take rows 0 and 5 and the sides rows
  // 1 to 4.
  FillRect(x, y, width + 1, 1);
  FillRect(x, y + height, width + 1, 1);
  FillRect(x, y + 1, 1, height - 1);
  FillRect(x + width, y + 1, 1, height - 1);
}

// Moves the ends in place to the part within the clip; false means there is nothing to draw.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
  return ClipLineToRect(mClipRect, x1, y1, x2, y2);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
  // The ends are summed in double, which holds any int exactly, where a float would lose whole
  // pixels beyond 2^24.
  double fx1 = double(x1) + mTransX, fy1 = double(y1) + mTransY;
  double fx2 = double(x2) + mTransX, fy2 = double(y2) + mTransY;
  if (!ClipLine(fx1, fy1, fx2, fy2)) return;
  Drawn()->DrawLine(fx1, fy1, fx2, fy2, mColor, mDrawMode);
}

// ---- images ----------------------------------------------------------------------------------------------

void Graphics::DrawImage(Image* image, int x, int y) {
  if (image == nullptr) return;
  DrawImage(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

// The one image draw that applies mScaleX and mScaleY itself; the stretched, mirrored, turned and
// matrix draws only add the translation.
void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect) {
  if (image == nullptr || !SourceInside(srcRect, *image)) return;
  int tx = TranslateX(x), ty = TranslateY(y);
  if (mScaleX == 1 && mScaleY == 1) {
    // The source moves by as much as the clip takes off the destination. A source 10 wide at x = 0
    // drawn at -3 against a clip starting at 0 becomes 7 columns from source column 3, placed at
    // 0.
    Rect c = Rect(tx, ty, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
    if (c.mWidth < 1 || c.mHeight < 1) return;
    Drawn()->Blt(image, c.mX, c.mY, Rect(srcRect.mX + c.mX - tx, srcRect.mY + c.mY - ty, c.mWidth, c.mHeight),
                 ImageTint(), mDrawMode);
    return;
  }
  // Scales about the scale origin, with sizes rounded up so a small positive scale still leaves a
  // pixel. With scale 1.5 and origin 100, a source 15 wide at 111 lands at floor(11 * 1.5) + 100 =
  // 116 and is 23 wide.
  float width = std::ceil(srcRect.mWidth * mScaleX);
  float height = std::ceil(srcRect.mHeight * mScaleY);
  float left = std::floor((tx - mScaleOrigX) * mScaleX) + mScaleOrigX;
  float top = std::floor((ty - mScaleOrigY) * mScaleY) + mScaleOrigY;
  // An overflowing or NaN scale or origin is refused before the results are made whole numbers.
  if (!Finite(width) || !Finite(height) || !Finite(left) || !Finite(top)) return;
  Drawn()->StretchBlt(image, Rect(ToInt(left), ToInt(top), ToInt(width), ToInt(height)), srcRect, mClipRect,
                      ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImage(Image* image, int x, int y, int width, int height) {
  if (image == nullptr) return;
  Drawn()->StretchBlt(image, Rect(TranslateX(x), TranslateY(y), width, height),
                      Rect(0, 0, image->mWidth, image->mHeight), mClipRect, ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageCopies(Image* image, const StretchedCopy* copies, int count) {
  if (image == nullptr || count <= 0) return;
  // Copies are handed on in groups moved by the translation; a group on the
  // stack keeps drawing free of allocation.
  constexpr int kGroup = 128;
  StretchedCopy moved[kGroup];
  for (int first = 0; first < count; first += kGroup) {
    // The last group may be short: 300 copies go out as 128, 128 and 44.
    const int n = std::min(kGroup, count - first);
    for (int i = 0; i < n; ++i) {
      const StretchedCopy& c = copies[first + i];
      moved[i].mDest = Rect(TranslateX(c.mDest.mX), TranslateY(c.mDest.mY), c.mDest.mWidth, c.mDest.mHeight);
      // Each copy brings its own colour, used only while images are colorized; the context's
      // mColor plays no part.
      moved[i].mColor = mColorizeImages ? c.mColor : Color::White;
    }
    Drawn()->StretchBltCopies(image, moved, n, mClipRect, mDrawMode, mFastStretch);
  }
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect) {
  if (image == nullptr) return;
  Drawn()->StretchBlt(image, Rect(TranslateX(destRect.mX), TranslateY(destRect.mY), destRect.mWidth, destRect.mHeight),
                      srcRect, mClipRect, ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirror(Image* image, int x, int y) {
  if (image == nullptr) return;
  DrawImageMirror(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect) {
  if (image == nullptr || !SourceInside(srcRect, *image)) return;
  int tx = TranslateX(x), ty = TranslateY(y);
  // For a source 10 wide at x = 0 drawn at -3 against a clip starting at 0, c is 7 wide and the
  // source starts at 0 + 10 - 3 - 7 = 0, so columns 7 to 9 are dropped.
  Rect c = Rect(tx, ty, srcRect.mWidth, srcRect.mHeight).Intersection(mClipRect);
  if (c.mWidth < 1 || c.mHeight < 1) return;
  // Clipping the destination's left removes the source's right.
  Drawn()->BltMirror(
      image, c.mX, c.mY,
      Rect(srcRect.mX + srcRect.mWidth - (c.mX - tx) - c.mWidth, srcRect.mY + c.mY - ty, c.mWidth, c.mHeight),
      ImageTint(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror) {
  if (image == nullptr) return;
  if (!mirror) {
    DrawImage(image, destRect, srcRect);
    return;
  }
  Drawn()->StretchBltMirror(image,
                            Rect(TranslateX(destRect.mX), TranslateY(destRect.mY), destRect.mWidth, destRect.mHeight),
                            srcRect, mClipRect, ImageTint(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
  if (image == nullptr) return;
  DrawImageF(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect) {
  if (image == nullptr) return;
  Drawn()->BltF(image, mTransX + x, mTransY + y, srcRect, mClipRect, ImageTint(), mDrawMode);
}

// Turns about the middle in whole pixels: the halving is integer division, so an image 15 wide
// turns about 7.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle) {
  if (image == nullptr) return;
  DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(image->mWidth / 2),
                    static_cast<float>(image->mHeight / 2), nullptr);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                                const Rect* srcRect) {
  DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(centerX),
                    static_cast<float>(centerY), srcRect);
}

// The centre is measured from the corner drawn at (x, y), not from the screen. A null srcRect
// means the whole image.
void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                                 const Rect* srcRect) {
  if (image == nullptr) return;
  Rect whole(0, 0, image->mWidth, image->mHeight);
  Drawn()->BltRotated(image, mTransX + x, mTransY + y, srcRect ? *srcRect : whole, mClipRect, ImageTint(), mDrawMode,
                      angle, centerX, centerY);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y) {
  if (image == nullptr) return;
  Drawn()->BltMatrix(image, mTransX + x, mTransY + y, matrix, mClipRect, ImageTint(), mDrawMode, srcRect, mLinearBlend);
}

void Graphics::DrawSprite(const SoftwareTriangles::Sprite& sprite, const Matrix3& matrix, float x, float y) {
  Drawn()->BltSprite(sprite, mTransX + x, mTransY + y, matrix, mClipRect, ImageTint(), mDrawMode);
}

void Graphics::EndGround() { Drawn()->EndGround(); }

// Here (x, y) is where the source's middle goes, not its top left corner. This form draws at whole
// pixels where it can; DrawImageTransformF keeps the fraction for turned and plain draws.
void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y) {
  if (image == nullptr) return;
  DrawImageTransformHelper(image, transform, Rect(0, 0, image->mWidth, image->mHeight), x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, float x, float y) {
  if (image == nullptr) return;
  DrawImageTransformHelper(image, transform, Rect(0, 0, image->mWidth, image->mHeight), x, y, true);
}

// Tries the forms in order: matrix, turn, plain move, pure mirror, stretch. Each test relies on
// the ones before it having returned.
void Graphics::DrawImageTransformHelper(Image* image, const Transform& t, const Rect& srcRect, float x, float y,
                                        bool subPixel) {
  float w2 = srcRect.mWidth * 0.5f, h2 = srcRect.mHeight * 0.5f;
  // A matrix-form transform has no cheap blit that shows it whole: the rotated
  // or stretched blit would drop its scale or its mirror. The matrix blit draws
  // it in software too, so both renderers show the same sprite.
  if (t.mComplex || (mIs3D && subPixel && CurrentImageHost().Is3DAccelerated())) {
    DrawImageMatrix(image, t.GetMatrix(), srcRect, x, y);
    return;
  }
  if (t.mHaveRot) {
    // mTransX1 shifts the source against the turning point and mTransX2 shifts the turned result.
    // For a source 20 wide with mTransX1 = 4, the centre is 6 and the position x - 6 + 0.5, so the
    // turning point stays at x, give or take the rounding half.
    float centerX = w2 - t.mTransX1, centerY = h2 - t.mTransY1;
    // The 0.5 rounds the whole-pixel position to the nearest pixel.
    float posX = x + t.mTransX2 - centerX + 0.5f, posY = y + t.mTransY2 - centerY + 0.5f;
    if (subPixel)
      DrawImageRotatedF(image, posX, posY, t.mRot, centerX, centerY, &srcRect);
    else
      DrawImageRotated(image, ToInt(posX), ToInt(posY), t.mRot, ToInt(centerX), ToInt(centerY), &srcRect);
    return;
  }
  float posX = x + t.mTransX1 + t.mTransX2 - w2 + 0.5f, posY = y + t.mTransY1 + t.mTransY2 - h2 + 0.5f;
  if (!t.mHaveScale) {
    if (subPixel)
      DrawImageF(image, posX, posY, srcRect);
    else
      DrawImage(image, ToInt(posX), ToInt(posY), srcRect);
    return;
  }
  float sx = t.mScaleX, sy = t.mScaleY;
  // A pure mirror keeps its size, so it needs no stretch. From here on subPixel has no effect:
  // mirrors and stretches go to whole pixels.
  if (sx == -1 && sy == 1) {
    DrawImageMirror(image, ToInt(posX), ToInt(posY), srcRect);
    return;
  }
  // A mirrored scale is drawn as a mirrored stretch of the scale's size, so a
  // flipped sprite that is also scaled still appears.
  bool mirror = sx < 0;
  // Half sizes, so the stretch is centred: a 20 x 10 source at scales -2 and 3 gives halves of 20
  // and 15, a mirrored 40 x 30 rectangle.
  float hw = w2 * std::abs(sx), hh = h2 * sy;
  Rect dest(ToInt(x + t.mTransX2 - hw), ToInt(y + t.mTransY2 - hh), ToInt(hw * 2), ToInt(hh * 2));
  DrawImageMirror(image, dest, srcRect, mirror);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
  if (image == nullptr) return;
  // Cels count along each row: with 5 columns, cel 7 is column 2 of row 1. An image with no
  // columns set counts as one, which also avoids dividing by zero. A negative cel gives a negative
  // column or row, refused by the next overload.
  int cols = std::max(image->mNumCols, 1);
  DrawImageCel(image, x, y, cel % cols, cel / cols);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row) {
  if (image == nullptr) return;
  if (row < 0 || column < 0 || row >= std::max(image->mNumRows, 1) || column >= std::max(image->mNumCols, 1)) return;
  int w = image->GetCelWidth(), h = image->GetCelHeight();
  DrawImage(image, x, y, Rect(column * w, row * h, w, h));
}

void Graphics::DrawImageBox(const Rect& destRect, Image* image) {
  if (image == nullptr) return;
  DrawImageBox(destRect, Rect(0, 0, image->mWidth, image->mHeight), image);
}

// Draws a frame of any size from a source cut in 3 x 3 parts: corners once, edges and centre
// repeated as tiles.
void Graphics::DrawImageBox(const Rect& destRect, const Rect& srcRect, Image* image) {
  if (image == nullptr || srcRect.mWidth <= 0 || srcRect.mHeight <= 0) return;
  const Rect& d = destRect;
  const Rect& s = srcRect;
  // The middle part takes what the division leaves: 10 columns split as 3, 4, 3. It is at least 1
  // for any non-empty source, so the tile count below never divides by zero.
  int cw = s.mWidth / 3, ch = s.mHeight / 3;
  int mw = s.mWidth - 2 * cw, mh = s.mHeight - 2 * ch;
  // Negative when the box is smaller than its two corners; it then gets no tiles. Made in 64 bits
  // so that extreme sizes cannot wrap.
  int64_t innerW = int64_t{d.mWidth} - 2 * cw, innerH = int64_t{d.mHeight} - 2 * ch;

  DrawImage(image, d.mX, d.mY, Rect(s.mX, s.mY, cw, ch));
  DrawImage(image, d.mX + d.mWidth - cw, d.mY, Rect(s.mX + cw + mw, s.mY, cw, ch));
  DrawImage(image, d.mX, d.mY + d.mHeight - ch, Rect(s.mX, s.mY + ch + mh, cw, ch));
  DrawImage(image, d.mX + d.mWidth - cw, d.mY + d.mHeight - ch, Rect(s.mX + cw + mw, s.mY + ch + mh, cw, ch));

  // Tiles wholly outside the clip are skipped: a huge box costs what it shows.
  auto tiles = [](int64_t inner, int step, int64_t base, double visLow, double visHigh, int64_t& first, int64_t& end) {
    // Rounded up, so a part tile at the end counts: 25 pixels in steps of 4 need 7 tiles, the last
    // cut by the clip set below.
    end = inner > 0 ? (inner + step - 1) / step : 0;
    first = 0;
    // A translation or scale origin that is not a finite number leaves the
    // visible span unknown; tiling the whole inner span instead could mean
    // billions of tiles, so such a draw is refused like any degenerate one.
    if (!std::isfinite(visLow) || !std::isfinite(visHigh)) {
      end = 0;
      return;
    }
    // One spare tile is kept on each side for rounding. With step 10, base 0 and 205 to 330
    // visible, tiles 19 to 33 are drawn. Clamping comes before the cast, since casting a double
    // beyond the 64-bit range is undefined.
    first =
        std::max<int64_t>(first, static_cast<int64_t>(std::clamp(std::floor((visLow - base) / step) - 1, -1.0, 4e18)));
    end = std::min<int64_t>(end, static_cast<int64_t>(std::clamp(std::ceil((visHigh - base) / step) + 1, -1.0, 4e18)));
  };
  // The clip in this context's coordinates (the scale maps them to pixels).
  if (!(mScaleX > 0) || !(mScaleY > 0)) return;
  // A tile narrower than a pixel is still drawn a pixel wide, over its
  // neighbours, and a near-zero scale would ask for billions of them. Such
  // edges and centre are refused like any degenerate draw: with every tile a
  // pixel or more, the tiles drawn never outnumber the pixels of the clip.
  if (double(mw) * mScaleX < 1 || double(mh) * mScaleY < 1) return;
  // Undoes the mapping in DrawImage. With scale 2, origin 100 and translation 10, pixel 0 gives (0
  // - 100) / 2 + 100 - 10 = 40, and drawing at 40 lands on pixel 0 again.
  double visLeft = (mClipRect.mX - mScaleOrigX) / mScaleX + mScaleOrigX - mTransX;
  double visRight = (double(mClipRect.mX) + mClipRect.mWidth - mScaleOrigX) / mScaleX + mScaleOrigX - mTransX;
  double visTop = (mClipRect.mY - mScaleOrigY) / mScaleY + mScaleOrigY - mTransY;
  double visBottom = (double(mClipRect.mY) + mClipRect.mHeight - mScaleOrigY) / mScaleY + mScaleOrigY - mTransY;

  int64_t i0, i1, j0, j1;
  tiles(innerW, mw, int64_t{d.mX} + cw, visLeft, visRight, i0, i1);
  tiles(innerH, mh, int64_t{d.mY} + ch, visTop, visBottom, j0, j1);
  {
    // Each strip narrows the clip of a copy, so this context's clip is unchanged for the next
    // strip and for the caller.
    Graphics g(*this);
    g.ClipRect(d.mX + cw, d.mY, static_cast<int>(innerW), d.mHeight);
    for (int64_t i = i0; i < i1; ++i) {
      // i is 64 bits wide, so the product is made without wrapping before it is cast down.
      int x = static_cast<int>(d.mX + cw + i * mw);
      g.DrawImage(image, x, d.mY, Rect(s.mX + cw, s.mY, mw, ch));
      g.DrawImage(image, x, d.mY + d.mHeight - ch, Rect(s.mX + cw, s.mY + ch + mh, mw, ch));
    }
  }
  {
    Graphics g(*this);
    g.ClipRect(d.mX, d.mY + ch, d.mWidth, static_cast<int>(innerH));
    for (int64_t j = j0; j < j1; ++j) {
      int y = static_cast<int>(d.mY + ch + j * mh);
      g.DrawImage(image, d.mX, y, Rect(s.mX, s.mY + ch, cw, mh));
      g.DrawImage(image, d.mX + d.mWidth - cw, y, Rect(s.mX + cw + mw, s.mY + ch, cw, mh));
    }
  }
  {
    Graphics g(*this);
    g.ClipRect(d.mX + cw, d.mY + ch, static_cast<int>(innerW), static_cast<int>(innerH));
    for (int64_t j = j0; j < j1; ++j)
      for (int64_t i = i0; i < i1; ++i)
        g.DrawImage(image, static_cast<int>(d.mX + cw + i * mw), static_cast<int>(d.mY + ch + j * mh),
                    Rect(s.mX + cw, s.mY + ch, mw, mh));
  }
}

}  // namespace Kiln

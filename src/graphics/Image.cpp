/*
 * Gives images their base behaviour: animation timing, content ids, a record of changed places,
 * and drawing calls that do nothing or break down into simpler ones. A scope object copies the
 * change record before drawing and, if the content id differs when it ends, puts the record back
 * with one more place added. The id source and the count of vanished draw sources are shared
 * between threads; the change record is plain state of one image.
 */
#include "graphics/Image.h"

#include <algorithm>
#include <atomic>

#include "graphics/DrawSource.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

namespace Kiln {

// ---- animation record ---------------------------------------------------------------

void AnimInfo::SetPerFrameDelay(int frame, int delay) {
  // Slots opened by the resize hold 0, which Compute later replaces with the common delay.
  if (frame < 0) return;
  if (static_cast<int>(mPerFrameDelay.size()) < frame + 1) mPerFrameDelay.resize(frame + 1, 0);
  mPerFrameDelay[frame] = delay;
}

void AnimInfo::Compute(int numCels, int beginFrameTime, int endFrameTime) {
  mNumCels = numCels > 0 ? numCels : 1;
  if (mFrameDelay <= 0) mFrameDelay = 1;

  // The way back is appended to the way out: 4 cels give the map 0, 1, 2, 3, 2, 1. Clearing first
  // keeps a second call from adding to the old map.
  if (mAnimType == AnimType_PingPong && mNumCels > 1) {
    // The first and last cel are not repeated at the turns.
    mFrameMap.clear();
    for (int i = 0; i < mNumCels; ++i) mFrameMap.push_back(i);
    for (int i = mNumCels - 2; i >= 1; --i) mFrameMap.push_back(i);
  }
  // From here on the count means steps of the map, not cels, so the 4-cel example has 6 and the
  // end delay below lands on step 5.
  if (!mFrameMap.empty()) mNumCels = static_cast<int>(mFrameMap.size());

  if (beginFrameTime > 0) SetPerFrameDelay(0, beginFrameTime);
  if (endFrameTime > 0) SetPerFrameDelay(mNumCels - 1, endFrameTime);

  // Steps without a delay of their own take the common one: 3 steps at 10 with a begin time of 50
  // total 50 + 10 + 10 = 70.
  if (!mPerFrameDelay.empty()) {
    mPerFrameDelay.resize(mNumCels, 0);
    long long total = 0;
    for (int& delay : mPerFrameDelay) {
      if (delay < 1) delay = mFrameDelay;
      total += delay;
    }
    mTotalAnimTime = static_cast<int>(std::min<long long>(total, 0x7FFFFFFF));
  } else {
    mTotalAnimTime = static_cast<int>(std::min<long long>(1LL * mNumCels * mFrameDelay, 0x7FFFFFFF));
  }
  if (!mFrameMap.empty()) mFrameMap.resize(mNumCels);
}

// ---- image base -----------------------------------------------------------------------

Image::Image(const Image& other)
    : mWidth(other.mWidth),
      mHeight(other.mHeight),
      mNumRows(other.mNumRows),
      mNumCols(other.mNumCols),
      mAnimInfo(other.mAnimInfo ? new AnimInfo(*other.mAnimInfo) : nullptr) {}

Image::~Image() {
  delete mAnimInfo;
  // Only an image drawn from can be in a record of draws.
  if (mDrawn) NoteDrawSourceGone();
}

namespace {
// Images go on other threads too.
std::atomic<uint64_t> gDrawSourcesGone{0};
}  // namespace

// The count only grows, so a reader who kept an earlier value can tell from a difference that some
// drawn image has gone since.
uint64_t DrawSourcesGone() { return gDrawSourcesGone.load(std::memory_order_acquire); }
void NoteDrawSourceGone() { gDrawSourcesGone.fetch_add(1, std::memory_order_acq_rel); }

uint64_t Image::NextContentId() {
  // Images are loaded and drawn on other threads too. Every draw renews its
  // image's id, so each thread takes ids from the shared count in blocks.
  constexpr uint64_t kBlock = 1 << 16;
  static std::atomic<uint64_t> blocks{1};
  thread_local uint64_t next = 0, end = 0;
  // Both start at 0, so a thread's first call fetches a block. The first block is 1 to 65536,
  // which leaves 0 unused. Ids are unique across threads but don't show which thread drew first;
  // relaxed order is enough for that.
  if (next == end) {
    next = blocks.fetch_add(kBlock, std::memory_order_relaxed);
    end = next + kBlock;
  }
  return next++;
}

// Takes its own copy of the base id and list, so the destructor can restore them whatever the
// draws do to the image's record. The image must outlive the scope, and the draws must stay inside
// the place, as nothing here checks them.
Image::PlacedChangeScope::PlacedChangeScope(Image& image, const Rect& place)
    : mImage(image),
      mPlace(place),
      mContentId(image.mContentId),
      mBaseId(image.mBaseId),
      mChanges(image.ChangesSinceBase()) {}

Image::PlacedChangeScope::~PlacedChangeScope() {
  // Nothing drawn, nothing changed.
  if (mImage.mContentId == mContentId) return;
  // An earlier change wholly under this one no longer shows anywhere: what
  // it drew is drawn over, and a place drawn again and again stays one change.
  std::erase_if(mChanges, [this](const PlacedChange& c) { return mPlace.Intersection(c.mPlace) == c.mPlace; });
  // Tested after the covered changes are dropped, so a full list may have room again. Otherwise,
  // or when the place is empty and can't describe the change, the present content becomes the new
  // base with no changes listed.
  if (mChanges.size() >= kMostPlacedChanges || IsEmptyRect(mPlace)) {
    mImage.mBaseId = mImage.mContentId;
    mImage.mPlaced.reset();
    return;
  }
  // The newest change goes last, under the id the content has now; the bounds then enclose every
  // listed place.
  mChanges.push_back({mImage.mContentId, mPlace});
  auto placed = std::make_unique<PlacedChanges>();
  for (const PlacedChange& c : mChanges) placed->mBounds = Bounding(placed->mBounds, c.mPlace);
  placed->mList = std::move(mChanges);
  mImage.mBaseId = mBaseId;
  mImage.mPlaced = std::move(placed);
}

const std::vector<Image::PlacedChange>& Image::ChangesSinceBase() const {
  static const std::vector<PlacedChange> kNone;
  return mPlaced ? mPlaced->mList : kNone;
}

Rect Image::GetCelRect(int cel) const {
  // At least one column, since the cel number is divided by it. Cels run along the rows: with 4
  // columns of 32 x 16 cels, cel 6 is at (64, 16).
  int cols = std::max(mNumCols, 1);
  int w = GetCelWidth();
  int h = GetCelHeight();
  // In 64 bits: a cel number from data may be far beyond the grid.
  return Rect(static_cast<int>(int64_t{w} * (cel % cols)), static_cast<int>(int64_t{h} * (cel / cols)), w, h);
}

void Image::CopyAttributes(const Image* from) {
  // Copying from itself must stop here, because the animation record is deleted before the
  // source's is read.
  if (from == nullptr || from == this) return;
  mNumRows = from->mNumRows;
  mNumCols = from->mNumCols;
  delete mAnimInfo;
  mAnimInfo = from->mAnimInfo ? new AnimInfo(*from->mAnimInfo) : nullptr;
}

bool Image::PolyFill(const Point*, int, const Rect&, const Color&, int, int, int) { return false; }

void Image::FillRect(const Rect&, const Color&, int) {}

void Image::DrawRect(const Rect& r, const Color& color, int drawMode) {
  // The outline covers w + 1 by h + 1 pixels.
  FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, drawMode);
  FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, drawMode);
  // The sides leave out the top and bottom rows, so no corner is drawn twice, which would show
  // with a translucent colour. Height 5 gives rows 0 and 5 above and sides of 4 rows, 1 to 4.
  FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
  FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, int) {}
void Image::DrawLineAA(double, double, double, double, const Color&, int) {}

void Image::FillScanLines(const Span* spans, int count, const Color& color, int drawMode) {
  for (int i = 0; i < count; ++i) FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}
void Image::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void Image::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
void Image::StretchBltCopies(Image* image, const StretchedCopy* copies, int count, const Rect& clip, int drawMode,
                             bool fast) {
  if (image == nullptr) return;
  const Rect whole(0, 0, image->mWidth, image->mHeight);
  // Copies are drawn in array order, so later ones land on top where they overlap.
  for (int i = 0; i < count; ++i) StretchBlt(image, copies[i].mDest, whole, clip, copies[i].mColor, drawMode, fast);
}
void Image::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool) {}
void Image::BltSprite(const SoftwareTriangles::Sprite& sprite, float x, float y, const Matrix3& matrix,
                      const Rect& clip, const Color& color, int drawMode) {
  if (sprite.image != nullptr)
    BltMatrix(sprite.image, x, y, matrix, clip, color, drawMode,
              Rect(0, 0, sprite.image->GetWidth(), sprite.image->GetHeight()), false);
}
void Image::BltTrianglesTex(Image*, const TriVertex (*)[3], int, const Rect&, const Color&, int, float, float, bool) {}
void Image::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

}  // namespace Kiln

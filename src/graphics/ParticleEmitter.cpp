/*
 * Loads a particle effect from a small binary file, then steps, emits and draws its particles.
 * Construction resets the emitter, reads a fixed parameter block and, on request, the tagged
 * records after it. Nothing is emitted until Fire or FireAt starts the age clock. From then on
 * Update turns elapsed time into steps, and each step ages and moves the live particles before
 * adding new ones between the previous and current emitter positions. Render picks one of several
 * drawing paths by blend mode and acceleration. Live particles fill the front of a fixed array,
 * and all emitters draw from one random seed.
 */
#include "graphics/ParticleEmitter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/ByteSource.h"
#include "base/Random.h"
#include "files/PakInterface.h"
#include "graphics/Coordinate.h"
#include "graphics/Graphics.h"
#include "graphics/ImageHost.h"
#include "graphics/ImageLoader.h"
#include "graphics/SharedImage.h"
#include "graphics/SoftwareTriangles.h"
#include "graphics/Transform.h"

namespace Kiln {

// Shared by all emitters, so the draws one emitter makes shift the values the next one gets.
uint32_t gParticleRandomSeed = 0;
bool gParticleRandomSeeded = false;

namespace {

// Subtracted from the direction in Emit so that direction 0 gives a velocity along negative y:
// cos(-pi/2) is 0 and sin(-pi/2) is -1.
constexpr float kQuarterTurn = 1.5707964f;

// Mask points are held well inside the range where the winding test's products
// fit 64 bits.
constexpr int kMaskLimit = 1 << 28;

// ---- little-endian reading of the effect file ----

class FileReader {
 public:
  explicit FileReader(ByteSource& source) : mSource(source) {}

  // Bytes not yet read.
  int64_t Remaining() { return std::max<int64_t>(0, mSource.Size() - mSource.Tell()); }
  // A partial read counts as failure, so the typed readers below never assemble a value from
  // missing bytes.
  bool Bytes(void* out, int count) { return mSource.Read(out, count) == count; }
  bool Byte(uint8_t& out) { return Bytes(&out, 1); }
  bool Int(int32_t& out) {
    uint8_t b[4];
    if (!Bytes(b, 4)) return false;
    // The top byte is widened to unsigned before its shift, since a byte of 128 or more would not
    // fit a signed int. Bytes 1, 2, 0, 0 give 1 + 512 = 513.
    out = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool Float(float& out) {
    int32_t bits;
    if (!Int(bits)) return false;
    out = std::bit_cast<float>(bits);
    return true;
  }

 private:
  ByteSource& mSource;
};

// Field readers over the 128-byte block, at fixed offsets.
int32_t BlockInt(const uint8_t* block, int offset) {
  // No bounds check is made here: offset + 3 must lie inside the block.
  return static_cast<int32_t>(block[offset] | block[offset + 1] << 8 | block[offset + 2] << 16 |
                              static_cast<uint32_t>(block[offset + 3]) << 24);
}
float BlockFloat(const uint8_t* block, int offset) { return std::bit_cast<float>(BlockInt(block, offset)); }
ColorF BlockColor(const uint8_t* block, int offset) {
  return ColorF{BlockFloat(block, offset), BlockFloat(block, offset + 4), BlockFloat(block, offset + 8),
                BlockFloat(block, offset + 12)};
}

// Offsets follow the file layout, not the struct, so they must not be renumbered when fields are
// added. Bytes 0 to 3 and 29 to 31 are not read. The image is not part of the block; Load sets it
// afterwards.
void DecodeBlock(const uint8_t* b, ParticleEmitterParams& p) {
  p.mEmission = BlockInt(b, 4);
  p.mLifetime = BlockFloat(b, 8);
  p.mParticleLifeMin = BlockFloat(b, 12);
  p.mParticleLifeMax = BlockFloat(b, 16);
  p.mDirection = BlockFloat(b, 20);
  p.mSpread = BlockFloat(b, 24);
  p.mRelative = b[28] != 0;
  p.mSpeedMin = BlockFloat(b, 32);
  p.mSpeedMax = BlockFloat(b, 36);
  p.mGravityMin = BlockFloat(b, 40);
  p.mGravityMax = BlockFloat(b, 44);
  p.mRadialAccelMin = BlockFloat(b, 48);
  p.mRadialAccelMax = BlockFloat(b, 52);
  p.mTangentialAccelMin = BlockFloat(b, 56);
  p.mTangentialAccelMax = BlockFloat(b, 60);
  p.mSizeStart = BlockFloat(b, 64);
  p.mSizeEnd = BlockFloat(b, 68);
  p.mSizeVar = BlockFloat(b, 72);
  p.mSpinStart = BlockFloat(b, 76);
  p.mSpinEnd = BlockFloat(b, 80);
  p.mSpinVar = BlockFloat(b, 84);
  p.mColorStart = BlockColor(b, 88);
  p.mColorEnd = BlockColor(b, 104);
  p.mColorVar = BlockFloat(b, 120);
  p.mAlphaVar = BlockFloat(b, 124);
}

// Reads a count and then up to that many points. A count that is negative or
// runs past the end of the file is a bad record; the points that fit are kept.
bool ReadPoints(FileReader& in, std::vector<ParticlePoint>& out) {
  int32_t count;
  if (!in.Int(count)) return false;
  if (count < 0) return false;
  // Each point takes 8 bytes. With a count of 10 and 40 bytes left, 5 points are stored and the
  // result is false.
  const int64_t fit = in.Remaining() / 8;
  const int64_t take = std::min<int64_t>(count, fit);
  for (int64_t i = 0; i < take; ++i) {
    int32_t x = 0, y = 0;
    if (!in.Int(x) || !in.Int(y)) return false;
    out.push_back(ParticlePoint{std::clamp(x, -kMaskLimit, kMaskLimit), std::clamp(y, -kMaskLimit, kMaskLimit)});
  }
  return take == count;
}

// A start value drawn between start and a fraction var of the way to end, and
// the per-second change that reaches end at the particle's death.
float DrawStart(float start, float end, float var) { return ParticleRandom(start, start + (end - start) * var); }
// A drawn value of 1.5 heading for 3 over a life of 2 seconds changes by 0.75 per second.
float DeltaTo(float end, float value, float life) {
  // A particle of no life dies on its next step; its deltas are never used.
  return life > 0 ? (end - value) / life : 0.0f;
}

// A colour channel of 0..1 as 0..255, truncated; values drifting past the ends
// are held there.
int Channel(float v) { return std::clamp(CoordinateToInt(v * 255), 0, 255); }

}  // namespace

// ===== random numbers ===============================================================

float ParticleRandom(float a, float b) {
  // The unsigned arithmetic wraps on purpose; the generator relies on it. Only the upper 16 bits
  // of the new seed are used for the result.
  gParticleRandomSeed = gParticleRandomSeed * 214013u + 2531011u;
  // Multiplying by 65537 spreads the 16-bit value over the 32-bit range: 0 gives 0, and 65535
  // gives 4294967295 / 4294967296, just under 1. The final cast to float can still round that top
  // value up to b.
  const double u = static_cast<double>(gParticleRandomSeed >> 16) * 65537.0 / 4294967296.0;
  return static_cast<float>(a + (b - a) * u);
}

// Called by both constructors, but only the first call seeds, so creating another emitter does not
// restart the sequence. SeedParticleRandom can be called directly to reseed at any time.
void InitParticleRandom() {
  if (gParticleRandomSeeded) return;
  SeedParticleRandom();
  gParticleRandomSeeded = true;
}

void SeedParticleRandom() { gParticleRandomSeed = Rand(); }

// Fast approximation of 1 / sqrt(x): a first guess from the float's bits, then one Newton step. An
// input of 4 gives about 0.5. For 0 it returns a huge but finite number, which MoveParticles
// depends on.
float InvSqrt(float x) {
  const int32_t bits = std::bit_cast<int32_t>(x);
  const float y = std::bit_cast<float>(0x5F3759DF - (bits >> 1));
  return y * (1.5f - 0.4999f * x * y * y);
}

const char* ParticleFileResultText(ParticleFileResult result) {
  switch (result) {
    case ParticleFileResult::kOk: return "ok";
    case ParticleFileResult::kCannotOpen: return "the file cannot be opened";
    case ParticleFileResult::kShortBlock: return "the file is shorter than its parameter block";
    case ParticleFileResult::kBadRecord: return "a record runs past the end of the file";
  }
  // Reached only by a value outside the enumerators. Leaving the switch without a default lets the
  // compiler point out a newly added one.
  return "?";
}

// ===== construction =================================================================

ParticleEmitter::ParticleEmitter(const char* fileName, Image* image, float updatesPerSecond, bool loadExtraData,
                                 ImageLoader* host) {
  Reset(updatesPerSecond);
  // Reset does not touch the path mode, so each constructor sets its own. Here it must come before
  // Load, because a record in the file may replace it.
  mPathMode = 0;
  SoftwareTriangles::RegisterFiller(SoftwareTriangles::kFormat8888, SoftwareTriangles::Fill8888);
  SoftwareTriangles::RegisterFiller(SoftwareTriangles::kFormat888, SoftwareTriangles::Fill888);
  SoftwareTriangles::RegisterFiller(SoftwareTriangles::kFormat565, SoftwareTriangles::Fill565);
  SoftwareTriangles::RegisterFiller(SoftwareTriangles::kFormat555, SoftwareTriangles::Fill555);
  InitParticleRandom();
  std::unique_ptr<ByteSource> source = fileName ? OpenFileSource(fileName) : nullptr;
  if (!source) {
    // The emitter stays usable with default parameters and no image, in which case Render draws
    // nothing.
    mLoadResult = ParticleFileResult::kCannotOpen;
    return;
  }
  Load(*source, image, loadExtraData, host);
}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& model, float updatesPerSecond) {
  Reset(updatesPerSecond);
  // Only the parameters and the image carry over. Mask, path, additive flag, position and live
  // particles start out as Reset leaves them.
  mParams = model.mParams;
  // When the model draws an image it loaded itself, the copy shares ownership, so either emitter
  // may go first. An image supplied by the caller is copied as a bare pointer and must outlive
  // both.
  if (mParams.mImage == model.mOwnedImage.get()) mOwnedImage = model.mOwnedImage;
  mPathMode = -1;
  InitParticleRandom();
}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::Reset(float updatesPerSecond) {
  if (!mSprite) mSprite = std::make_unique<SoftwareTriangles::Sprite>();
  mParams = ParticleEmitterParams();
  mMask.clear();
  mPath.clear();
  mAdditive = false;
  mImageName.clear();
  // 100 updates per second give a step of 0.01. Zero, negative, infinite or NaN rates give 0,
  // which Update takes to mean one step per call.
  mStep = updatesPerSecond > 0 && std::isfinite(updatesPerSecond) ? 1.0f / updatesPerSecond : 0.0f;
  mClock = 0;
  mAge = kStopped;
  mEmissionRemainder = 0;
  mPrevX = mPrevY = mX = mY = 0;
  mDrawOffsetX = mDrawOffsetY = 0;
  // Slots past mNumParticles are never read and Emit writes every field of a
  // new particle, so the 750 slots are not cleared: emitters are spawned often.
  mNumParticles = 0;
}

ParticleFileResult ParticleEmitter::Load(ByteSource& source, Image* image, bool loadExtraData, ImageLoader* host) {
  uint8_t block[kParamsSize];
  if (source.Read(block, kParamsSize) != kParamsSize) {
    mParams = ParticleEmitterParams();
    return mLoadResult = ParticleFileResult::kShortBlock;
  }
  DecodeBlock(block, mParams);
  // Set before the records are read, so the caller's image is the fallback when the file names
  // none or its image fails to load.
  mParams.mImage = image;
  mLoadResult = loadExtraData ? ReadRecords(source, host) : ParticleFileResult::kOk;
  return mLoadResult;
}

ParticleFileResult ParticleEmitter::ReadRecords(ByteSource& source, ImageLoader* host) {
  FileReader in(source);
  uint8_t tag;
  // Running out of bytes where a tag would start is the normal end. Records applied before a bad
  // one stay in effect even though kBadRecord is returned.
  while (in.Byte(tag)) {
    switch (tag) {
      case 0: {
        uint8_t additive;
        if (!in.Byte(additive)) return ParticleFileResult::kBadRecord;
        mAdditive = additive != 0;
        break;
      }
      case 1: {
        float x, y;
        if (!in.Float(x) || !in.Float(y)) return ParticleFileResult::kBadRecord;
        // Both positions are set together; otherwise the first particles would be strewn along a
        // line from the origin.
        mPrevX = mX = x;
        mPrevY = mY = y;
        break;
      }
      case 2: {
        int32_t length;
        // The length is checked before reading so the name fits the local buffer.
        if (!in.Int(length) || length < 0 || length > kMaxImageName || length > in.Remaining())
          return ParticleFileResult::kBadRecord;
        char name[kMaxImageName];
        in.Bytes(name, length);
        // The name in the file has no terminator, so the length must be passed along.
        mImageName.assign(name, static_cast<size_t>(length));
        if (mImageName.empty()) break;
        Image* loaded = host ? host->LoadImageFile(mImageName, true) : LoadImageFile(mImageName, true);
        if (loaded != nullptr) {
          // The emitter owns what it loads, and the drawing pointer is moved to the new image
          // right after, so it does not keep pointing at one just released.
          mOwnedImage.reset(loaded);
          mParams.mImage = loaded;
        }
        break;
      }
      case 3:
        if (!ReadPoints(in, mMask)) return ParticleFileResult::kBadRecord;
        break;
      case 4:
        if (!ReadPoints(in, mPath)) return ParticleFileResult::kBadRecord;
        break;
      case 5: {
        int32_t unused, mode;
        // The first integer is not used but has to be read to reach the mode after it.
        if (!in.Int(unused) || !in.Int(mode)) return ParticleFileResult::kBadRecord;
        mPathMode = mode;
        break;
      }
      default: break;  // an unknown tag has no payload
    }
  }
  return ParticleFileResult::kOk;
}

// ===== control ======================================================================

void ParticleEmitter::MoveTo(float x, float y) {
  // A stopped emitter jumps: both positions become the new one. A running one keeps its old
  // position as the start of the segment along which Emit spreads new particles.
  if (IsStopped()) {
    mPrevX = x;
    mPrevY = y;
  } else {
    mPrevX = mX;
    mPrevY = mY;
  }
  mX = x;
  mY = y;
}

void ParticleEmitter::Fire() {
  // Exactly -1 means no time limit. Any other lifetime counts up from 0 in Step.
  mAge = mParams.mLifetime == -1 ? kEndless : 0.0f;
  mClock = 0;
}

void ParticleEmitter::FireAt(float x, float y) {
  // Stopping first makes MoveTo jump, so the new burst leaves no trail from where the emitter was
  // before.
  Stop();
  MoveTo(x, y);
  Fire();
}

// ===== per-tick work ================================================================

void ParticleEmitter::Update(float elapsedSeconds) {
  // Time does not run backwards, and a time that is not a number would stop
  // every particle from ever dying.
  if (!(elapsedSeconds >= 0) || !std::isfinite(elapsedSeconds)) elapsedSeconds = 0;
  if (mStep == 0) {
    Step(elapsedSeconds);
    return;
  }
  // At most one step runs per call. With a step of 0.01 and 0.025 on the clock, one step runs and
  // 0.005 is kept.
  mClock += elapsedSeconds;
  if (mClock < mStep) return;
  Step(mStep);
  // Whole steps beyond the one run are dropped; only the fraction stays.
  mClock = std::fmod(mClock - mStep, mStep);
}

void ParticleEmitter::Step(float dt) {
  // The age is tested before emitting, so the step that reaches the lifetime emits nothing. A
  // lifetime of 1 in steps of 0.25 emits on three steps, and a lifetime of 0 on none.
  if (mAge >= 0) {
    mAge += dt;
    // Written so that a lifetime that is not a number ends the emission.
    if (!(mAge < mParams.mLifetime)) mAge = kStopped;
  }
  // Runs even when emission has ended, so particles already out live to their end. Moving before
  // emitting leaves new particles at their birth position until the next step.
  MoveParticles(dt);
  if (!IsStopped()) Emit(dt);
  // Closes the segment: unless MoveTo is called again, the next step emits around a single point.
  mPrevX = mX;
  mPrevY = mY;
}

void ParticleEmitter::MoveParticles(float dt) {
  for (int i = 0; i < mNumParticles;) {
    Particle& p = mParticles[i];
    p.mAge += dt;
    if (!(p.mAge < p.mTerminalAge)) {  // a life that is not a number ends too
      // The last live particle fills the gap, which keeps the live ones contiguous without
      // shifting the array. Drawing order is therefore not birth order.
      p = mParticles[--mNumParticles];
      continue;  // the moved particle is processed in this slot
    }
    const float dx = p.mX - mX, dy = p.mY - mY;
    // At the emitter's exact position dx and dy are 0 and k is finite, so the direction comes out
    // as 0. A true 1 / sqrt(0) would be infinite and turn the velocity into NaN.
    const float k = InvSqrt(dx * dx + dy * dy);
    const float ux = dx * k, uy = dy * k;
    // (ux, uy) points from the emitter to the particle, and (-uy, ux) is at right angles to it.
    // For a particle straight along positive x, radial acceleration acts on x and tangential on y.
    // Positive radial values push away from the emitter.
    const float ax = p.mRadialAccel * ux - p.mTangentialAccel * uy;
    const float ay = p.mRadialAccel * uy + p.mTangentialAccel * ux;
    p.mVelX += ax * dt;
    p.mVelY += ay * dt;
    p.mVelY += p.mGravity * dt;
    p.mX += p.mVelX;  // velocities are per step, not per second
    p.mY += p.mVelY;
    p.mSpin += p.mSpinDelta * dt;
    p.mSize += p.mSizeDelta * dt;
    p.mColor.mRed += p.mColorDelta.mRed * dt;
    p.mColor.mGreen += p.mColorDelta.mGreen * dt;
    p.mColor.mBlue += p.mColorDelta.mBlue * dt;
    p.mColor.mAlpha += p.mColorDelta.mAlpha * dt;
    ++i;
  }
}

void ParticleEmitter::Emit(float dt) {
  const ParticleEmitterParams& q = mParams;
  // The fraction left over is carried, so slow rates still emit. At 100 per second and a dt of
  // 0.016, the first step has 1.6 and emits 1; the next has 2.2 and emits 2.
  const float value = static_cast<float>(q.mEmission) * dt + mEmissionRemainder;
  if (std::isnan(value)) {
    mEmissionRemainder = 0;
    return;
  }
  const float whole = std::isinf(value) ? value : std::trunc(value);
  // Infinity minus infinity is NaN, which would spoil later steps, so an infinite amount leaves no
  // remainder.
  mEmissionRemainder = std::isinf(value) ? 0.0f : value - whole;
  // Compared as a float: a huge rate must not overflow an int.
  const int count = whole >= kMaxParticles ? kMaxParticles : static_cast<int>(std::max(whole, 0.0f));
  // When the array is full the rest of this step's particles are dropped, not owed to the next
  // step.
  for (int n = 0; n < count && mNumParticles < kMaxParticles; ++n) {
    Particle& p = mParticles[mNumParticles++];
    p.mAge = 0;
    p.mTerminalAge = ParticleRandom(q.mParticleLifeMin, q.mParticleLifeMax);
    // One t serves both axes, which keeps the point on the segment the emitter travelled. Separate
    // draws would fill the rectangle around it. The next two draws then scatter it by up to 2
    // units per axis.
    const float t = ParticleRandom(0, 1);
    p.mX = mPrevX + (mX - mPrevX) * t;
    p.mY = mPrevY + (mY - mPrevY) * t;
    p.mX += ParticleRandom(-2, 2);
    p.mY += ParticleRandom(-2, 2);
    // The spread is centred on the direction: a spread of 1 gives angles from 0.5 below it to 0.5
    // above.
    float angle = ParticleRandom(0, q.mSpread) + (q.mDirection - kQuarterTurn) - q.mSpread * 0.5f;
    // Adds the angle from the current position back to the previous one and cancels the quarter
    // turn above, so direction 0 trails behind a moving emitter.
    if (q.mRelative) angle += std::atan2(mPrevY - mY, mPrevX - mX) + kQuarterTurn;
    const float speed = ParticleRandom(q.mSpeedMin, q.mSpeedMax);
    p.mVelX = std::cos(angle) * speed;
    p.mVelY = std::sin(angle) * speed;
    p.mGravity = ParticleRandom(q.mGravityMin, q.mGravityMax);
    p.mRadialAccel = ParticleRandom(q.mRadialAccelMin, q.mRadialAccelMax);
    p.mTangentialAccel = ParticleRandom(q.mTangentialAccelMin, q.mTangentialAccelMax);
    const float life = p.mTerminalAge;
    p.mSize = DrawStart(q.mSizeStart, q.mSizeEnd, q.mSizeVar);
    // Computed from the value just drawn, not from the start parameter, so each particle reaches
    // the common end value whatever it began with.
    p.mSizeDelta = DeltaTo(q.mSizeEnd, p.mSize, life);
    p.mSpin = DrawStart(q.mSpinStart, q.mSpinEnd, q.mSpinVar);
    p.mSpinDelta = DeltaTo(q.mSpinEnd, p.mSpin, life);
    p.mColor.mRed = DrawStart(q.mColorStart.mRed, q.mColorEnd.mRed, q.mColorVar);
    p.mColor.mGreen = DrawStart(q.mColorStart.mGreen, q.mColorEnd.mGreen, q.mColorVar);
    p.mColor.mBlue = DrawStart(q.mColorStart.mBlue, q.mColorEnd.mBlue, q.mColorVar);
    p.mColor.mAlpha = DrawStart(q.mColorStart.mAlpha, q.mColorEnd.mAlpha, q.mAlphaVar);
    p.mColorDelta.mRed = DeltaTo(q.mColorEnd.mRed, p.mColor.mRed, life);
    p.mColorDelta.mGreen = DeltaTo(q.mColorEnd.mGreen, p.mColor.mGreen, life);
    p.mColorDelta.mBlue = DeltaTo(q.mColorEnd.mBlue, p.mColor.mBlue, life);
    p.mColorDelta.mAlpha = DeltaTo(q.mColorEnd.mAlpha, p.mColor.mAlpha, life);
  }
}

// ===== drawing ======================================================================

namespace {

Color ColorOf(const Particle& p) {
  return Color(Channel(p.mColor.mRed), Channel(p.mColor.mGreen), Channel(p.mColor.mBlue), Channel(p.mColor.mAlpha));
}

}  // namespace

void ParticleEmitter::Render(Graphics* g) {
  Image* image = mParams.mImage;
  if (image == nullptr || g == nullptr) return;
  // The draw mode and colour are put back on the way out, while colorizing is left switched off.
  const int oldMode = g->GetDrawMode();
  const int mode = mAdditive ? DRAWMODE_ADDITIVE : DRAWMODE_NORMAL;
  if (oldMode != mode) g->SetDrawMode(mode);
  g->SetColorizeImages(true);
  const Color oldColor = g->GetColor();
  const bool useMask = mMask.size() >= 3;
  const bool is3D = CurrentImageHost().Is3DAccelerated();
  // Turned particles drawn in software share one reading of their image.
  const bool sprites = !is3D && !mAdditive && mNumParticles > 0 && PrepareSprite(AsMemoryImage(image), mSprite.get());
  // Added particles in software are whole copies of one image, drawn together.
  const bool copies = !is3D && mAdditive;
  constexpr int kGroup = 128;
  StretchedCopy group[kGroup];
  int grouped = 0;
  for (int i = 0; i < mNumParticles; ++i) {
    const Particle& p = mParticles[i];
    // The mask is compared with the position as drawn, offset included, so it stays put when the
    // draw offset changes.
    if (useMask && !IsInsideMask(CoordinateToInt(p.mX + mDrawOffsetX), CoordinateToInt(p.mY + mDrawOffsetY))) continue;
    if (copies) {
      group[grouped++] = AddedCopy(p);
      if (grouped == kGroup) {
        g->DrawImageCopies(image, group, grouped);
        grouped = 0;
      }
    } else if (sprites) {
      DrawSprite(g, *mSprite, p);
    } else {
      DrawParticle(g, p, is3D);
    }
  }
  // Draws the last, partly filled group: 300 unmasked additive particles go out as 128, 128 and
  // 44. On the other paths the count is 0.
  g->DrawImageCopies(image, group, grouped);
  g->SetColor(oldColor);
  g->SetColorizeImages(false);
  if (oldMode != mode) g->SetDrawMode(oldMode);
}

void ParticleEmitter::DrawParticle(Graphics* g, const Particle& p, bool is3D) {
  Image* image = mParams.mImage;
  const float px = p.mX + mDrawOffsetX, py = p.mY + mDrawOffsetY;
  g->SetColor(ColorOf(p));
  Transform transform;
  // The angle is the current spin rate times the age: a spin of 2 at age 0.5 turns by 1 radian.
  // DrawSprite uses the same formula, and the two must agree or a particle would look different by
  // path.
  transform.RotateRad(p.mSpin * p.mAge);
  transform.Scale(p.mSize, p.mSize);
  if (is3D)
    g->DrawImageTransformF(image, transform, px, py);
  else
    g->DrawImageTransform(image, transform, px, py);
}

StretchedCopy ParticleEmitter::AddedCopy(const Particle& p) const {
  // Additive particles in software are stretched to their size, not rotated.
  const Image* image = mParams.mImage;
  const float px = p.mX + mDrawOffsetX, py = p.mY + mDrawOffsetY;
  // The rectangle is centred on the particle. A 32-pixel-wide image at size 0.5 is 16 wide, and at
  // x 100 its left edge is 92. The image must not be null, which Render checks.
  const float w = image->mWidth * p.mSize, h = image->mHeight * p.mSize;
  return StretchedCopy{
      Rect(CoordinateToInt(px - w * 0.5f), CoordinateToInt(py - h * 0.5f), CoordinateToInt(w), CoordinateToInt(h)),
      ColorOf(p)};
}

void ParticleEmitter::DrawSprite(Graphics* g, const SoftwareTriangles::Sprite& sprite, const Particle& p) {
  g->SetColor(ColorOf(p));
  // The matrix the particle's turn and then its size give, made directly.
  const float angle = p.mSpin * p.mAge, c = std::cos(angle), s = std::sin(angle);
  Matrix3 m;
  m.m[0][0] = p.mSize * c;
  m.m[0][1] = p.mSize * s;
  m.m[1][0] = p.mSize * -s;
  m.m[1][1] = p.mSize * c;
  g->DrawSprite(sprite, m, p.mX + mDrawOffsetX, p.mY + mDrawOffsetY);
}

// Counts how often the outline winds around the point; any count but zero is inside, so both
// drawing directions of the polygon work and overlapping parts stay inside.
bool ParticleEmitter::IsInsideMask(int x, int y) const {
  // The polygon is closed by returning to its first point.
  const size_t n = mMask.size();
  if (n < 3) return false;
  int winding = 0;
  for (size_t i = 0; i < n; ++i) {
    const ParticlePoint& a = mMask[i];
    const ParticlePoint& b = mMask[(i + 1) % n];
    // Points and the tested position are held within 2^30: the products fit.
    const int64_t cross = (int64_t{b.mX} - a.mX) * (int64_t{y} - a.mY) - (int64_t{x} - a.mX) * (int64_t{b.mY} - a.mY);
    // An edge includes its lower y and excludes its upper one, so a corner shared by two edges is
    // not counted twice and horizontal edges never count. For the square (0,0), (10,0), (10,10),
    // (0,10) and point (5,5), the second edge has cross 50 and adds 1, while the fourth also has
    // 50 and subtracts nothing, leaving 1: inside.
    if (a.mY <= y) {
      if (b.mY > y && cross > 0) ++winding;
    } else if (b.mY <= y && cross < 0) {
      --winding;
    }
  }
  return winding != 0;
}

}  // namespace Kiln

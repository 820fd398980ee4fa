#pragma once
// A particle emitter: a point that sprays up to 750 copies of one image, each
// tinted, rotated and scaled along its life. Its behaviour is a fixed parameter
// block read from a ".psi" effect file (128 bytes, little-endian), optionally
// followed by tagged records (additive flag, start position, image name, mask
// polygon, path). Owners load emitters as templates and spawn copies through a
// ParticleManager, or move, update and render one of their own.
//
// All particle storage is inside the emitter: nothing is allocated while
// updating or drawing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {

class ByteSource;
class Graphics;
class Image;
struct StretchedCopy;
class ImageLoader;
namespace SoftwareTriangles {
struct Sprite;
}

// Without default values, so that an emitter's particle slots are left
// uninitialised until emitted: owners initialise theirs ({} for zeros).
struct ColorF {
  float mRed, mGreen, mBlue, mAlpha;
};

// The parameter block. In the file mImage is four meaningless bytes; in memory it
// is the image every particle is drawn with (not owned by the block).
struct ParticleEmitterParams {
  Image* mImage = nullptr;
  int32_t mEmission = 0;  // particles per second
  float mLifetime = 0;    // seconds of emission; -1 without end
  float mParticleLifeMin = 0, mParticleLifeMax = 0;
  float mDirection = 0;                    // radians, 0 straight up, clockwise on the screen
  float mSpread = 0;                       // width of the cone of directions
  bool mRelative = false;                  // direction relative to the emitter's movement
  float mSpeedMin = 0, mSpeedMax = 0;      // pixels per step
  float mGravityMin = 0, mGravityMax = 0;  // pixels per step per second
  float mRadialAccelMin = 0, mRadialAccelMax = 0;
  float mTangentialAccelMin = 0, mTangentialAccelMax = 0;
  float mSizeStart = 0, mSizeEnd = 0, mSizeVar = 0;
  float mSpinStart = 0, mSpinEnd = 0, mSpinVar = 0;
  ColorF mColorStart{}, mColorEnd{};
  float mColorVar = 0, mAlphaVar = 0;
};

struct Particle {
  float mX, mY;
  float mVelX, mVelY;  // pixels per step
  float mGravity, mRadialAccel, mTangentialAccel;
  float mSpin, mSpinDelta;  // delta per second
  float mSize, mSizeDelta;
  ColorF mColor, mColorDelta;
  float mAge, mTerminalAge;  // seconds
};

struct ParticlePoint {
  int mX = 0, mY = 0;
};

// How reading an effect file went.
enum class ParticleFileResult {
  kOk,
  kCannotOpen,  // no such file: the emitter keeps a zero block and no image
  kShortBlock,  // fewer than 128 bytes: refused, as if it could not be opened
  kBadRecord,   // a record's count or length does not fit the file: the block and
                // the records before it are kept, the rest is not read
};

const char* ParticleFileResultText(ParticleFileResult result);

class ParticleEmitter {
 public:
  static constexpr int kMaxParticles = 750;
  static constexpr int kParamsSize = 128;
  static constexpr int kMaxImageName = 259;
  // mAge values besides a running finite emitter's age.
  static constexpr float kStopped = -2;
  static constexpr float kEndless = -1;

  // Reads the effect file through the file layer; image is put into the block.
  // With loadExtraData the tagged records are read too; an image named there is
  // loaded through host (the stand-alone image loader when null) and belongs to
  // this emitter. The emitter starts stopped.
  ParticleEmitter(const char* fileName, Image* image, float updatesPerSecond, bool loadExtraData,
                  ImageLoader* host = nullptr);
  // A stopped copy of the model's parameter block (its image included, kept
  // alive with the copy when the model's file named it) with no mask, path,
  // name, start position or additive flag.
  ParticleEmitter(const ParticleEmitter& model, float updatesPerSecond);
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;
  ~ParticleEmitter();

  // Reads a whole effect file from source over this emitter's block and records.
  // Used by the file constructor; a refused block leaves the block all zeros.
  ParticleFileResult Load(ByteSource& source, Image* image, bool loadExtraData, ImageLoader* host);

  // Runs at most one fixed step per call; surplus whole steps are dropped.
  void Update(float elapsedSeconds);
  void MoveTo(float x, float y);
  void Stop() { mAge = kStopped; }
  void Fire();
  void FireAt(float x, float y);
  void Render(Graphics* g);
  // Winding-number test against the mask closed by repeating its first point.
  bool IsInsideMask(int x, int y) const;

  bool IsStopped() const { return mAge == kStopped; }

  ParticleEmitterParams mParams;
  std::vector<ParticlePoint> mMask;  // limits drawing when it has 3 points or more
  std::vector<ParticlePoint> mPath;  // kept from the file; nothing uses it
  bool mAdditive = false;
  std::string mImageName;
  int mPathMode = 0;  // kept from the file; nothing uses it
  float mStep = 0;    // seconds per fixed step; 0: one step per update
  float mClock = 0;
  float mAge = kStopped;
  float mEmissionRemainder = 0;
  float mPrevX = 0, mPrevY = 0;
  float mX = 0, mY = 0;
  float mDrawOffsetX = 0, mDrawOffsetY = 0;
  int mNumParticles = 0;
  Particle mParticles[kMaxParticles];  // only the first mNumParticles hold particles
  ParticleFileResult mLoadResult = ParticleFileResult::kOk;

 private:
  void Reset(float updatesPerSecond);
  void Step(float dt);
  void MoveParticles(float dt);
  void Emit(float dt);
  void DrawParticle(Graphics* g, const Particle& p, bool is3D);
  // Where and under what colour an added particle is drawn in software.
  StretchedCopy AddedCopy(const Particle& p) const;
  void DrawSprite(Graphics* g, const SoftwareTriangles::Sprite& sprite, const Particle& p);
  ParticleFileResult ReadRecords(ByteSource& source, ImageLoader* host);

  // An image named by the file. Copies share it, so that deleting a template
  // does not take the picture from emitters spawned from it.
  std::shared_ptr<Image> mOwnedImage;
  // The image as turned particles read it, prepared for each render; kept here
  // so that its framed texels last from frame to frame while the image is
  // unchanged, instead of being made anew.
  std::unique_ptr<SoftwareTriangles::Sprite> mSprite;
};

// The particles' own random numbers: one process-wide 32-bit linear
// congruential seed, seeded once from the framework generator.
extern uint32_t gParticleRandomSeed;
extern bool gParticleRandomSeeded;
float ParticleRandom(float a, float b);
void InitParticleRandom();
void SeedParticleRandom();
// The fast reciprocal square root (one refinement step).
float InvSqrt(float x);

}  // namespace Kiln

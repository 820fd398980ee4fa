// Particle emitters: effect files written here and read back, refused files,
// the fixed-step update from a seeded start, and particles drawn into a memory
// image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/ImageLib.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleEmitter.h"
#include "support/FakeImageHost.h"
#include "support/FakePlatformFixture.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using Kiln::ParticleEmitter;
using Kiln::ParticleFileResult;

// Builds the bytes of an effect file: the 128-byte block, then records.
class PsiWriter {
 public:
  // The block starts as zeros, so a parameter that a test does not set reads as 0. Records are
  // appended behind it, which keeps block offsets valid at any time.
  PsiWriter() : mBytes(ParticleEmitter::kParamsSize, '\0') {}

  // Stores the value little-endian, lowest byte first: 40 at offset 4 gives 40, 0, 0, 0. Going
  // through uint32_t makes the shifts of negative values plain bit moves. The offset must leave
  // four bytes inside the string, since nothing here grows it.
  PsiWriter& Int(int offset, int32_t v) {
    for (int i = 0; i < 4; ++i) mBytes[offset + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return *this;
  }
  // Copies the bit pattern instead of converting the number, so the file holds the float exactly.
  PsiWriter& Float(int offset, float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return Int(offset, bits);
  }
  // Writes consecutive fields four bytes apart: a pair at offset 12 fills 12 and 16.
  PsiWriter& Floats(int offset, std::initializer_list<float> values) {
    for (float v : values) Float(offset, v), offset += 4;
    return *this;
  }
  PsiWriter& Byte(int offset, uint8_t v) {
    mBytes[offset] = static_cast<char>(v);
    return *this;
  }
  // Record bytes after the block.
  PsiWriter& Tag(uint8_t tag) { return Append(tag); }
  PsiWriter& Append(uint8_t v) {
    mBytes.push_back(static_cast<char>(v));
    return *this;
  }
  PsiWriter& AppendInt(int32_t v) {
    for (int i = 0; i < 4; ++i) Append(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  PsiWriter& AppendFloat(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return AppendInt(bits);
  }
  // Adds neither a length nor a terminator. A name record therefore needs its length appended
  // first, and a wrong length can be written on purpose.
  PsiWriter& AppendText(const std::string& s) {
    mBytes += s;
    return *this;
  }

  std::string mBytes;
};

// A plain effect: emission per second, particle life, fixed speed and colour,
// size 1, no spread, no spin; straight up.
PsiWriter Effect(int emission, float lifetime, float life, float speed) {
  // Each minimum equals its maximum, so random draws between them cannot vary life or speed.
  // Direction, spread, gravity and spin stay 0 from the empty block. A lifetime of -1 makes an
  // emitter that runs until it is stopped.
  PsiWriter w;
  w.Int(4, emission).Float(8, lifetime).Floats(12, {life, life});
  w.Floats(32, {speed, speed});
  w.Floats(64, {1, 1, 0});                               // size
  w.Floats(88, {1, 0, 0, 1}).Floats(104, {1, 0, 0, 1});  // opaque red throughout
  return w;
}

class ParticleEmitterTest : public testsupport::FakePlatformFixture {
 protected:
  void SetUp() override {
    // The random state is global and every draw advances it. Without this reset a test's particles
    // would depend on which tests ran before it.
    Kiln::gParticleRandomSeed = 12345;
    Kiln::gParticleRandomSeeded = true;
  }
  // Returns the full path for the emitter's constructor. Tests may reuse a name, as a later write
  // replaces the content before the next emitter loads it.
  std::string Write(const std::string& name, const PsiWriter& w) {
    mDir.Write(name, w.mBytes);
    return mDir.File(name);
  }

  testsupport::TempDir mDir;
  testsupport::FakeImageHost mHost;
};

// ===== files ===========================================================================

TEST_F(ParticleEmitterTest, BlockAndRecordsReadBack) {
  ImageLib::Image picture;
  picture.mWidth = 3;
  picture.mHeight = 2;
  picture.mBits.reset(new uint32_t[6]);
  std::fill(picture.mBits.get(), picture.mBits.get() + 6, 0xFF00FF00u);
  ASSERT_TRUE(ImageLib::WritePNGImage(mDir.File("spark.png"), &picture));

  // Every field gets its own value, so two swapped offsets would show up in the checks below. The
  // five floats from 8 end at byte 27, just before the single bytes at 28 and 29.
  PsiWriter w;
  w.Int(0, 0x12345678).Int(4, 40).Floats(8, {2.5f, 0.25f, 0.75f, 0.5f, 1.25f}).Byte(28, 1).Byte(29, 0xEE);
  // Fourteen floats fill 32 to 87: min and max pairs for speed, gravity, radial and tangential
  // acceleration, then start, end and variation for size and for spin. The ten colour floats from
  // 88 end exactly at the block's 128 bytes.
  w.Floats(32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0.5f, 11, 12, 0.25f});
  w.Floats(88, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.125f});
  w.Tag(0).Append(1);
  w.Tag(1).AppendFloat(30).AppendFloat(-4);
  // Placed between known records on purpose: the name, mask and path after it load only if the
  // reader skips this one byte and carries on.
  w.Tag(9);  // unknown: no payload
  w.Tag(2).AppendInt(static_cast<int32_t>(mDir.File("spark.png").size())).AppendText(mDir.File("spark.png"));
  // A mask record is a point count followed by x, y pairs, so a count of 3 needs six integers. The
  // path record below has the same shape.
  w.Tag(3).AppendInt(3).AppendInt(0).AppendInt(0).AppendInt(10).AppendInt(0).AppendInt(0).AppendInt(-10);
  w.Tag(4).AppendInt(1).AppendInt(7).AppendInt(8);
  w.Tag(5).AppendInt(99).AppendInt(2);
  const std::string file = Write("all.psi", w);

  Kiln::MemoryImage given;
  ParticleEmitter e(file.c_str(), &given, 20, true);
  EXPECT_EQ(e.mLoadResult, ParticleFileResult::kOk);
  const Kiln::ParticleEmitterParams& p = e.mParams;
  EXPECT_EQ(p.mEmission, 40);
  EXPECT_TRUE(p.mRelative);
  // Each float field at its offset.
  const std::pair<float, float> fields[] = {
      {p.mLifetime, 2.5f},        {p.mParticleLifeMin, 0.25f},  {p.mParticleLifeMax, 0.75f},
      {p.mDirection, 0.5f},       {p.mSpread, 1.25f},           {p.mSpeedMin, 1},
      {p.mGravityMax, 4},         {p.mRadialAccelMin, 5},       {p.mTangentialAccelMax, 8},
      {p.mSizeStart, 9},          {p.mSizeVar, 0.5f},           {p.mSpinVar, 0.25f},
      {p.mColorStart.mRed, 0.1f}, {p.mColorStart.mAlpha, 0.4f}, {p.mColorEnd.mGreen, 0.6f},
      {p.mColorVar, 0.9f},        {p.mAlphaVar, 0.125f},
  };
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_FLOAT_EQ(fields[i].first, fields[i].second) << "field " << i;
  // The step is the inverse of the rate given to the constructor: 1 / 20 = 0.05 seconds.
  EXPECT_FLOAT_EQ(e.mStep, 0.05f);

  EXPECT_TRUE(e.mAdditive);
  EXPECT_EQ(e.mX, 30);
  // The position record sets the previous position too, so a fired emitter would not appear to
  // have travelled from (0, 0).
  EXPECT_EQ(e.mPrevY, -4);
  EXPECT_EQ(e.mImageName, mDir.File("spark.png"));
  ASSERT_NE(p.mImage, nullptr);  // the named image replaces the one given
  EXPECT_NE(p.mImage, &given);
  EXPECT_EQ(p.mImage->mWidth, 3);
  ASSERT_EQ(e.mMask.size(), 3u);
  EXPECT_EQ(e.mMask[2].mY, -10);
  ASSERT_EQ(e.mPath.size(), 1u);
  EXPECT_EQ(e.mPath[0].mX, 7);
  EXPECT_EQ(e.mPathMode, 2);
  // Loading a position and a path does not start emission; that takes a call to FireAt.
  EXPECT_TRUE(e.IsStopped());

  // A copy keeps the named image alive after its template is gone.
  auto model = std::make_unique<ParticleEmitter>(file.c_str(), &given, 20, true);
  ParticleEmitter copy(*model, 20);
  model.reset();
  ASSERT_NE(copy.mParams.mImage, nullptr);
  EXPECT_EQ(copy.mParams.mImage->mWidth, 3);

  // Without the extra data the records are not looked at.
  ParticleEmitter plain(file.c_str(), &given, 0, false);
  EXPECT_EQ(plain.mParams.mImage, &given);
  EXPECT_FALSE(plain.mAdditive);
  EXPECT_TRUE(plain.mMask.empty());
  EXPECT_EQ(plain.mParams.mEmission, 40);
  // A rate of 0 leaves the step at 0, which means no fixed step: each Update then advances by the
  // whole elapsed time. Many tests below use this to choose their own step.
  EXPECT_EQ(plain.mStep, 0);
}

TEST_F(ParticleEmitterTest, MissingFileGivesAnEmitterThatNeverDraws) {
  Kiln::MemoryImage image;
  ParticleEmitter e(mDir.File("none.psi").c_str(), &image, 20, true);
  EXPECT_EQ(e.mLoadResult, ParticleFileResult::kCannotOpen);
  EXPECT_EQ(e.mParams.mImage, nullptr);
  // Firing and updating stay legal after a failed load. The parameters are all zero, so no
  // particle is ever due.
  e.FireAt(5, 5);
  for (int i = 0; i < 10; ++i) e.Update(0.05f);
  EXPECT_EQ(e.mNumParticles, 0);
}

TEST_F(ParticleEmitterTest, MalformedFilesAreRefusedOrCutWhereTheyGoWrong) {
  struct Case {
    const char* name;
    std::string bytes;
    ParticleFileResult result;
    size_t maskPoints;
    bool blockKept;
  };
  const std::string block = Effect(10, -1, 1, 0).mBytes;
  // Each writer begins with its own empty block, which is cut off here so that its records follow
  // the valid one.
  auto withRecords = [&](PsiWriter records) { return block + records.mBytes.substr(ParticleEmitter::kParamsSize); };
  // Expected results per file. In the mask case the count says 5 but only five integers follow:
  // two whole points and half of a third, so two points are kept and the record is reported as
  // bad.
  const Case cases[] = {
      {"empty file", "", ParticleFileResult::kShortBlock, 0, false},
      {"block one byte short", block.substr(0, 127), ParticleFileResult::kShortBlock, 0, false},
      {"block alone", block, ParticleFileResult::kOk, 0, true},
      {"mask count past the end keeps the whole points",
       withRecords(PsiWriter().Tag(3).AppendInt(5).AppendInt(1).AppendInt(2).AppendInt(3).AppendInt(4).AppendInt(5)),
       ParticleFileResult::kBadRecord, 2, true},
      {"negative mask count", withRecords(PsiWriter().Tag(3).AppendInt(-1)), ParticleFileResult::kBadRecord, 0, true},
      {"huge mask count", withRecords(PsiWriter().Tag(3).AppendInt(0x7FFFFFFF)), ParticleFileResult::kBadRecord, 0,
       true},
      {"name longer than the file", withRecords(PsiWriter().Tag(2).AppendInt(50).AppendText("abc")),
       ParticleFileResult::kBadRecord, 0, true},
      {"name of 260 bytes", withRecords(PsiWriter().Tag(2).AppendInt(260).AppendText(std::string(260, 'x'))),
       ParticleFileResult::kBadRecord, 0, true},
      {"negative name length", withRecords(PsiWriter().Tag(2).AppendInt(-3)), ParticleFileResult::kBadRecord, 0, true},
      {"position cut short", withRecords(PsiWriter().Tag(1).AppendFloat(1)), ParticleFileResult::kBadRecord, 0, true},
      {"path mode cut short", withRecords(PsiWriter().Tag(5).AppendInt(1)), ParticleFileResult::kBadRecord, 0, true},
      {"additive flag missing", withRecords(PsiWriter().Tag(0)), ParticleFileResult::kBadRecord, 0, true},
      {"records after a bad one are not read", withRecords(PsiWriter().Tag(3).AppendInt(-1).Tag(0).Append(1)),
       ParticleFileResult::kBadRecord, 0, true},
  };
  Kiln::MemoryImage image;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mDir.Write("bad.psi", c.bytes);
    ParticleEmitter e(mDir.File("bad.psi").c_str(), &image, 20, true);
    EXPECT_EQ(e.mLoadResult, c.result) << Kiln::ParticleFileResultText(e.mLoadResult);
    EXPECT_EQ(e.mMask.size(), c.maskPoints);
    EXPECT_FALSE(e.mAdditive);
    EXPECT_TRUE(e.mImageName.empty());
    // A bad record costs only the records from there on; the block and the given image stay
    // usable. A short block leaves nothing: emission 0 and no image, even though one was passed
    // in.
    EXPECT_EQ(e.mParams.mEmission, c.blockKept ? 10 : 0);
    EXPECT_EQ(e.mParams.mImage, c.blockKept ? &image : nullptr);
  }
}

// ===== update ==========================================================================

TEST_F(ParticleEmitterTest, ParticleCountsAfterEachUpdate) {
  // Counts are running totals after each Update. At 150 per second a 0.01 step is worth 1.5
  // particles: 1 is emitted and 0.5 kept, then 2.0 gives 2, and so on to 1, 3, 4, 6, 7, 9. With a
  // lifetime of 0.45 the fifth step reaches 0.5, so the total stays at 4.
  struct Case {
    const char* name;
    int emission;
    float lifetime, updatesPerSecond, elapsed;
    std::vector<int> counts;
  } cases[] = {
      // 1.5 particles per step: the fraction carries to the next.
      {"remainder carries", 150, -1, 100, 0.01f, {1, 3, 4, 6, 7, 9}},
      // The step that passes the lifetime stops the emitter before it emits.
      {"lifetime 0.45 in steps of 0.1", 10, 0.45f, 0, 0.1f, {1, 2, 3, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A particle life of 100 seconds rules out deaths, so the number alive equals the number
    // emitted.
    const std::string file = Write("e.psi", Effect(c.emission, c.lifetime, 100, 0));
    ParticleEmitter e(file.c_str(), nullptr, c.updatesPerSecond, false);
    e.FireAt(0, 0);
    std::vector<int> counts;
    for (size_t i = 0; i < c.counts.size(); ++i) {
      e.Update(c.elapsed);
      counts.push_back(e.mNumParticles);
    }
    EXPECT_EQ(counts, c.counts);
    EXPECT_EQ(e.IsStopped(), c.lifetime != -1);
  }
}

TEST_F(ParticleEmitterTest, OneStepPerUpdateAndSurplusStepsDropped) {
  const std::string file = Write("e.psi", Effect(150, -1, 100, 0));
  ParticleEmitter e(file.c_str(), nullptr, 100, false);
  e.FireAt(0, 0);
  // The time holds three whole steps of 0.01, but one Update runs only one. The other two are
  // discarded and the clock keeps the 0.005 left over, so a long frame causes no burst of catching
  // up.
  e.Update(0.035f);
  EXPECT_EQ(e.mNumParticles, 1);
  EXPECT_NEAR(e.mClock, 0.005f, 1e-5f);
  e.Update(0.004f);  // 0.009: not yet a step
  EXPECT_EQ(e.mNumParticles, 1);
  // The clock reaches 0.011 and one step runs. It adds 1.5 to the 0.5 carried from the first step,
  // so two particles join the one alive.
  e.Update(0.002f);
  EXPECT_EQ(e.mNumParticles, 3);

  // Times that are not a number or run backwards do nothing.
  e.Update(std::nanf(""));
  e.Update(-5);
  EXPECT_EQ(e.mNumParticles, 3);
  // A NaN added to the clock would stay there and no later step would ever run, so the clock is
  // checked as well as the count.
  EXPECT_TRUE(std::isfinite(e.mClock));
}

TEST_F(ParticleEmitterTest, NoMoreThan750ParticlesAndTheWholePartStillDrops) {
  const std::string file = Write("e.psi", Effect(100000, -1, 100, 0));
  ParticleEmitter e(file.c_str(), nullptr, 0, false);
  e.FireAt(0, 0);
  e.Update(0.0105f);  // 1050 wanted
  EXPECT_EQ(e.mNumParticles, ParticleEmitter::kMaxParticles);
  // The 300 particles over the limit are forgotten, not saved. Kept in the remainder, they would
  // pour out as soon as older particles died.
  EXPECT_LT(e.mEmissionRemainder, 1.0f);
  e.Update(0.01f);
  EXPECT_EQ(e.mNumParticles, ParticleEmitter::kMaxParticles);

  // A rate beyond any int does not overflow the count.
  PsiWriter huge = Effect(0x7FFFFFFF, -1, 100, 0);
  const std::string hugeFile = Write("huge.psi", huge);
  ParticleEmitter h(hugeFile.c_str(), nullptr, 0, false);
  h.FireAt(0, 0);
  // About 2.1e9 per second times 1e30 seconds is 2.1e39, beyond even the largest float. Converting
  // such a value to int is undefined in C++, so this call exercises the limit on the wanted count.
  h.Update(1e30f);
  EXPECT_EQ(h.mNumParticles, ParticleEmitter::kMaxParticles);
}

TEST_F(ParticleEmitterTest, ParticlesDieAfterTheirLifeAndZeroLivesAreHarmless) {
  // Steps of 1/8 s (exact in binary); one particle in the first step only.
  const std::string file = Write("e.psi", Effect(8, 0.2f, 0.3f, 0));
  ParticleEmitter e(file.c_str(), nullptr, 0, false);
  e.FireAt(0, 0);
  // The first step emits 8 x 0.125 = 1 particle. The second takes the emitter to 0.25, past its
  // lifetime of 0.2, so it stops. After the third the particle is 0.25 old, still under 0.3.
  for (int i = 0; i < 3; ++i) e.Update(0.125f);
  EXPECT_EQ(e.mNumParticles, 1);
  EXPECT_TRUE(e.IsStopped());
  e.Update(0.125f);  // age 0.375 passes the life of 0.3
  EXPECT_EQ(e.mNumParticles, 0);

  // A particle life of 0 would divide by zero for its colour and size changes.
  const std::string zero = Write("z.psi", Effect(8, -1, 0, 0));
  ParticleEmitter z(zero.c_str(), nullptr, 0, false);
  z.FireAt(0, 0);
  z.Update(0.125f);
  // Particles age before new ones are emitted, so even one with no life is present at the end of
  // the step that made it.
  ASSERT_EQ(z.mNumParticles, 1);
  EXPECT_TRUE(std::isfinite(z.mParticles[0].mSizeDelta));
  EXPECT_TRUE(std::isfinite(z.mParticles[0].mColorDelta.mAlpha));
  // Without the stop, the next step would emit a replacement for the dead particle and the count
  // would stay at 1.
  z.Stop();
  z.Update(0.125f);
  EXPECT_EQ(z.mNumParticles, 0);
}

TEST_F(ParticleEmitterTest, SeededParticlesRiseFromTheFiringPoint) {
  // 8 per second at 8 steps per second: one particle per step, moving up
  // 2 pixels each step after its first.
  const std::string file = Write("e.psi", Effect(8, -1, 100, 2));
  ParticleEmitter e(file.c_str(), nullptr, 8, false);
  e.FireAt(50, 50);
  // The step is 1 / 8 = 0.125, so each call runs exactly one step. A new particle is appended
  // after the older ones have moved, so index 0 is the oldest.
  for (int i = 0; i < 5; ++i) e.Update(0.125f);
  ASSERT_EQ(e.mNumParticles, 5);
  for (int i = 0; i < 5; ++i) {
    const Kiln::Particle& p = e.mParticles[i];
    const float rise = 2.0f * (4 - i);  // the first-born has moved 4 times
    // Start points are scattered by the random sequence, hence the wide tolerance for positions.
    // The velocity has no such scatter and is checked closely.
    EXPECT_NEAR(p.mX, 50, 2.0f) << i;
    EXPECT_NEAR(p.mY, 50 - rise, 2.0f) << i;
    EXPECT_NEAR(p.mVelX, 0, 1e-5f);
    // Speed counts pixels per step, not per second. Scaled by the step it would be 2 x 0.125 =
    // 0.25.
    EXPECT_FLOAT_EQ(p.mVelY, -2);
  }
  const float firstX = e.mParticles[0].mX;

  // The same seed gives the same particles.
  Kiln::gParticleRandomSeed = 12345;
  ParticleEmitter again(file.c_str(), nullptr, 8, false);
  again.FireAt(50, 50);
  for (int i = 0; i < 5; ++i) again.Update(0.125f);
  EXPECT_EQ(again.mParticles[0].mX, firstX);
  EXPECT_EQ(again.mParticles[4].mY, e.mParticles[4].mY);
}

TEST_F(ParticleEmitterTest, GravityAddsToAVelocityAppliedWholeEachStep) {
  PsiWriter w = Effect(8, 0.2f, 100, 0);
  w.Floats(40, {8, 8});  // 8 pixels per step per second: +1 per step of 1/8 s
  const std::string file = Write("g.psi", w);
  ParticleEmitter e(file.c_str(), nullptr, 0, false);
  e.FireAt(0, 0);
  e.Update(0.125f);
  ASSERT_EQ(e.mNumParticles, 1);
  // Measured after the birth step, because the start point is scattered and only the movement from
  // there is predictable.
  const float y0 = e.mParticles[0].mY;
  e.Update(0.125f);
  e.Update(0.125f);
  e.Update(0.125f);
  EXPECT_EQ(e.mNumParticles, 1);
  // Gravity changes the velocity before the particle moves, so the three steps move it 1, 2 and 3
  // pixels. Moving first would give 0 + 1 + 2 = 3.
  EXPECT_NEAR(e.mParticles[0].mY - y0, 1 + 2 + 3, 1e-4f);
}

TEST_F(ParticleEmitterTest, FireAtOnAMovingEmitterStartsParticlesAtTheNewPoint) {
  const std::string file = Write("e.psi", Effect(24, -1, 100, 0));
  ParticleEmitter e(file.c_str(), nullptr, 0, false);
  e.FireAt(0, 0);
  e.MoveTo(100, 0);
  EXPECT_EQ(e.mPrevX, 0);  // running: the old position is kept for the path
  e.FireAt(500, 500);
  EXPECT_EQ(e.mPrevX, 500);
  e.Update(0.125f);
  ASSERT_EQ(e.mNumParticles, 3);
  // One step emits 24 x 0.125 = 3 particles. If FireAt had kept the old previous position, they
  // could be strewn along the way to (500, 500) instead of gathering there.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e.mParticles[i].mX, 500, 2.0f);
    EXPECT_NEAR(e.mParticles[i].mY, 500, 2.0f);
  }
}

TEST_F(ParticleEmitterTest, ACopyTakesOnlyTheBlock) {
  PsiWriter w = Effect(10, -1, 1, 0);
  // The records give the template values that differ from the defaults, so anything leaking into
  // the copy would be noticed.
  w.Tag(0).Append(1).Tag(1).AppendFloat(9).AppendFloat(9).Tag(3).AppendInt(3);
  for (int v : {0, 0, 5, 0, 0, 5}) w.AppendInt(v);
  const std::string file = Write("e.psi", w);
  Kiln::MemoryImage image;
  ParticleEmitter model(file.c_str(), &image, 20, true);
  // The copy takes the parameters, image pointer included, but its step comes from its own rate: 1
  // / 50 = 0.02, not the template's 0.05. It also starts stopped and at the origin.
  ParticleEmitter copy(model, 50);
  EXPECT_EQ(copy.mParams.mImage, &image);
  EXPECT_EQ(copy.mParams.mEmission, 10);
  EXPECT_FALSE(copy.mAdditive);
  EXPECT_TRUE(copy.mMask.empty());
  EXPECT_EQ(copy.mX, 0);
  EXPECT_EQ(copy.mPathMode, -1);
  EXPECT_FLOAT_EQ(copy.mStep, 0.02f);
  EXPECT_TRUE(copy.IsStopped());
}

TEST(ParticleRandomTest, LinearCongruentialSteps) {
  // From a seed of 0 the multiplier drops out and the next seed is just the increment. This test
  // has no fixture, so it sets the seed itself; the fixture's SetUp resets it for the emitter
  // tests.
  Kiln::gParticleRandomSeed = 0;
  // Seed 2531011: its top 16 bits are 38, so u = 38 x 65537 / 2^32.
  EXPECT_NEAR(Kiln::ParticleRandom(0, 100), 0.0579842f, 1e-6f);
  EXPECT_EQ(Kiln::gParticleRandomSeed, 2531011u);
  // Checks the range as half-open over a run of draws: the minimum may occur, the maximum may not.
  for (int i = 0; i < 1000; ++i) {
    const float v = Kiln::ParticleRandom(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 2);
  }
  // The inverse square root is an approximation, so about half a percent of error is accepted.
  EXPECT_NEAR(Kiln::InvSqrt(4), 0.5f, 0.002f);
  EXPECT_NEAR(Kiln::InvSqrt(0.25f), 2, 0.01f);
}

TEST(ParticleMaskTest, WindingNumberAgainstTheClosedPolygon) {
  // With no file the emitter has nothing to emit, but the mask test needs only the points assigned
  // below.
  ParticleEmitter e(nullptr, nullptr, 0, false);
  e.mMask = {{0, 0}, {10, 0}, {0, 10}};  // a right triangle
  struct Case {
    // The slanted edge is the line x + y = 10: (4, 4) sums to 8 and is inside, (6, 6) sums to 12
    // and is outside. The other outside points lie beyond a corner or one of the straight edges.
    int x, y;
    bool inside;
  } cases[] = {{1, 1, true}, {4, 4, true}, {6, 6, false}, {-1, 1, false}, {1, 11, false}, {1, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(e.IsInsideMask(c.x, c.y), c.inside) << c.x << "," << c.y;
  e.mMask.push_back({0, 10});  // the closing point changes nothing
  EXPECT_TRUE(e.IsInsideMask(1, 1));
  // Coordinate differences here reach 2^29 and more, so their products pass 2^58 and do not fit in
  // 32 bits.
  e.mMask = {{-(1 << 28), -(1 << 28)}, {1 << 28, -(1 << 28)}, {0, 1 << 28}};  // extreme points, no overflow
  EXPECT_TRUE(e.IsInsideMask(0, 0));
  EXPECT_FALSE(e.IsInsideMask(1 << 30, 1 << 30));
}

// ===== drawing =========================================================================

// The sprite's white tinted red, give or take the rotated blit's rounding.
bool Red(uint32_t pixel) { return (pixel >> 24) == 0xFF && ((pixel >> 16) & 0xFF) >= 0xF0 && (pixel & 0xFFFF) == 0; }

class ParticleDrawTest : public ParticleEmitterTest {
 protected:
  void SetUp() override {
    // The base part runs first to set the seed, which keeps the particle's position the same in
    // each run.
    ParticleEmitterTest::SetUp();
    mSprite = testsupport::MakeImage(4, 4, 0xFFFFFFFF);
    mDest = testsupport::MakeImage(64, 64, 0xFF000040);
  }
  // One motionless red particle fired at (32, 32).
  void FireOne(ParticleEmitter& e) {
    e.FireAt(32, 32);
    e.Update(0.125f);
    // The effects used here emit 8 x 0.125 = 1 particle and pass their lifetime of 0.2 on the next
    // step. The position is read back because the start point is scattered around (32, 32), and
    // the pixel checks need the real one.
    ASSERT_EQ(e.mNumParticles, 1);
    mPx = static_cast<int>(e.mParticles[0].mX);
    mPy = static_cast<int>(e.mParticles[0].mY);
  }
  // Members of a derived class are destroyed before those of its base, so the images go while
  // mHost, where they are registered, still exists.
  std::unique_ptr<Kiln::MemoryImage> mSprite, mDest;
  int mPx = 0, mPy = 0;
};

TEST_F(ParticleDrawTest, NormalParticlesAreTintedSpritesAtTheirPosition) {
  const std::string file = Write("e.psi", Effect(8, 0.2f, 100, 0));
  ParticleEmitter e(file.c_str(), mSprite.get(), 0, false);
  FireOne(e);
  Kiln::Graphics g(mDest.get());
  g.SetColor(Kiln::Color(1, 2, 3));
  e.Render(&g);
  EXPECT_TRUE(Red(testsupport::PixelAt(*mDest, mPx, mPy)));
  // At size 1 the 4 x 4 sprite reaches about 2 pixels from its centre, so 4 to the right is
  // background.
  EXPECT_EQ(testsupport::PixelAt(*mDest, mPx + 4, mPy), 0xFF000040u);
  EXPECT_EQ(testsupport::PixelAt(*mDest, 2, 2), 0xFF000040u);
  // The context is left as it was found.
  EXPECT_EQ(g.GetColor(), Kiln::Color(1, 2, 3));
  EXPECT_FALSE(g.GetColorizeImages());
  EXPECT_EQ(g.GetDrawMode(), Kiln::DRAWMODE_NORMAL);

  // The draw offset moves every particle.
  e.mDrawOffsetX = -20;
  e.Render(&g);
  EXPECT_TRUE(Red(testsupport::PixelAt(*mDest, mPx - 20, mPy)));
}

TEST_F(ParticleDrawTest, AdditiveParticlesAreStretchedToTheirSizeInSoftware) {
  PsiWriter w = Effect(8, 0.2f, 100, 0);
  // Overwrites the size of 1 that Effect set; writing an offset again just replaces its bytes.
  w.Floats(64, {2, 2, 0});  // twice the sprite: 8 x 8 around the particle
  const std::string file = Write("e.psi", w);
  ParticleEmitter e(file.c_str(), mSprite.get(), 0, false);
  e.mAdditive = true;
  FireOne(e);
  Kiln::Graphics g(mDest.get());
  e.Render(&g);
  // The memory image's stretch neither tints nor adds: only the area is checked.
  EXPECT_NE(testsupport::PixelAt(*mDest, mPx, mPy), 0xFF000040u);
  // An 8 x 8 area reaches 4 pixels from the centre, so offsets of 3 and -4 are covered and 6 is
  // not. Unstretched, the sprite would miss these outer points.
  EXPECT_NE(testsupport::PixelAt(*mDest, mPx + 3, mPy - 3), 0xFF000040u);
  EXPECT_NE(testsupport::PixelAt(*mDest, mPx - 4, mPy + 3), 0xFF000040u);
  EXPECT_EQ(testsupport::PixelAt(*mDest, mPx + 6, mPy), 0xFF000040u);
  EXPECT_EQ(testsupport::PixelAt(*mDest, mPx, mPy - 6), 0xFF000040u);
  EXPECT_EQ(g.GetDrawMode(), Kiln::DRAWMODE_NORMAL);
}

TEST_F(ParticleDrawTest, AMaskOfThreePointsHidesParticlesOutsideIt) {
  const std::string file = Write("e.psi", Effect(8, 0.2f, 100, 0));
  ParticleEmitter e(file.c_str(), mSprite.get(), 0, false);
  FireOne(e);
  Kiln::Graphics g(mDest.get());
  e.mMask = {{0, 0}, {64, 0}};  // two points limit nothing
  e.Render(&g);
  EXPECT_TRUE(Red(testsupport::PixelAt(*mDest, mPx, mPy)));

  auto clean = testsupport::MakeImage(64, 64, 0xFF000040);
  Kiln::Graphics g2(clean.get());
  // The particle near (32, 32) has x + y of about 64, far beyond this triangle's edge at 10.
  // Nothing is drawn, so the same image can serve for the next mask.
  e.mMask = {{0, 0}, {10, 0}, {0, 10}};  // far from the particle
  e.Render(&g2);
  EXPECT_EQ(testsupport::PixelAt(*clean, mPx, mPy), 0xFF000040u);
  // Render closes the polygon for the test and then restores it. A point left behind would make
  // the mask grow with every frame.
  EXPECT_EQ(e.mMask.size(), 3u);           // the closing point is taken away again
  // The edge is now x + y = 128, which leaves the particle well inside.
  e.mMask = {{0, 0}, {128, 0}, {0, 128}};  // around it
  e.Render(&g2);
  EXPECT_TRUE(Red(testsupport::PixelAt(*clean, mPx, mPy)));
}

TEST_F(ParticleDrawTest, ParticlesShowTheirImagesPixelsAsTheyAreWhenDrawn) {
  const std::string file = Write("e.psi", Effect(8, 0.2f, 100, 0));
  ParticleEmitter e(file.c_str(), mSprite.get(), 0, false);
  FireOne(e);
  mDest->SetImageMode(false, false);  // opaque, as the display's draw image is
  Kiln::Graphics g(mDest.get());
  e.Render(&g);
  ASSERT_TRUE(Red(testsupport::PixelAt(*mDest, mPx, mPy)));
  // Cyan has no red: under the red tint it turns black.
  uint32_t* bits = mSprite->GetBits();
  std::fill(bits, bits + 16, 0xFF00FFFFu);
  // Writing through the pointer does not tell the image that its pixels changed. This call drops
  // the data derived from the old white pixels, which the first draw may have cached.
  mSprite->BitsChanged();
  e.Render(&g);
  // Cyan (0, 255, 255) times the red tint (255, 0, 0) is 0 in every channel. The result is opaque,
  // so it replaces the red of the first draw; a stale sprite would leave the pixel red.
  EXPECT_EQ(testsupport::PixelAt(*mDest, mPx, mPy), 0xFF000000u);
}

}  // namespace

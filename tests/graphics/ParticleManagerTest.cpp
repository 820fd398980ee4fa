// The particle manager: its limit of 200 emitters, spawning fired copies, and
// deleting emitters that have finished or are killed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/Graphics.h"
#include "graphics/ParticleManager.h"
#include "support/FakeImageHost.h"
#include "support/FakePlatformFixture.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

using Kiln::ParticleEmitter;
using Kiln::ParticleManager;

class ParticleManagerTest : public testsupport::FakePlatformFixture {
 protected:
  // A template: 8 particles per second, each living life seconds, opaque red,
  // size 1; lifetime -1 for an endless emitter.
  std::unique_ptr<ParticleEmitter> Template(float lifetime, Kiln::Image* image = nullptr, float life = 0.3f) {
    std::string block(ParticleEmitter::kParamsSize, '\0');
    auto put = [&](int offset, float v) { std::memcpy(&block[offset], &v, 4); };
    const int32_t emission = 8;
    std::memcpy(&block[4], &emission, 4);  // the test machines are little-endian like the file
    put(8, lifetime);
    put(12, life);
    put(16, life);
    put(64, 1);
    put(68, 1);
    put(88, 1);
    put(100, 1);
    put(104, 1);
    put(116, 1);
    mDir.Write("t.psi", block);
    return std::make_unique<ParticleEmitter>(mDir.File("t.psi").c_str(), image, 0.0f, false);
  }

  testsupport::TempDir mDir;
  testsupport::FakeImageHost mHost;
};

TEST_F(ParticleManagerTest, At200EmittersASpawnIsRefusedAndChangesNothing) {
  auto model = Template(-1);
  ParticleManager manager(8);
  manager.mDrawOffsetX = 3;
  manager.mDrawOffsetY = -4;
  for (int i = 0; i < ParticleManager::kMaxEmitters; ++i) ASSERT_NE(manager.SpawnEmitter(*model, i, 0), nullptr);
  EXPECT_EQ(manager.SpawnEmitter(*model, 1, 1), nullptr);
  EXPECT_EQ(manager.mNumEmitters, ParticleManager::kMaxEmitters);

  // Each spawned emitter is a fired copy at its point, with the manager's offset.
  ParticleEmitter* e = manager.mEmitters[7];
  EXPECT_FALSE(e->IsStopped());
  EXPECT_EQ(e->mX, 7);
  EXPECT_EQ(e->mPrevX, 7);
  EXPECT_EQ(e->mDrawOffsetX, 3);
  EXPECT_EQ(e->mDrawOffsetY, -4);
  EXPECT_FLOAT_EQ(e->mStep, 0.125f);
  // The manager's destructor deletes all 200 (the leak checker of the
  // sanitiser build would report any left).
}

TEST_F(ParticleManagerTest, EndlessEmittersStayUntilKilled) {
  auto model = Template(-1);
  ParticleManager manager(8);
  ParticleEmitter* a = manager.SpawnEmitter(*model, 0, 0);
  ParticleEmitter* b = manager.SpawnEmitter(*model, 0, 0);
  ParticleEmitter* c = manager.SpawnEmitter(*model, 0, 0);
  for (int i = 0; i < 40; ++i) manager.Update(0.125f);
  EXPECT_EQ(manager.mNumEmitters, 3);

  ParticleEmitter stranger(*model, 8);
  manager.KillEmitter(&stranger);
  manager.KillEmitter(nullptr);
  EXPECT_EQ(manager.mNumEmitters, 3);

  manager.KillEmitter(a);  // the last takes its slot
  ASSERT_EQ(manager.mNumEmitters, 2);
  EXPECT_EQ(manager.mEmitters[0], c);
  EXPECT_EQ(manager.mEmitters[1], b);
  EXPECT_EQ(manager.mEmitters[2], nullptr);

  manager.KillAll();
  EXPECT_EQ(manager.mNumEmitters, 0);
  EXPECT_NE(manager.SpawnEmitter(*model, 0, 0), nullptr);  // still usable
}

TEST_F(ParticleManagerTest, AFinishedEmitterGoesOnTheUpdateAfterItsLastParticleDied) {
  auto shortLived = Template(0.2f);  // emits one particle in its first step
  auto endless = Template(-1, nullptr, 100);
  ParticleManager manager(8);
  ParticleEmitter* finite = manager.SpawnEmitter(*shortLived, 0, 0);
  ParticleEmitter* middle = manager.SpawnEmitter(*endless, 0, 0);
  ParticleEmitter* last = manager.SpawnEmitter(*endless, 0, 0);
  manager.Update(0.125f);
  EXPECT_EQ(finite->mNumParticles, 1);
  manager.Update(0.125f);  // stops; its particle lives on
  EXPECT_TRUE(finite->IsStopped());
  manager.Update(0.125f);
  EXPECT_EQ(manager.mNumEmitters, 3);
  const int lastParticles = last->mNumParticles;
  manager.Update(0.125f);  // the particle dies at 0.375 s: the emitter goes
  ASSERT_EQ(manager.mNumEmitters, 2);
  EXPECT_EQ(manager.mEmitters[0], last);
  EXPECT_EQ(manager.mEmitters[1], middle);
  // The emitter moved into the freed slot was still updated in the same pass.
  EXPECT_NE(last->mNumParticles, lastParticles);
}

TEST_F(ParticleManagerTest, RenderDrawsEveryEmitter) {
  auto sprite = testsupport::MakeImage(4, 4, 0xFFFFFFFF);
  auto model = Template(-1, sprite.get());
  auto dest = testsupport::MakeImage(64, 64, 0xFF000000);
  ParticleManager manager(8);
  manager.SpawnEmitter(*model, 10, 10)->mAdditive = true;
  manager.SpawnEmitter(*model, 50, 50);
  manager.Update(0.125f);
  Kiln::Graphics g(dest.get());
  manager.Render(&g);
  for (int i = 0; i < 2; ++i) {
    const Kiln::Particle& p = manager.mEmitters[i]->mParticles[0];
    EXPECT_NE(testsupport::PixelAt(*dest, static_cast<int>(p.mX), static_cast<int>(p.mY)), 0xFF000000u) << i;
  }
  EXPECT_EQ(testsupport::PixelAt(*dest, 30, 30), 0xFF000000u);
}

}  // namespace

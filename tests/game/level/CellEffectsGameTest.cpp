// The field's own effects on the generated data. A lightning product, a bonus
// coin and a bomb each carry an effect read from its own file (no template of
// the particle layer), and a bomb's explosion throws sparks into the layer.
// Every one of them must load and show particles: a missing one shows nothing
// and says nothing.
#include <gtest/gtest.h>

#include <set>

#include "game/data/PlayerProfile.h"
#include "game/level/LevelState.h"
#include "game/program/GameApp.h"
#include "graphics/ParticleEmitter.h"
#include "support/TestPlayer.h"

namespace {

using Kiln::FieldCell;
using Kiln::ParticleFileResult;

class CellEffectsGameTest : public testsupport::TestPlayer {
 protected:
  // The whole level: these tests run the level's own steps.
  Kiln::LevelState& Level() { return *App().Level(); }
};

void ExpectShowing(const FieldCell& cell, const char* what) {
  ASSERT_NE(cell.mEffect, nullptr) << what;
  EXPECT_EQ(cell.mEffect->mLoadResult, ParticleFileResult::kOk) << what;
  EXPECT_TRUE(cell.mEffect->mAdditive) << what;
  EXPECT_GT(cell.mEffect->mNumParticles, 0) << what;
}

TEST_F(CellEffectsGameTest, SpecialCellsShowTheirOwnEffectsAndABombSparks) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  ASSERT_TRUE(StartPreparedGame("Ann", 3));
  App().CurrentPlayer()->mHintsDisabled = true;  // no hint window stops the level
  ASSERT_TRUE(EnterLevelFromMap());
  Kiln::LevelState& level = Level();
  ASSERT_TRUE(RunUntil([&] { return FieldReady(); }));

  FieldCell& coin = *level.CellAt(1, 1);
  FieldCell& bomb = *level.CellAt(5, 4);
  FieldCell& lightning = *level.CellAt(3, 6);
  coin.TurnIntoBonusCoin();
  bomb.TurnIntoBomb();
  level.mLightWeight = 1000;  // the next new product surely carries lightning
  lightning.TryElectrify();
  ASSERT_TRUE(lightning.mElectrified);
  ASSERT_TRUE(RunUpdates(30));
  ExpectShowing(coin, "bonus coin");
  ExpectShowing(bomb, "bomb");
  ExpectShowing(lightning, "lightning");
  SaveFrame("level/cell-effects");

  const int before = level.mEffects.mNumEmitters;
  level.ExplodeBomb(bomb);
  // One burst at the bomb, then one at each of the cells it clears (itself among them).
  ASSERT_GT(level.mEffects.mNumEmitters, before + 2);
  // The explosion's own emitters, followed by address: the layer drops finished
  // emitters and moves the rest, and the field's runs may add others meanwhile.
  const std::set<const Kiln::ParticleEmitter*> sparks(level.mEffects.mEmitters + before,
                                                      level.mEffects.mEmitters + level.mEffects.mNumEmitters);
  ASSERT_TRUE(RunUpdates(10));
  int sparking = 0;
  for (int i = 0; i < level.mEffects.mNumEmitters; ++i) {
    const Kiln::ParticleEmitter* emitter = level.mEffects.mEmitters[i];
    sparking += sparks.count(emitter) != 0 && emitter->mNumParticles > 0;
  }
  EXPECT_GT(sparking, 2);
  SaveFrame("level/bomb-sparks");
}

}  // namespace

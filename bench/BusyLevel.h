/*
 * Builds a LevelState with its field, guests, emitters and texts in place, so that a benchmark can
 * draw it or step it. The host lends it a player profile, and the pictures are reached by raw
 * pointers from global bindings, the level, the tables and the emitters. The constructor ends with
 * 200 ticks; after that a caller steps the level with Tick or draws it directly. Because the
 * bindings are global, two of these levels alive at once would share them, and the first to go
 * would clear them for both.
 */
#pragma once
// A busy normal level for the benchmarks: a full field of ten columns with lit
// burners, four occupied tables, floating texts and a particle layer with
// running effects. Pictures are flat stand-ins of the game's sizes.
#include <memory>
#include <vector>

#include "base/Random.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelState.h"
#include "game/level/dining/Person.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"
#include "support/QuietLevelHost.h"

namespace benchlevel {

class BenchHost : public testsupport::QuietLevelHost {
 public:
  // The inherited pointer leads into this same object, so the host must stay where it was built.
  BenchHost() { mCurrentPlayer = &mPlayer; }
  int ProfileLevel() const override { return mPlayer.mLevel; }
  Kiln::PlayerProfile mPlayer;
};

// A picture with an opaque middle and a translucent rim, as the game's art.
inline std::unique_ptr<Kiln::MemoryImage> Picture(int w, int h, uint32_t rgb) {
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The rim is two pixels wide: a 45 x 45 picture keeps a 41 x 41 opaque middle. The colour is
      // ORed in, so its top byte must be zero.
      const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      pixels[static_cast<size_t>(y) * w + x] = (rim ? 0x80000000u : 0xFF000000u) | rgb;
    }
  }
  auto image = std::make_unique<Kiln::MemoryImage>();
  image->SetBits(pixels.data(), w, h, true);
  return image;
}

struct BusyLevel {
  BusyLevel() {
    // A fixed seed makes the random sequence the same from here on each time a level is built.
    Kiln::SeedRandom(5);
    host.mPlayer.mLevel = 12;
    Bind(Kiln::IMAGE_BURNER_OFF, 49, 49, 0x303030);
    Bind(Kiln::IMAGE_BURNER_ON, 49, 49, 0xF08000);
    Bind(Kiln::IMAGE_BURNER_ONON, 49, 49, 0x00F000);
    Bind(Kiln::IMAGE_COIN_SMALL, 24, 24, 0xE0C000);
    Bind(Kiln::IMAGE_CALENDAR, 158, 100, 0xF0E0C0);
    Bind(Kiln::IMAGE_COFE_MAC, 90, 110, 0x603020);
    Bind(Kiln::IMAGE_COFE_PR, 40, 50, 0x402010);
    Bind(Kiln::IMAGE_AKKUM, 90, 85, 0x2060A0);
    Bind(Kiln::IMAGE_AKKUM_PROGRES, 70, 10, 0x40F040);
    Bind(Kiln::IMAGE_TABLE_NUMBER_BIG, 30, 24, 0xF0F0F0);
    Bind(Kiln::IMAGE_CLOSED, 120, 90, 0xA00000);
    // One strip of 12 cells, each 90 pixels wide; the translucent rim runs round the whole strip,
    // not round each cell.
    clock = Picture(12 * 90, 90, 0xC0C0C0);
    clock->mNumCols = 12;
    Kiln::IMAGE_CLOCK = clock.get();
    background = Picture(800, 600, 0x506070);
    level.SetUpBackgroundImage(background.get());
    for (uint32_t rgb : {0xE0E0E0u, 0xA00000u, 0x00A000u, 0x0000A0u, 0xA0A000u}) {
      level.mProductImages.push_back(Picture(45, 45, rgb).release());
    }
    level.mEnableLevels = {1, 2, 3, 4};
    level.SetUpCoffeeCapacity(20);
    level.SetUpCoffeeLevel(12);
    level.mBatteryX = 661;
    level.mBatteryY = 511;
    level.SetUpBatteryCapacity(10);
    level.SetUpBatteryCharge(6);
    level.SetUpTimeLeft(1000);
    level.SetUpTimeTotal(1000);
    level.mBreakPlate = 0;
    level.mLightWeight = 0;

    level.SetUpColumns(10);
    level.SetUpFieldX(280);
    level.BuildField();
    for (int c = 0; c < 10; ++c) {
      for (int r = 0; r < 8; ++r) {
        // The next column adds 1 and the next row adds 2, modulo 5, so equal products in one line
        // lie 5 cells apart: row 0 goes 0 1 2 3 4 0, column 0 goes 0 2 4 1 3 0. A swap of
        // neighbours makes a run only where two equal ones already lie at most 2 apart in a line.
        level.CellAt(c, r)->mProduct = (c + 2 * r) % 5;  // no run, no move
        level.SetUpBurner(c, r, (c + r) % 3 == 0 ? 1 : 0);
      }
    }
    level.UpdateCells();
    level.SetUpRunSearchDue(false);
    level.SetUpTick(level.mIntroEndTick + 500);
    level.SetUpWaitFirstPerson(1000000);  // the room stays as it is

    tablePicture = Picture(110, 70, 0x8B5A2B);
    chairPicture = Picture(40, 60, 0x6B4A2B);
    for (int t = 0; t < 4; ++t) {
      auto table = std::make_unique<Kiln::GroupChair>();
      table->mImage = tablePicture.get();
      table->mX = table->mSlotX = 110;
      table->mY = table->mSlotY = 140 + 110 * t;
      table->mNumber = t + 1;
      table->mShowHearts = true;
      table->mHalfHearts = 7;
      for (int s = 0; s < 2; ++s) {
        auto chair = std::make_unique<Kiln::Chair>();
        chair->mImage = chairPicture.get();
        chair->mDx = s == 0 ? -60 : 60;
        chair->mX = table->mX + static_cast<float>(chair->mDx);
        chair->mY = table->mY;
        // The level takes the person over, and the chair keeps only the address of the one
        // returned.
        chair->mPerson = &level.SetUpAddCustomer(std::make_unique<Kiln::Person>(&level, 0));
        chair->mFree = false;
        table->mChairs.push_back(std::move(chair));
      }
      level.SetUpAddTable(std::move(table));
    }

    spark = Picture(8, 8, 0xFFFFA0);
    // Without a file the block stays empty; it is filled here.
    sparkTemplate = std::make_unique<Kiln::ParticleEmitter>(nullptr, spark.get(), 20.0f, false);
    Kiln::ParticleEmitterParams& p = sparkTemplate->mParams;
    p.mImage = spark.get();
    p.mEmission = 40;
    p.mLifetime = -1;
    p.mParticleLifeMin = 0.5f;
    p.mParticleLifeMax = 1.0f;
    p.mSpread = 6.28f;
    p.mSpeedMin = 1;
    p.mSpeedMax = 3;
    p.mSizeStart = p.mSizeEnd = 1;
    p.mColorStart = p.mColorEnd = Kiln::ColorF{1, 1, 1, 1};
    for (int i = 0; i < 20; ++i) {
      // A null result is passed over, so fewer than 20 emitters may run.
      if (Kiln::ParticleEmitter* e = level.mEffects.SpawnEmitter(*sparkTemplate, 300.0f + 20 * i, 200.0f)) {
        e->Fire();
        e->mAdditive = true;
      }
    }
    for (int i = 0; i < 10; ++i) {
      level.AddRisingText("+1", nullptr, 300 + 30 * i, 300, 1000000);
    }
    // Let the effects reach their steady state.
    for (int i = 0; i < 200; ++i) Tick();
  }
  // The pictures are destroyed right after this body, and the global bindings would then dangle. A
  // picture newly bound in the constructor needs an entry in this list too.
  ~BusyLevel() {
    for (Kiln::Image** binding :
         {&Kiln::IMAGE_BURNER_OFF, &Kiln::IMAGE_BURNER_ON, &Kiln::IMAGE_BURNER_ONON, &Kiln::IMAGE_COIN_SMALL,
          &Kiln::IMAGE_CALENDAR, &Kiln::IMAGE_COFE_MAC, &Kiln::IMAGE_COFE_PR, &Kiln::IMAGE_AKKUM,
          &Kiln::IMAGE_AKKUM_PROGRES, &Kiln::IMAGE_TABLE_NUMBER_BIG, &Kiln::IMAGE_CLOSED, &Kiln::IMAGE_CLOCK}) {
      *binding = nullptr;
    }
  }
  // The list may grow and move its unique_ptrs, but the pictures stay where they are, so the
  // bindings set earlier remain valid.
  void Bind(Kiln::Image*& binding, int w, int h, uint32_t rgb) {
    pictures.push_back(Picture(w, h, rgb));
    binding = pictures.back().get();
  }
  // Time left and idle ticks are put back after every update, so they do not build up however many
  // iterations run.
  void Tick() {
    ++host.mUpdateCount;
    level.Update();
    level.SetUpTimeLeft(1000);  // the level never ends while measured
    level.SetUpIdleTicks(0);
  }

  // Members are built in this order: the level takes the host and the catalogues, so both must
  // come before it.
  BenchHost host;
  Kiln::RunCatalogues catalogues;
  Kiln::LevelState level{&host, catalogues};
  std::vector<std::unique_ptr<Kiln::MemoryImage>> pictures;
  std::unique_ptr<Kiln::MemoryImage> clock, background, tablePicture, chairPicture, spark;
  std::unique_ptr<Kiln::ParticleEmitter> sparkTemplate;
};

}  // namespace benchlevel

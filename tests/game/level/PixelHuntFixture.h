#pragma once
// A pixel hunt over a small scene, with a host that makes pictures of invented
// sizes by name and records what the hunt asks of the level.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/Random.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsFixture.h"
#include "game/data/PlayerProfile.h"
#include "game/level/hunt/PixelHunt.h"
#include "graphics/MemoryImage.h"
#include "support/FakePlatformFixture.h"
#include "support/TempDir.h"

namespace gametest {

// It stands for both the application and the level around the hunt.
class HuntHost : public Kiln::PixelHuntHost, public Kiln::PixelHuntLevel {
 public:
  struct Picture {
    int mWidth, mHeight;
    uint32_t mPixel;  // every pixel
  };
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    auto found = mPictures.find(fileName);
    if (found == mPictures.end()) return nullptr;
    auto* image = new Kiln::MemoryImage();
    image->Create(found->second.mWidth, found->second.mHeight);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < found->second.mWidth * found->second.mHeight; ++i) bits[i] = found->second.mPixel;
    return image;
  }
  Kiln::Comics* Scene() override { return &mScene; }
  Kiln::ComicsHost* SceneHost() override { return &mSceneHost; }
  void PlaySample(int soundId) override { mSounds.push_back(soundId); }
  Kiln::PlayerProfile* CurrentPlayer() override { return &mPlayer; }
  void LaunchCoin(int x, int y, int, int) override { mCoins.push_back({x, y}); }
  // The level books the coin and the dollar it adds to the player's money.
  void AddBonusCoin() override {
    ++mBonusCoins;
    ++mPlayer.mMoney;
  }
  void AddServed() override { ++mServed; }
  void SetCursor(int cursor) override { mCursor = cursor; }
  Kiln::ParticleEmitter* SpawnEffect(const std::string& name, float x, float y) override {
    mEffects.push_back({name, x, y});
    return nullptr;
  }
  bool HasEffect(const std::string&) override { return false; }
  void RenderEffects(Kiln::Graphics*) override { ++mEffectRenders; }
  // The hunt's lesson holds its clicks for a player who has hints on.
  bool LessonPending() override { return mPlayer.mHintShown[25] != 1 && !mPlayer.mHintsDisabled; }
  bool HintShown() override { return false; }
  bool CheckHintDone(int, int, int) override { return true; }
  int TimeLeft() override { return mTimeLeft; }
  void DrawWrappedText(Kiln::Graphics*, int, int, int, int, const std::string& text, int, int) override {
    mWrappedTexts.push_back(text);
  }

  Kiln::ComicsImage* AddSceneImage(const std::string& name) {
    auto* image = new Kiln::ComicsImage(&mScene);
    image->mName = name;
    mScene.mImages.push_back(image);
    return image;
  }

  struct Effect {
    std::string mName;
    float mX, mY;
  };

  std::map<std::string, Picture> mPictures;
  comicstest::RecordingHost mSceneHost;
  Kiln::Comics mScene{&mSceneHost};
  Kiln::PlayerProfile mPlayer;
  std::vector<int> mSounds;
  std::vector<std::pair<int, int>> mCoins;
  int mBonusCoins = 0;
  int mServed = 0;
  int mCursor = -1;
  std::vector<Effect> mEffects;
  int mEffectRenders = 0;
  int mTimeLeft = 0;
  std::vector<std::string> mWrappedTexts;
};

class PixelHuntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kiln::SeedRandom(77);
    mHost.mPictures["cup.png"] = {20, 10, 0xFF102030};
    mHost.mPictures["pan.png"] = {30, 30, 0xFF405060};
    mHost.mPictures["cook.png"] = {40, 60, 0xFF00FF00};
    mHost.mPlayer.mHintShown[25] = 1;
  }
  std::unique_ptr<Kiln::PixelHunt> Load(const std::string& persons, const std::string& groups) {
    mDir.Write("persons.xml", persons);
    mDir.Write("groups.xml", groups);
    auto hunt = std::make_unique<Kiln::PixelHunt>(&mHost, &mHost);
    hunt->Load(mDir.File("persons.xml"));
    hunt->LoadGroups(mDir.File("groups.xml"));
    return hunt;
  }

  // The level files are read through the platform's file system.
  testsupport::CurrentFakePlatform mPlatform;
  testsupport::TempDir mDir;
  HuntHost mHost;
};

}  // namespace gametest

#pragma once
// A level state whose host plays the application's part in a level's life: the
// player's profile, numbered texts and the music calls; the fixture plays the
// board's: the screens it hands in (the board is being entered) and the result
// windows it opens from the outbox (recorded, and modal as in the game: the
// tick driver stops once one is open).
#include <string>
#include <vector>

#include "FieldFixture.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/ScreenHost.h"
#include "graphics/MemoryImage.h"

namespace gametest {

class LevelLifeHost : public RecordingLevelHost {
 public:
  Kiln::PlayerProfile* Player() override { return &mPlayer; }
  const Kiln::PlayerProfile* Player() const override { return &mPlayer; }
  int ProfileLevel() const override { return mPlayer.mLevel; }
  std::string LevelText(int number) const override { return "T" + std::to_string(number); }
  void StopAllMusic() override { ++mMusicStops; }
  void SetCursor(int cursor) override { mCursor = cursor; }
  void PlayLevelMusic(const std::string& composition) override { mCompositions.push_back(composition); }
  std::unique_ptr<Kiln::MemoryImage> LoadLevelPicture(const std::string& fileName) override {
    mPictureNames.push_back(fileName);
    auto image = std::make_unique<Kiln::MemoryImage>();
    image->Create(8, 8);
    return image;
  }

  Kiln::PlayerProfile mPlayer;
  std::vector<int> mDialogs;  // the windows the board opened, by dialog id
  int mMusicStops = 0;
  int mCursor = -1;
  std::vector<std::string> mCompositions;
  std::vector<std::string> mPictureNames;
};

class LevelLifeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < kSounds.size(); ++i) *kSounds[i] = static_cast<int>(i) + 1;
    Kiln::SeedRandom(77);
    mHost.mPlayer.mLevel = 5;
    mLevel.mScreens.mTransitionTarget = Kiln::ScreenTarget::kBoard;
  }
  void TearDown() override {
    for (int* sound : kSounds) *sound = 0;
  }

  // One update as the board runs it: the application's count, then the level;
  // nothing runs while a result window is open.
  void Tick(int count = 1) {
    for (int i = 0; i < count && mHost.mDialogs.empty(); ++i) {
      ++mHost.mUpdateCount;
      mLevel.Update();
      TakeOutbox();
    }
  }

  // The windows the board opens for what the level left in its outbox.
  void TakeOutbox() {
    for (Kiln::LevelEvent event : mLevel.mOutbox) {
      if (event == Kiln::LevelEvent::kWon) mHost.mDialogs.push_back(Kiln::DIALOG_LEVEL_COMPLETE);
      if (event == Kiln::LevelEvent::kFailed) mHost.mDialogs.push_back(Kiln::DIALOG_LEVEL_FAILED);
      if (event == Kiln::LevelEvent::kMiniGameIntro) mHost.mDialogs.push_back(Kiln::DIALOG_MINI_GAME);
    }
    mLevel.mOutbox.clear();
  }

  // A quiet field of 8 columns with every burner cold, past the intro.
  void LayOutPlayingField() {
    mLevel.SetUpColumns(8);
    mLevel.BuildField();
    for (int c = 0; c < 8; ++c) {
      for (int r = 0; r < mLevel.mRows; ++r) mLevel.CellAt(c, r)->mProduct = (c + 2 * r) % 5;
    }
    mLevel.UpdateCells();
    mLevel.SetUpRunSearchDue(false);
    mLevel.SetUpTick(mLevel.mIntroEndTick);
  }

  int Count(int sound) const { return mHost.Count(sound); }

  static inline const std::vector<int*> kSounds = {
      &Kiln::SOUND_TIME_IS_UP,     &Kiln::SOUND_GET_MONEY,  &Kiln::SOUND_LEVEL_COMPLETE, &Kiln::SOUND_LEVEL_FAILED,
      &Kiln::SOUND_GET_BONUS_COIN, &Kiln::SOUND_SKIP_READY, &Kiln::SOUND_PERSON_LEAVE,   &Kiln::SOUND_TAKE_LM,
      &Kiln::SOUND_EXPERT_GOAL,    &Kiln::SOUND_MAIN_GOAL,  &Kiln::SOUND_MOVE,           &Kiln::SOUND_MATCH};

  LevelLifeHost mHost;
  Kiln::RunCatalogues mCatalogues;
  Kiln::LevelState mLevel{&mHost, mCatalogues};
};

}  // namespace gametest

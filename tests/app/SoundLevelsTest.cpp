// The volumes and mutes on their own: mutes nest, automatic ones are told
// apart from the player's, and the replay's sound toggle brings back what it
// silenced.
#include <gtest/gtest.h>

#include "app/SoundLevels.h"

namespace {

TEST(SoundLevelsTest, MutesNestKeepTheVolumesAndOnlyThePlayersOwnIsKept) {
  Kiln::SoundLevels levels;
  levels.SetMusic(0.6);
  levels.Mute(false);  // the player's
  levels.Mute(true);   // focus loss
  EXPECT_TRUE(levels.Muted());
  EXPECT_EQ(levels.HeardMusic(), 0.0);
  EXPECT_EQ(levels.Music(), 0.6);
  EXPECT_TRUE(levels.PlayerMuted());

  // Regaining the focus leaves the player's mute in force.
  EXPECT_TRUE(levels.Unmute(true));
  EXPECT_TRUE(levels.Muted());
  EXPECT_EQ(levels.AutoMuteCount(), 0);

  EXPECT_TRUE(levels.Unmute(false));
  EXPECT_EQ(levels.HeardMusic(), 0.6);
  // One more is ignored: a later Mute must still mute.
  EXPECT_FALSE(levels.Unmute(true));
  EXPECT_EQ(levels.MuteCount(), 0);
  levels.Mute(true);
  EXPECT_TRUE(levels.Muted());
  EXPECT_FALSE(levels.PlayerMuted());
}

TEST(SoundLevelsTest, AnAutomaticUnmuteNeverTakesAwayMoreAutomaticMutesThanThereAre) {
  Kiln::SoundLevels levels;
  levels.RestorePlayerMutes(-4);  // an edited settings file
  EXPECT_FALSE(levels.Muted());
  levels.RestorePlayerMutes(1);
  EXPECT_TRUE(levels.Unmute(true));
  EXPECT_EQ(levels.AutoMuteCount(), 0);
  EXPECT_FALSE(levels.Muted());
}

TEST(SoundLevelsTest, TheToggleSilencesWhatPlaysAndBringsBackWhatItSilenced) {
  Kiln::SoundLevels levels;
  levels.SetMusic(0.7);
  levels.SetSfx(0.0);  // silent already: the toggle brings back the remembered level
  levels.RememberVolumes();
  levels.SetSfx(0.0);
  levels.ToggleSilence();
  EXPECT_EQ(levels.Music(), 0.0);
  EXPECT_EQ(levels.Sfx(), 0.0);
  levels.ToggleSilence();
  EXPECT_EQ(levels.Music(), 0.7);
  EXPECT_EQ(levels.Sfx(), 0.0);
}

TEST(SoundLevelsTest, TheFastForwardMuteIsTakenAndGivenBackOnce) {
  Kiln::SoundLevels levels;
  EXPECT_TRUE(levels.SetFastForwardMuted(true));
  EXPECT_FALSE(levels.SetFastForwardMuted(true));
  EXPECT_TRUE(levels.SetFastForwardMuted(false));
  EXPECT_FALSE(levels.SetFastForwardMuted(false));
}

}  // namespace

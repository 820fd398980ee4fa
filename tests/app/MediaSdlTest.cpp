// Sound on the real SDL backend (dummy audio driver): the bundle opens the audio
// device, the application plays effects and music through it and shuts down cleanly.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "app/KilnAppBase.h"
#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "support/SoundFixtures.h"
#include "support/TempDir.h"

namespace {

// Drives a KilnAppBase subclass on the platform that CreateLinux builds. Effects and music are
// started between Init and Start; Start returns once the subclass, at 30 updates, has called
// Shutdown from inside an update. The application sits in an inner scope, so it is destroyed
// before the current platform is cleared and the bundle is freed.
class StoppingApp : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;
  void DoUpdate() override {
    Kiln::KilnAppBase::DoUpdate();
    if (mUpdateCount >= 30) Shutdown();
  }
};

TEST(MediaSdlTest, EffectsAndMusicPlayThroughTheRealDevice) {
  // SDL reads these variables when it chooses its drivers, so they are set before the bundle is
  // created.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testsupport::TempDir dir;
  const testsupport::Bytes wav = testsupport::Wav(1, 44100, 16, testsupport::SinePcm16(44100, 1, 44100, 441.0));
  dir.Write("tone.wav", std::string(wav.begin(), wav.end()));

  std::string problem;
  auto bundle = platform::CreateLinux("v. 1.0.8", &problem);
  ASSERT_NE(bundle->sound, nullptr) << problem;
  platform::SetCurrent(bundle.get());
  {
    StoppingApp app(*bundle);
    app.mCommandLineParsed = true;
    app.mCursorThreadEnabled = false;
    app.mProductName = "MediaSdlTest" + std::to_string(getpid());
    app.Init();
    ASSERT_NE(app.mSoundManager, nullptr);
    EXPECT_TRUE(app.mSoundManager->Initialized());
    // LoadSound takes the name without its extension, while LoadMusic below takes the full name of
    // the same file.
    ASSERT_TRUE(app.mSoundManager->LoadSound(0, dir.File("tone")));
    std::shared_ptr<Kiln::SoundInstance> instance = app.mSoundManager->GetSoundInstance(0);
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->Play(false, false));
    EXPECT_TRUE(instance->IsPlaying());
    app.PlaySample(0);
    app.PlayDebugClick();
    ASSERT_TRUE(app.mMusicInterface->LoadMusic(1, dir.File("tone.wav")));
    app.mMusicInterface->PlayMusic(1, 0, false);
    EXPECT_TRUE(app.mMusicInterface->IsPlaying(1));

    app.Start();
    EXPECT_GE(app.mUpdateCount, 30);
    EXPECT_FALSE(app.mMusicInterface->IsPlaying(1));  // shutdown stops the music
  }
  platform::SetCurrent(nullptr);
}

}  // namespace

// The SDL backend, on SDL's dummy audio driver: it opens, takes buffers and music
// from any thread while its callback runs, and closes cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/Music.h"
#include "platform/Sound.h"
#include "support/SoundFixtures.h"

using namespace platform;

TEST(SdlSoundDeviceTest, OpensPlaysAndClosesOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = CreateSdlSoundDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->SetCooperation(true), kOk);
  EXPECT_EQ(device->SetOutputFormat(PcmFormat{2, 44100, 16}), kOk);

  std::unique_ptr<SoundBuffer> buffer;
  ASSERT_EQ(device->CreateBuffer(PcmFormat{1, 22050, 16}, 44100, &buffer), kOk);
  ASSERT_EQ(buffer->Play(true), kOk);
  EXPECT_TRUE(buffer->IsPlaying());

  // Buffers are made on the loading thread while the main thread plays others.
  std::thread loader([&] {
    for (int i = 0; i < 20; ++i) {
      std::unique_ptr<SoundBuffer> other;
      ASSERT_EQ(device->CreateBuffer(PcmFormat{2, 44100, 16}, 4000, &other), kOk);
      std::unique_ptr<SoundBuffer> copy;
      ASSERT_EQ(device->Duplicate(other.get(), &copy), kOk);
      ASSERT_EQ(copy->Play(false), kOk);
    }
  });
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(buffer->SetVolume(-100 * i), kOk);
    ASSERT_EQ(buffer->SetPan(50 * i), kOk);
  }
  loader.join();

  auto engine = CreateMusicEngine(*device);
  const uint32_t song = engine->OpenModule(Kiln::MakeMemorySource(testsupport::TinyModule({1})));
  ASSERT_NE(song, 0u);
  engine->SetLoop(song, true);
  ASSERT_TRUE(engine->Play(song, true));
  EXPECT_NE(engine->State(song), MusicEngine::kStopped);
  device->SetSystemVolume(0.25);
  EXPECT_DOUBLE_EQ(device->SystemVolume(), 0.25);

  ASSERT_EQ(buffer->Stop(), kOk);
  engine.reset();
  device.reset();  // buffers may outlive the device: they simply go unheard
  EXPECT_EQ(buffer->Play(false), kOk);
  buffer.reset();
}

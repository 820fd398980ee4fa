// Mixing 32 playing sounds: CPU time per second of mixed output (44100 Hz, 16-bit
// stereo, pulled in 1024-frame blocks as the audio callback is), through our sound
// manager and mixer and through SDL2_mixer with 32 channels playing. Both get the
// same sounds, already in the output format, each looping with its own volume and
// pan.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/DSoundManager.h"
#include "platform/headless/FakePlatform.h"
#include "platform/headless/NullSoundDevice.h"

namespace {

constexpr int kVoices = 32;
constexpr int kBlockFrames = 1024;
constexpr int kBlocksPerSecond = 43;  // 44032 frames: one second of output, in whole blocks
// One second of sound. Its tones are whole multiples of 110 Hz, so a whole number of cycles fits
// and the loop joins without a jump.
constexpr int kSoundFrames = 44100;

// Interleaved 16-bit stereo: a different tone for each voice.
std::vector<int16_t> VoiceSamples(int voice) {
  std::vector<int16_t> samples(static_cast<size_t>(kSoundFrames) * 2);
  // Twelve tones from 110 to 1320 Hz; voice 12 has the 110 Hz of voice 0 again.
  const double hz = 110.0 * (1 + voice % 12);
  for (int i = 0; i < kSoundFrames; ++i) {
    const double v = 12000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0);
    samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(v);
  }
  return samples;
}
// Volumes go 0.4, 0.55, 0.7, 0.85, 1.0 and repeat after 5 voices, pans after 7 and tones after 12,
// so no two of the 32 voices agree in all three.
double VoiceVolume(int voice) { return 0.4 + 0.6 * (voice % 5) / 4.0; }
double VoicePan(int voice) { return ((voice % 7) - 3) / 3.0; }  // -1 left .. +1 right

// Zero means silence or no samples; both benchmarks use it to tell that a mixer gave out nothing.
int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Writes the lowest byte first whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes
// 44 AC 00 00.
void PutLe(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

void WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of header follow it, then the
  // samples. For 88200 samples that is 176400 + 36.
  PutLe(f, bytes + 36, 4);
  std::fwrite("WAVEfmt ", 1, 8, f);
  // The format block is 16 bytes long: PCM, 2 channels, 44100 frames a second, 176400 bytes a
  // second, 4 bytes a frame, 16 bits a sample.
  PutLe(f, 16, 4);
  PutLe(f, 1, 2);
  PutLe(f, 2, 2);
  PutLe(f, 44100, 4);
  PutLe(f, 44100 * 4, 4);
  PutLe(f, 4, 2);
  PutLe(f, 16, 2);
  std::fwrite("data", 1, 4, f);
  PutLe(f, bytes, 4);
  std::fwrite(samples.data(), 1, bytes, f);
  std::fclose(f);
}

void BM_MixOurs(benchmark::State& state) {
  platform::FakePlatform fake;
  platform::SetCurrent(&fake);
  const auto dir = std::filesystem::temp_directory_path() / "kiln-bench-mix";
  std::filesystem::create_directories(dir);
  platform::NullSoundDevice device;
  {
    // The inner block ends the manager and its sounds while the device and the current platform
    // still stand, and before the files are removed.
    Kiln::DSoundManager manager(&device, false);
    std::vector<std::shared_ptr<Kiln::SoundInstance>> playing;
    for (int v = 0; v < kVoices; ++v) {
      // The name given to LoadSound has no ending, while the file on the disk has ".wav".
      const std::string name = (dir / ("voice" + std::to_string(v))).string();
      WriteWav(name + ".wav", VoiceSamples(v));
      if (!manager.LoadSound(static_cast<unsigned>(v), name)) {
        state.SkipWithError("cannot load the test sounds");
        break;
      }
      auto instance = manager.GetSoundInstance(static_cast<unsigned>(v));
      instance->SetVolume(VoiceVolume(v));
      instance->SetPan(static_cast<int>(VoicePan(v) * 1200));
      instance->Play(true, false);
      // Holds a reference to each instance until the measuring is over.
      playing.push_back(instance);
    }
    std::vector<int16_t> block(kBlockFrames * 2);
    for (auto _ : state) {
      // One iteration mixes 43 blocks, so its time reads directly as the cost of a second of
      // output.
      for (int b = 0; b < kBlocksPerSecond; ++b) device.Mix(block.data(), kBlockFrames);
      benchmark::DoNotOptimize(block.data());
    }
    // Looks only at the last block mixed, outside the timed loop.
    if (Peak(block) == 0) state.SkipWithError("nothing was mixed");
  }
  std::filesystem::remove_all(dir);
  platform::SetCurrent(nullptr);
  state.SetItemsProcessed(state.iterations() * kBlocksPerSecond * kBlockFrames);
}
BENCHMARK(BM_MixOurs)->Name("BM_Mix/ours")->Unit(benchmark::kMillisecond);

// --- SDL2_mixer -----------------------------------------------------------------------

// SDL2_mixer mixes only inside its audio callback. To pull its output the way the
// null device's is pulled, the device it opens is taken over: the callback is kept
// and called by the benchmark, and no audio thread runs.
bool gCaptureDevice = false;
SDL_AudioCallback gCallback = nullptr;
void* gUserData = nullptr;
// Must not be 0, which SDL_OpenAudioDevice returns for a failure.
constexpr SDL_AudioDeviceID kCapturedDevice = 1000;

}  // namespace

// Has the library's own name and C linkage, so that with SDL linked dynamically the mixer's call
// lands here first. It must therefore stay outside the unnamed namespace.
extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowedChanges) {
  if (gCaptureDevice && desired != nullptr) {
    gCallback = desired->callback;
    gUserData = desired->userdata;
    if (obtained != nullptr) {
      *obtained = *desired;
      // The mixer is told that it got exactly the format it asked for. Silence is 0 for signed
      // samples, and the size is in bytes: 1024 frames * 2 channels * 2 = 4096.
      obtained->silence = 0;
      obtained->size = desired->samples * desired->channels * 2u;
    }
    return kCapturedDevice;
  }
  using OpenFn = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
  // RTLD_NEXT finds the definition after this one, SDL's own; a plain lookup could find this
  // function again and recurse.
  static const auto real = reinterpret_cast<OpenFn>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
  return real ? real(device, iscapture, desired, obtained, allowedChanges) : 0;
}

namespace {

void BM_MixSdlMixer(benchmark::State& state) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  gCaptureDevice = true;
  const bool opened = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kBlockFrames) == 0;
  // The capture covers this one open; later ones go to SDL.
  gCaptureDevice = false;
  if (!opened || gCallback == nullptr) {
    state.SkipWithError("SDL2_mixer did not open");
    return;
  }
  Mix_AllocateChannels(kVoices);
  std::vector<std::vector<int16_t>> sounds;
  std::vector<Mix_Chunk*> chunks;
  for (int v = 0; v < kVoices; ++v) {
    sounds.push_back(VoiceSamples(v));
    // The chunk points at the samples without copying them. When the outer vector grows, the inner
    // ones are moved and their data stays in place.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sounds.back().data()),
                                         static_cast<Uint32>(sounds.back().size() * 2));
    chunks.push_back(chunk);
    Mix_Volume(v, static_cast<int>(VoiceVolume(v) * MIX_MAX_VOLUME));
    const double pan = VoicePan(v);
    // The side away from the pan is turned down to a quarter at most: voice 0 (pan -1) gets 255
    // left and 63 right, voice 3 (pan 0) gets 255 on both.
    Mix_SetPanning(v, static_cast<Uint8>(255 * (pan > 0 ? 1 - pan * 0.75 : 1.0)),
                   static_cast<Uint8>(255 * (pan < 0 ? 1 + pan * 0.75 : 1.0)));
    Mix_PlayChannel(v, chunk, -1);
  }
  std::vector<Uint8> block(kBlockFrames * 4);
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerSecond; ++b) {
      gCallback(gUserData, block.data(), static_cast<int>(block.size()));
    }
    benchmark::DoNotOptimize(block.data());
  }
  if (Peak(std::vector<int16_t>(reinterpret_cast<int16_t*>(block.data()),
                                reinterpret_cast<int16_t*>(block.data() + block.size()))) == 0) {
    state.SkipWithError("nothing was mixed");
  }
  // The channels stop before their chunks are freed; the samples themselves belong to the vector
  // of sounds.
  Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  // Cleared so that the check after the next open cannot pass on a callback left from this run.
  gCallback = nullptr;
  state.SetItemsProcessed(state.iterations() * kBlocksPerSecond * kBlockFrames);
}
BENCHMARK(BM_MixSdlMixer)->Name("BM_Mix/sdlmixer")->Unit(benchmark::kMillisecond);

}  // namespace

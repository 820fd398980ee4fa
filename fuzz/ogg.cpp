// Ogg Vorbis: the decoder on its own (whole decoding, and the streaming decoder
// with a seek), and the sound manager's path: the file through the file layer and
// the decoder into a sound buffer, the decoded copy written to the WAV cache and
// read back from it. A sound that loaded once must load again from its cache.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RunScratch.h"
#include "audio/DSoundManager.h"
#include "base/Common.h"
#include "files/FileUtils.h"
#include "platform/SoundFiles.h"
#include "platform/headless/FakePlatform.h"
#include "platform/headless/NullSoundDevice.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void DecodeInMemory(const uint8_t* data, size_t size) {
  using namespace platform;
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  std::unique_ptr<Kiln::ByteSource> source = Kiln::MakeMemorySource(bytes);
  DecodeOgg(*source, &error);
  auto stream = OpenOggStream(Kiln::MakeMemorySource(bytes));
  if (stream) {
    int16_t out[1024];
    for (int i = 0; i < 8 && stream->Read(out, 512) > 0; ++i) {}
    stream->Seek(100);
    stream->Read(out, 512);
  }
}

// Every input runs in one scratch folder, made the working folder only while the
// input runs: the fuzzer reads and writes its corpus relative to its own.
const std::filesystem::path& ScratchFolder() { return fuzzsupport::RunScratch("ogg"); }

void LoadThroughTheSoundManager(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = ScratchFolder();
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // A fresh fake platform each time: its debug log would otherwise grow for ever.
  platform::FakePlatform fake;
  platform::SetCurrent(&fake);
  Kiln::gAppDataFolder.clear();
  {
    std::FILE* file = std::fopen((folder / "fuzz.ogg").c_str(), "wb");
    Check(file != nullptr);
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  std::error_code ignored;
  std::filesystem::remove(folder / "cached" / "fuzz.wav", ignored);

  platform::NullSoundDevice device;
  {
    Kiln::DSoundManager manager(&device, false);
    const bool decoded = manager.LoadSound(0, "fuzz");
    const bool cached = manager.LoadSound(1, "fuzz");
    Check(decoded == cached);
    if (decoded) {
      auto instance = manager.GetSoundInstance(1);
      Check(instance && instance->Play(false, true));
      int16_t out[512 * 2];
      device.Mix(out, 512);
    }
  }
  platform::SetCurrent(nullptr);
  std::filesystem::current_path(home);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeInMemory(data, size);
  LoadThroughTheSoundManager(data, size);
  return 0;
}

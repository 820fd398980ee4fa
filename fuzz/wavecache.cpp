// Sound files as the sound manager loads them: the bytes stand both as a copy
// in the WAV cache (read with its "dep " and "xor " chunks) and as the sound's
// own ".wav". Whatever they hold, loading ends with the sound or without it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzPlatform.h"
#include "audio/DSoundManager.h"
#include "files/FileUtils.h"
#include "platform/headless/NullSoundDevice.h"

namespace {

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// A folder of this run's own, in memory where the system has one.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::filesystem::path made = base / ("fuzz-wavecache-" + std::to_string(getpid()));
    std::filesystem::create_directories(made / "cached");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzPlatform();
  const std::filesystem::path& folder = Folder();
  // The sound is named relative to the working folder, as the game names its
  // sounds; the fuzzer reads its own inputs by relative paths between calls, so
  // the working folder is lent to the sound only for the call.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  Kiln::SetAppDataFolder("");
  Kiln::SetCacheFolder("");
  WriteFile(folder / "cached" / "s.wav", data, size);
  WriteFile(folder / "s.wav", data, size);
  static platform::NullSoundDevice device;
  Kiln::DSoundManager manager(&device, false);
  manager.LoadSound(1, "s");
  manager.ReleaseSound(1);
  std::filesystem::current_path(home);
  return 0;
}

// The settings store's read path on any file: it reads the file, or puts it aside
// and starts empty with a message; it never crashes and never loses the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunScratch.h"
#include "platform/posix/FileSettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path home = [] {
    const std::filesystem::path& path = fuzzsupport::RunScratch("settings");
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    return path;
  }();
  const std::filesystem::path folder = home / "Quillmoor" / "Emberdish2";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  {
    std::ofstream file(folder / "settings.ini", std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::FileSettingsStore store;
  store.SetAppKey("Quillmoor\\Emberdish2");
  platform::Value value;
  for (const char* name : {"MusicVolume", "Muted", "ScreenMode", "PreferredX"}) {
    store.Read("SOFTWARE\\Quillmoor\\Emberdish2", name, 4096, &value);
  }
  store.Read("SOFTWARE\\Quillmoor\\Emberdish2\\Test3D", "DisplayGUID", 4096, &value);
  // A file that was refused is kept aside whole, never deleted.
  if (!store.Problem().empty()) {
    std::ifstream kept(folder / "settings.ini.bad", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    if (bytes != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
  }
  return 0;
}

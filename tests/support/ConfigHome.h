#pragma once
// Points XDG_CONFIG_HOME at a folder for as long as the object lives, so that a
// test's settings file never touches the real one; the old value comes back.
#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class ConfigHome {
 public:
  explicit ConfigHome(const std::string& path) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) mOld = old;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~ConfigHome() {
    if (mOld)
      setenv("XDG_CONFIG_HOME", mOld->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

 private:
  std::optional<std::string> mOld;
};

}  // namespace testsupport

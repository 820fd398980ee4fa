#pragma once
// For targets whose code reaches disk files the way the program does, through
// the current platform: one fake platform, made current on first use and kept
// for the whole run.
#include "platform/Platform.h"
#include "platform/headless/FakePlatform.h"

namespace fuzzsupport {

inline platform::FakePlatform& FuzzPlatform() {
  static platform::FakePlatform* fake = [] {
    auto* made = new platform::FakePlatform();
    platform::SetCurrent(made);
    return made;
  }();
  return *fake;
}

}  // namespace fuzzsupport

// The settings store under the application's key: the primitives every framework
// access goes through (each passing through the demo stream), and the settings
// read at start-up and written at shutdown.
#include <algorithm>
#include <cstring>

#include "app/DemoStream.h"
#include "app/KilnAppBase.h"
#include "base/Common.h"

namespace Kiln {

namespace {

constexpr uint32_t kTypeDword = static_cast<uint32_t>(platform::ValueType::Dword);
constexpr uint32_t kTypeString = static_cast<uint32_t>(platform::ValueType::String);

// Volumes are kept as whole percents. The small lift keeps a percent that was
// read (29 -> 0.29) from coming back one lower (28.999...) at every run.
int32_t VolumeToPercent(double volume) { return static_cast<int32_t>(volume * 100.0 + 1e-6); }

std::string WithoutTrailingSlash(std::string key) {
  if (!key.empty() && (key.back() == '\\' || key.back() == '/')) key.pop_back();
  return key;
}

}  // namespace

std::string KilnAppBase::SettingsKeyPath(std::string* valueName) {
  const std::string appKey = WithoutTrailingSlash(mRegKey);
  // The store keeps one application's values; it learns the key on first use.
  if (!mSettingsAppKey || *mSettingsAppKey != appKey) {
    mPlatform.settings->SetAppKey(appKey);
    mSettingsAppKey = appKey;
  }
  std::string path = "SOFTWARE\\" + appKey;
  const size_t slash = valueName->rfind('\\');
  if (slash != std::string::npos) {
    path += "\\" + valueName->substr(0, slash);
    valueName->erase(0, slash + 1);
  }
  return path;
}

bool KilnAppBase::RegistryWrite(const std::string& valueName, uint32_t type, const uint8_t* data, uint32_t size,
                                bool outsideDemo) {
  if (mRegKey.empty() || !mPlatform.settings || mTurnedAway) return false;
  // A replay leaves the player's settings alone and answers as the recording did.
  if (mDemo.mPlayingDemo && !outsideDemo) return mDemo.TakeAnswer(DEMO_REGISTRY_WRITE).value_or(true);
  std::string name = valueName;
  const std::string keyPath = SettingsKeyPath(&name);
  platform::Value value;
  value.type = static_cast<platform::ValueType>(type);
  if (size > 0 && data != nullptr) value.bytes.assign(data, data + size);
  const bool written = mPlatform.settings->Write(keyPath, name, value);
  if (!written && !mSettingsWriteFailureSaid) {
    // Said once: every later value would fail the same way.
    mSettingsWriteFailureSaid = true;
    const std::string problem = mPlatform.settings->Problem();
    Trace((problem.empty() ? "The settings could not be saved" : problem) + "\n");
  }
  if (mDemo.mRecordingDemo && !outsideDemo) mDemo.RecordAnswer(DEMO_REGISTRY_WRITE, written);
  return written;
}

bool KilnAppBase::RegistryWriteString(const std::string& valueName, const std::string& text, bool outsideDemo) {
  return RegistryWrite(valueName, kTypeString, reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<uint32_t>(text.size()), outsideDemo);
}

bool KilnAppBase::RegistryWriteInteger(const std::string& valueName, int32_t value) {
  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return RegistryWrite(valueName, kTypeDword, bytes, 4);
}

bool KilnAppBase::RegistryWriteBoolean(const std::string& valueName, bool value) {
  return RegistryWriteInteger(valueName, value ? 1 : 0);
}

bool KilnAppBase::RegistryRead(const std::string& valueName, uint32_t* type, uint8_t* data, uint32_t* size,
                               bool outsideDemo) {
  if (mRegKey.empty() || !mPlatform.settings) return false;
  if (mDemo.mPlayingDemo && !outsideDemo) {
    if (!mDemo.TakeAnswer(DEMO_REGISTRY_READ).value_or(false)) return false;
    DemoEventReader& reader = mDemo.Reader();
    Buffer& stream = mDemo.mDemoBuffer;
    if (!reader.HasBits(64)) return false;
    const uint32_t recordedType = static_cast<uint32_t>(stream.ReadInt32());
    const uint32_t count = static_cast<uint32_t>(stream.ReadInt32());
    if (!reader.HasBits(static_cast<int64_t>(count) * 8)) return false;
    // The recorded bytes are always consumed, to stay in step; a value larger
    // than the caller's room fails as it would live.
    if (count > *size) {
      stream.mReadBitPos += static_cast<int>(count) * 8;
      return false;
    }
    stream.ReadBytes(data, static_cast<int>(count));
    *type = recordedType;
    *size = count;
    return true;
  }
  std::string name = valueName;
  const std::string keyPath = SettingsKeyPath(&name);
  platform::Value value;
  const bool found = mPlatform.settings->Read(keyPath, name, *size, &value) && value.bytes.size() <= *size;
  if (found) {
    *type = static_cast<uint32_t>(value.type);
    *size = static_cast<uint32_t>(value.bytes.size());
    if (!value.bytes.empty()) std::memcpy(data, value.bytes.data(), value.bytes.size());
  }
  if (mDemo.mRecordingDemo && !outsideDemo) {
    mDemo.RecordAnswer(DEMO_REGISTRY_READ, found);
    if (found) {
      mDemo.mDemoBuffer.WriteInt32(static_cast<int32_t>(*type));
      mDemo.WriteBlock(data, static_cast<int>(*size));
    }
  }
  return found;
}

bool KilnAppBase::RegistryReadInteger(const std::string& valueName, int32_t* value) {
  uint8_t bytes[4] = {};
  uint32_t type = 0, size = sizeof(bytes);
  if (!RegistryRead(valueName, &type, bytes, &size) || type != kTypeDword) return false;
  uint32_t v = 0;
  for (uint32_t i = 0; i < size && i < 4; ++i) v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  *value = static_cast<int32_t>(v);
  return true;
}

bool KilnAppBase::RegistryReadBoolean(const std::string& valueName, bool* value) {
  int32_t v = 0;
  if (!RegistryReadInteger(valueName, &v)) return false;
  *value = v != 0;
  return true;
}

void KilnAppBase::RegistryEraseValue(const std::string& valueName) {
  // Not part of the demo stream: it acts alike in every mode.
  if (mRegKey.empty() || !mPlatform.settings) return;
  std::string name = valueName;
  const std::string keyPath = SettingsKeyPath(&name);
  mPlatform.settings->Erase(keyPath, name);
}

void KilnAppBase::ReadSettings() {
  mReadFromRegistry = true;
  mRegKey = GetString("RegistryKey", mRegKey);
  if (mRegKey.empty() || !mPlatform.settings) return;

  int32_t value = 0;
  // The file is the user's to edit: every value is held to the range the program
  // itself would write, so a typo cannot deafen the player or lose the window.
  constexpr int32_t kMaxWindowOffset = 32767;
  if (RegistryReadInteger("MusicVolume", &value)) mLevels.SetMusic(std::clamp(value, 0, 100) / 100.0);
  if (RegistryReadInteger("SfxVolume", &value)) mLevels.SetSfx(std::clamp(value, 0, 100) / 100.0);
  if (RegistryReadInteger("Muted", &value)) mLevels.RestorePlayerMutes(value);
  if (RegistryReadInteger("ScreenMode", &value)) mIsWindowed = value == 0;
  if (RegistryReadInteger("PreferredX", &value)) mPreferredX = std::clamp(value, -kMaxWindowOffset, kMaxWindowOffset);
  if (RegistryReadInteger("PreferredY", &value)) mPreferredY = std::clamp(value, -kMaxWindowOffset, kMaxWindowOffset);
  if (RegistryReadInteger("CustomCursors", &value)) EnableCustomCursors(value != 0);
  RegistryReadBoolean("WaitForVSync", &mWaitForVSync);
  RegistryReadInteger("InProgress", &value);
  // A settings file that could not be read was put aside; the defaults stand.
  const std::string problem = mPlatform.settings->Problem();
  if (!problem.empty()) Trace(problem + "\n");
}

void KilnAppBase::MarkRunInProgress() {
  // Before the demo stream starts: a replay reads its file only after this.
  if (!mReadFromRegistry || mIsScreenSaver) return;
  const uint8_t running[4] = {1, 0, 0, 0};
  RegistryWrite("InProgress", kTypeDword, running, 4, true);
}

void KilnAppBase::WriteSettings() {
  if (mRegKey.empty()) return;
  RegistryWriteInteger("MusicVolume", VolumeToPercent(mLevels.Music()));
  RegistryWriteInteger("SfxVolume", VolumeToPercent(mLevels.Sfx()));
  RegistryWriteInteger("Muted", mLevels.PlayerMuted() ? 1 : 0);
  RegistryWriteInteger("ScreenMode", mIsWindowed ? 0 : 1);
  RegistryWriteInteger("PreferredX", mPreferredX);
  RegistryWriteInteger("PreferredY", mPreferredY);
  RegistryWriteInteger("CustomCursors", mCursor.CustomEnabled() ? 1 : 0);
  RegistryWriteInteger("InProgress", 0);
  RegistryWriteBoolean("WaitForVSync", mWaitForVSync);
}

}  // namespace Kiln

// The settings under the application's key: every value with its mapping,
// sub-keys, an application without a key, and the order of reads and writes
// through the demo stream.
#include <gtest/gtest.h>
#include <algorithm>

#include <functional>

#include <string>

#include "app/DemoStream.h"
#include "support/AppFixture.h"
#include "support/TempDir.h"

namespace {

using platform::Value;
using testsupport::AppFixture;

// These tests run the application's settings and registry calls against a store in memory, and
// look into that store directly through Put and Get, so that the checks leave no trace in the demo
// stream. Names are resolved under mRegKey, and kKey is the full path where the store then holds
// them. Stream tests record first, call Replay, and repeat the same calls in the same order,
// because each call takes the next recorded event. One application plays both parts, sharing
// mDemoBuffer.
constexpr const char* kKey = "SOFTWARE\\Quillmoor\\Emberdish2";

class SettingsTest : public AppFixture {
 protected:
  // Nothing recorded here is meant for a file.
  void TearDown() override { App().Demo().mRecordingDemo = false; }
  void SetUp() override {
    App().mRegKey = "Quillmoor\\Emberdish2";
    Store().SetAppKey("Quillmoor\\Emberdish2");
  }
  platform::MemorySettingsStore& Store() { return Platform().Settings(); }
  void Put(const std::string& name, const Value& v, const std::string& key = kKey) { Store().Write(key, name, v); }
  std::optional<Value> Get(const std::string& name, const std::string& key = kKey) {
    Value v;
    if (!Store().Read(key, name, 4096, &v)) return std::nullopt;
    return v;
  }
  // Gives nothing when the value is absent, is no Dword or is not four bytes long, so a missing
  // value and a mistyped one look alike to the caller. The bytes are put together lowest first:
  // 50, 0, 0, 0 gives 50, and four bytes of 255 give -1.
  std::optional<int32_t> GetInt(const std::string& name) {
    auto v = Get(name);
    if (!v || v->type != platform::ValueType::Dword || v->bytes.size() != 4) return std::nullopt;
    return static_cast<int32_t>(v->bytes[0] | v->bytes[1] << 8 | v->bytes[2] << 16 | v->bytes[3] << 24);
  }
  // From recording to playing the same stream from its start.
  void Replay() {
    App().Demo().mRecordingDemo = false;
    App().Demo().mPlayingDemo = true;
    // The recorded bytes stay as they are and only the reading position returns to the first
    // event.
    App().Demo().Reader().Rewind();
  }
  // The long codes of the events in a stream without payload-bearing input.
  std::vector<int> Codes() {
    std::vector<int> codes;
    // Works on a copy, so that decoding does not move the reading position of the application's
    // own stream.
    Kiln::Buffer b = App().Demo().mDemoBuffer;
    b.SeekFront();
    // An event header takes 4 + 1 + 5 = 10 bits. Fewer than that at the end can only be the unused
    // bits of the last byte.
    while (static_cast<int64_t>(b.mData.size()) * 8 - b.mReadBitPos >= 10) {
      b.ReadBits(4, false);
      if (b.ReadBits(1, false) != 0) break;
      const int code = static_cast<int>(b.ReadBits(5, false));
      codes.push_back(code);
      // A write carries one more bit, its result. A read carries a found bit and, only when that
      // is set, two integers and then the value, whose length is the second integer. All of it
      // must be skipped exactly, or the next header is read from the wrong bit.
      if (code == Kiln::DEMO_REGISTRY_WRITE) b.ReadBits(1, false);
      if (code == Kiln::DEMO_REGISTRY_READ && b.ReadBits(1, false)) {
        b.ReadInt32();
        const int n = b.ReadInt32();
        // The length counts bytes and the position counts bits, so a four-byte value moves it by
        // 32.
        b.mReadBitPos += 8 * n;
      }
    }
    return codes;
  }
};

TEST_F(SettingsTest, EverySettingIsReadWithItsMapping) {
  Put("MusicVolume", Value::Dword(85));
  Put("SfxVolume", Value::Dword(50));
  Put("Muted", Value::Dword(2));
  Put("ScreenMode", Value::Dword(1));
  Put("PreferredX", Value::Dword(static_cast<uint32_t>(-1)));
  Put("PreferredY", Value::Dword(40));
  Put("CustomCursors", Value::Dword(1));
  Put("WaitForVSync", Value::Dword(7));
  Put("InProgress", Value::Dword(1));
  // The default is -1, the same as the stored value. Starting from 10 proves that the -1 seen
  // below was really read.
  App().mPreferredX = 10;
  App().ReadSettings();
  EXPECT_TRUE(App().SettingsRead());
  EXPECT_DOUBLE_EQ(App().GetMusicVolume(), 0.85);
  EXPECT_DOUBLE_EQ(App().GetSfxVolume(), 0.5);
  EXPECT_EQ(App().Levels().MuteCount(), 2);
  EXPECT_FALSE(App().mIsWindowed);
  EXPECT_EQ(App().mPreferredX, -1);
  EXPECT_EQ(App().mPreferredY, 40);
  EXPECT_TRUE(App().Cursor().CustomEnabled());
  EXPECT_TRUE(App().mWaitForVSync);
  EXPECT_EQ(GetInt("InProgress"), 1);
}

TEST_F(SettingsTest, ValuesOutsideTheirRangeAreHeldToIt) {
  const struct {
    const char* name;
    uint32_t stored;
    // Reads the live value after ReadSettings has run. Returning double lets volumes, positions
    // and the mute count share one table.
    std::function<double()> read;
    double expected;
  } cases[] = {
      {"MusicVolume", 21000000, [&] { return App().GetMusicVolume(); }, 1.0},
      {"SfxVolume", static_cast<uint32_t>(-5), [&] { return App().GetSfxVolume(); }, 0.0},
      {"PreferredX", 0x80000000u, [&] { return App().mPreferredX; }, -32767},
      {"PreferredY", 0x7FFFFFFFu, [&] { return App().mPreferredY; }, 32767},
      {"Muted", static_cast<uint32_t>(-3), [&] { return App().Levels().MuteCount(); }, 0},
  };
  for (const auto& c : cases) {
    Put(c.name, Value::Dword(c.stored));
    // Stored values are taken as signed before they are limited: 0x80000000 is a large negative
    // number and ends at -32767, not at 32767.
    App().ReadSettings();
    EXPECT_DOUBLE_EQ(c.read(), c.expected) << c.name;
  }
}

TEST_F(SettingsTest, AbsentOrMistypedValuesKeepTheDefaults) {
  Put("MusicVolume", Value::String("85", true));
  Put("ScreenMode", Value::Dword(0));
  App().ReadSettings();
  EXPECT_DOUBLE_EQ(App().GetMusicVolume(), 0.85);
  EXPECT_DOUBLE_EQ(App().GetSfxVolume(), 0.85);
  EXPECT_TRUE(App().mIsWindowed);
  EXPECT_EQ(App().mPreferredX, -1);
  EXPECT_FALSE(App().mWaitForVSync);
}

TEST_F(SettingsTest, ScreenSaversDoNotMarkARunInProgress) {
  App().mIsScreenSaver = true;
  App().ReadSettings();
  EXPECT_FALSE(GetInt("InProgress"));
}

TEST_F(SettingsTest, EverySettingIsWrittenWithItsMapping) {
  App().SetMusicVolume(0.5);
  App().SetSfxVolume(0.29);  // read back as 29, never creeping down to 28
  App().Mute(false);         // the player's own mute is kept; the focus loss's is not
  App().Mute(true);
  App().mIsWindowed = false;
  App().mPreferredX = 12;
  App().mPreferredY = -1;
  App().Cursor().EnableCustom(true);
  App().mWaitForVSync = true;
  App().WriteSettings();
  EXPECT_EQ(GetInt("MusicVolume"), 50);
  // In doubles 0.29 * 100 comes out just below 29, so cutting off the fraction would store 28 and
  // lose a percent with each save.
  EXPECT_EQ(GetInt("SfxVolume"), 29);
  // Two mutes are in force, but only the one made with Mute(false) is stored.
  EXPECT_EQ(GetInt("Muted"), 1);
  EXPECT_EQ(GetInt("ScreenMode"), 1);
  EXPECT_EQ(GetInt("PreferredX"), 12);
  EXPECT_EQ(GetInt("PreferredY"), -1);
  EXPECT_EQ(GetInt("CustomCursors"), 1);
  EXPECT_EQ(GetInt("InProgress"), 0);
  EXPECT_EQ(GetInt("WaitForVSync"), 1);

  // Every percent survives a read and a write unchanged.
  for (int percent = 0; percent <= 100; ++percent) {
    Put("MusicVolume", Value::Dword(static_cast<uint32_t>(percent)));
    App().ReadSettings();
    App().WriteSettings();
    ASSERT_EQ(GetInt("MusicVolume"), percent);
  }
}

// A fatal error loses neither what the player set nor the run being recorded.
TEST_F(SettingsTest, AFatalExitWritesTheSettingsAndTheRecording) {
  testsupport::TempDir dir;
  App().ReadSettings();
  App().SetMusicVolume(0.4);
  App().mPreferredX = 77;
  App().Demo().mDemoFileName = dir.File("fatal.dmo");
  App().Demo().mRecordingDemo = true;
  App().mUpdateCount = 300;
  App().Demo().mDemoBuffer.WriteByte(0x5A);
  // Stays -1 if no exit happens, so the check for 2 also proves that the fatal path was taken. The
  // test platform throws ExitCalled instead of ending the process, which lets the test go on and
  // look at what was saved.
  int code = -1;
  try {
    App().HandleCommandLineParam("-nonsense", "");
  } catch (const testsupport::ExitCalled& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 2);
  EXPECT_EQ(GetInt("MusicVolume"), 40);
  EXPECT_EQ(GetInt("PreferredX"), 77);
  EXPECT_EQ(GetInt("InProgress"), 0);

  // A second application loads the recording from the file, so the comparison covers what reached
  // the disk and not just the buffer in memory. The update count of 300 comes back as the demo
  // length.
  testsupport::TestApp reader(Platform());
  reader.mProductVersion = App().mProductVersion;
  reader.Demo().mDemoFileName = App().Demo().mDemoFileName;
  std::string error;
  ASSERT_TRUE(reader.ReadDemoFile(&error)) << error;
  EXPECT_EQ(reader.Demo().mDemoLength, 300);
  EXPECT_EQ(reader.Demo().mDemoBuffer.mData, App().Demo().mDemoBuffer.mData);
}

TEST_F(SettingsTest, ValueNamesSplitAtTheLastBackslash) {
  App().mRegKey = "Quillmoor\\Emberdish2\\";  // one trailing separator is dropped
  EXPECT_TRUE(App().RegistryWriteString("Test3D\\Deep\\RuntimeError", "no device"));
  auto v = Get("RuntimeError", std::string(kKey) + "\\Test3D\\Deep");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, platform::ValueType::String);
  EXPECT_EQ(std::string(v->bytes.begin(), v->bytes.end()), "no device");  // no terminator

  int32_t x = 0;
  EXPECT_TRUE(App().RegistryWriteInteger("PreferredX", 33));
  // The value was written under the key with its trailing separator and is read without it, which
  // shows that both spellings lead to the same place.
  App().mRegKey = "Quillmoor\\Emberdish2";
  EXPECT_TRUE(App().RegistryReadInteger("PreferredX", &x));
  EXPECT_EQ(x, 33);
  App().RegistryEraseValue("PreferredX");
  EXPECT_FALSE(App().RegistryReadInteger("PreferredX", &x));
}

TEST_F(SettingsTest, TheKeyTextReplacesTheKeyAndNoKeyMeansNoAccess) {
  App().SetString("RegistryKey", u"");
  // Recording is on so that a call made without a key would show up as an event. The empty buffer
  // at the end proves that such calls leave none.
  App().Demo().mRecordingDemo = true;
  const int writes = Store().WriteCount();
  App().ReadSettings();
  App().WriteSettings();
  int32_t x;
  EXPECT_FALSE(App().RegistryWriteInteger("A", 1));
  EXPECT_FALSE(App().RegistryReadInteger("A", &x));
  EXPECT_EQ(Store().WriteCount(), writes);
  EXPECT_EQ(App().Demo().mDemoBuffer.GetDataLen(), 0);
}

TEST_F(SettingsTest, ReadsAndWritesAreRecordedInOrderAndReplayedWithoutTheStore) {
  Put("MusicVolume", Value::Dword(40));
  App().Demo().mRecordingDemo = true;
  int32_t v = 0;
  EXPECT_TRUE(App().RegistryReadInteger("MusicVolume", &v));
  EXPECT_FALSE(App().RegistryReadInteger("SfxVolume", &v));
  App().WriteSettings();
  // The two reads come first, the one that found nothing included, and then nine writes, one for
  // each setting that WriteSettings stores.
  EXPECT_EQ(Codes(), (std::vector<int>{11, 11, 12, 12, 12, 12, 12, 12, 12, 12, 12}));

  // On replay the store is neither read nor written, and its changes are not seen.
  Replay();
  Put("MusicVolume", Value::Dword(90));
  Put("SfxVolume", Value::Dword(90));
  const int writes = Store().WriteCount();
  EXPECT_TRUE(App().RegistryReadInteger("MusicVolume", &v));
  EXPECT_EQ(v, 40);
  EXPECT_FALSE(App().RegistryReadInteger("SfxVolume", &v));  // not found stays not found
  // A volume the store does not hold, so a write that slipped through during replay would change
  // the 90 checked below.
  App().SetMusicVolume(0.1);
  App().WriteSettings();
  EXPECT_EQ(Store().WriteCount(), writes);
  EXPECT_EQ(GetInt("MusicVolume"), 90);
  EXPECT_FALSE(App().Demo().Failed());
}

TEST_F(SettingsTest, AFailedWriteIsRecordedAsFailed) {
  App().Demo().mRecordingDemo = true;
  Store().SetWritable(false);
  EXPECT_FALSE(App().RegistryWriteInteger("A", 1));
  // The store works again before the replay, so the second failure can only come from the recorded
  // result bit.
  Store().SetWritable(true);
  Replay();
  EXPECT_FALSE(App().RegistryWriteInteger("A", 1));
}

// Settings that cannot be kept (no right to the folder, a full disk) are said,
// once for the whole run rather than once a value.
TEST_F(SettingsTest, SettingsThatCannotBeWrittenAreSaidOnce) {
  Store().SetWritable(false);
  // Each call tries all nine values and fails on them, yet both calls together may add only one
  // line.
  App().WriteSettings();
  App().WriteSettings();
  const std::vector<std::string> lines = Platform().Desktop().DebugLines();
  const auto said = std::count_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.find("settings") != std::string::npos; });
  EXPECT_EQ(said, 1) << ::testing::PrintToString(lines);
}

TEST_F(SettingsTest, ARecordedValueLargerThanTheRoomIsNotCopied) {
  App().Demo().mRecordingDemo = true;
  EXPECT_TRUE(App().RegistryWriteString("Name", "twelve bytes"));
  uint8_t room[64];
  uint32_t type = 0, size = sizeof(room);
  EXPECT_TRUE(App().RegistryRead("Name", &type, room, &size));
  EXPECT_TRUE(App().RegistryWriteInteger("After", 1));
  Replay();
  // The recorded write has to be repeated because it is the next event in the stream. Its text may
  // differ, since the read below is answered from the recording.
  EXPECT_TRUE(App().RegistryWriteString("Name", "x"));
  uint8_t small[4] = {1, 2, 3, 4};
  // The size goes in as the room available and comes out as the length read, so it must be set
  // again before each call. Here 4 bytes are offered for a recorded value of 12.
  size = sizeof(small);
  EXPECT_FALSE(App().RegistryRead("Name", &type, small, &size));
  EXPECT_EQ(small[0], 1);
  // Still in step with the recording.
  EXPECT_TRUE(App().RegistryWriteInteger("After", 1));
  EXPECT_FALSE(App().Demo().Failed());
}

TEST_F(SettingsTest, AfterTheWindowIsClosedDuringPlaybackTheAnswersAreFixed) {
  Replay();
  App().Demo().mUserClosedWindow = true;
  int32_t v;
  EXPECT_TRUE(App().RegistryWriteInteger("A", 1));
  EXPECT_FALSE(App().RegistryReadInteger("A", &v));
  EXPECT_FALSE(GetInt("A"));
  // The recording is empty, so these answers cannot come from it: the write reports success
  // without storing anything, the read finds nothing, and the reading position does not move.
  EXPECT_EQ(App().Demo().mDemoBuffer.mReadBitPos, 0);
}

TEST_F(SettingsTest, NotesAboutThisMachineStayOutsideTheStream) {
  // A failing 3-D call on the recording machine: stored, not recorded.
  App().Demo().mRecordingDemo = true;
  // The last argument keeps the call out of the stream. The read below has to pass it too, or it
  // would look for its answer in the recording, where the next event is the write of "After".
  EXPECT_TRUE(App().RegistryWriteString("Test3D\\RuntimeError", "lost device", true));
  EXPECT_EQ(App().Demo().mDemoBuffer.GetDataLen(), 0);
  App().RegistryWriteInteger("After", 1);
  // On the replaying machine the note is live in both directions, and the
  // recorded write after it is still the next event.
  Replay();
  EXPECT_TRUE(App().RegistryWriteString("Test3D\\RuntimeError", "no device", true));
  uint8_t room[32];
  uint32_t type = 0, size = sizeof(room);
  ASSERT_TRUE(App().RegistryRead("Test3D\\RuntimeError", &type, room, &size, true));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(room), size), "no device");
  EXPECT_EQ(App().Demo().mDemoBuffer.mReadBitPos, 0);
  EXPECT_TRUE(App().RegistryWriteInteger("After", 1));
  EXPECT_FALSE(App().Demo().Failed());
}

}  // namespace

// Demo files and their replay on arbitrary bytes: the reader must refuse or
// accept without fault, and a replay of any stream (the file's, or the bytes
// themselves) must end, stop or wait without reading past the stream.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/DemoFile.h"
#include "app/KilnAppBase.h"
#include "platform/headless/FakePlatform.h"

namespace {

platform::FakePlatform& Fake() {
  static platform::FakePlatform* fake = [] {
    auto* p = new platform::FakePlatform();
    platform::SetCurrent(p);
    return p;
  }();
  return *fake;
}

void Replay(const std::vector<uint8_t>& stream) {
  Kiln::KilnAppBase app(Fake());
  app.mRegKey = "Fuzz";
  app.mPlayingDemo = true;
  app.mDemoBuffer.SetData(stream.data(), static_cast<int>(stream.size()));
  app.StartDemoPlayback();
  for (int i = 0; i < 3000 && !app.mShutdown; ++i) {
    app.ProcessDemoEvents();
    // The outside queries a run makes, at points the stream cannot foresee.
    switch (i % 11) {
      case 3: {
        uint8_t room[8];
        uint32_t type = 0, size = sizeof(room);
        app.RegistryRead("Value", &type, room, &size);
        if (size > sizeof(room)) std::abort();
        break;
      }
      case 5: {
        std::string text = "live";
        app.SyncDemoString(text);
        break;
      }
      case 7: app.FileExists("nothing.dat"); break;
      case 9: {
        Kiln::Buffer buffer;
        app.ReadBufferFromFile("nothing.dat", &buffer);
        break;
      }
      default: break;
    }
    if (!app.TryUpdate() && app.mDemoNeedHeader && app.mDemoBuffer.AtEnd()) break;
    if (app.mDemoBuffer.mReadBitPos > static_cast<int>(app.mDemoBuffer.mData.size()) * 8) std::abort();
  }
  if (app.mDemoFailed && app.mDemoError.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fake();
  Kiln::DemoFileContents contents;
  std::string error;
  if (Kiln::ParseDemoFile(data, size, "v. 1.0.8", &contents, &error)) {
    if (contents.mStream.empty()) std::abort();
    // What was read, written again, reads back the same.
    std::vector<uint8_t> again =
        Kiln::BuildDemoFile(contents.mRandomSeed, contents.mVersionText, contents.mMarkers, contents.mLength,
                            contents.mStream.data(), static_cast<int>(contents.mStream.size()));
    Kiln::DemoFileContents reread;
    if (!Kiln::ParseDemoFile(again.data(), again.size(), "v. 1.0.8", &reread, &error)) std::abort();
    if (reread.mMarkers != contents.mMarkers || reread.mStream != contents.mStream ||
        reread.mLength != contents.mLength || reread.mRandomSeed != contents.mRandomSeed) {
      std::abort();
    }
    Replay(contents.mStream);
  } else {
    if (error.empty()) std::abort();
    Replay(std::vector<uint8_t>(data, data + size));
  }
  return 0;
}

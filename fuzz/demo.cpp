// Demo files and their replay on arbitrary bytes: the file reader must refuse
// or accept without fault, and the event reader, alone or under a replaying
// application, must end, stop or wait on any stream (the file's, or the bytes
// themselves) without reading past it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzPlatform.h"
#include "app/DemoEventReader.h"
#include "app/DemoFile.h"
#include "app/DemoStream.h"
#include "app/KilnAppBase.h"

namespace {

platform::FakePlatform& Fake() { return fuzzsupport::FuzzPlatform(); }

// The payload bits of an event with a fixed-size payload; -1 for those whose
// size the stream tells (blocks, strings) or that are no event of ours.
int FixedPayloadBits(bool isShort, int code) {
  if (isShort) return code == Kiln::DEMO_MOUSE_STEP ? 12 : 4;
  switch (code) {
    case Kiln::DEMO_MOUSE_POSITION: return 24;
    case Kiln::DEMO_MOUSE_BUTTON_AT: return 28;
    case Kiln::DEMO_ACTIVATE:
    case Kiln::DEMO_REGISTRY_WRITE:
    case Kiln::DEMO_FILE_EXISTS:
    case Kiln::DEMO_FILE_WRITE: return 1;
    case Kiln::DEMO_SIZE:
    case Kiln::DEMO_KEY_DOWN:
    case Kiln::DEMO_KEY_UP:
    case Kiln::DEMO_MOUSE_WHEEL: return 8;
    case Kiln::DEMO_DISPLAY_MODE: return 16;
    case Kiln::DEMO_CLOSE:
    case Kiln::DEMO_MOUSE_ENTER:
    case Kiln::DEMO_MOUSE_LEAVE:
    case Kiln::DEMO_LOADING_DONE:
    case Kiln::DEMO_FILLER: return 0;
    default: return -1;
  }
}

// The event reader alone: every event is read as it falls due, with its
// payload; now and then an outside query expects an event the stream may not hold.
void Walk(const std::vector<uint8_t>& bytes) {
  Kiln::Buffer stream;
  stream.SetData(bytes.data(), static_cast<int>(bytes.size()));
  int update = 0;
  Kiln::DemoEventReader reader(stream, update);
  int stops = 0;
  reader.OnStop([&stops](const std::string& why) {
    if (why.empty() || ++stops > 1) std::abort();
  });
  const int64_t streamBits = static_cast<int64_t>(bytes.size()) * 8;
  for (int i = 0; i < 200000 && !reader.Stopped() && !reader.AtEnd(); ++i) {
    if (i % 97 == 96) {
      // An expected event consumes itself; a block-bearing one reads its block.
      Kiln::Buffer block;
      if (reader.Take(Kiln::DEMO_DATA_BLOCK)) reader.ReadBlock(&block);
      continue;
    }
    const int before = reader.EventTime();
    if (!reader.ReadHeader()) {
      if (reader.EventTime() < before) std::abort();
      update = reader.EventTime();
      continue;
    }
    reader.Consume();
    const int fixed = FixedPayloadBits(reader.IsShort(), reader.Code());
    Kiln::Buffer block;
    if (fixed >= 0) {
      if (reader.HasBits(fixed)) stream.ReadBits(fixed, false);
    } else if (reader.Code() == Kiln::DEMO_KEY_CHAR) {
      const int bits = reader.HasBits(1) && stream.ReadBits(1, false) != 0 ? 16 : 8;
      if (!reader.Stopped() && reader.HasBits(bits)) stream.ReadBits(bits, false);
    } else if (reader.Code() == Kiln::DEMO_DATA_BLOCK) {
      reader.ReadBlock(&block);
    } else if (reader.Code() == Kiln::DEMO_FILE_READ || reader.Code() == Kiln::DEMO_REGISTRY_READ) {
      if (reader.HasBits(1) && stream.ReadBits(1, false) != 0) {
        if (reader.Code() == Kiln::DEMO_REGISTRY_READ && reader.HasBits(32)) stream.ReadInt32();
        reader.ReadBlock(&block);
      }
    } else {
      reader.Stop("no event of ours");
    }
    if (stream.mReadBitPos > streamBits && !reader.Stopped()) std::abort();
  }
  if (reader.Stopped() != (stops == 1) || (reader.Stopped() && reader.StopReason().empty())) std::abort();
}

void Replay(const std::vector<uint8_t>& stream) {
  Kiln::KilnAppBase app(Fake());
  app.mRegKey = "Fuzz";
  app.Demo().mPlayingDemo = true;
  app.Demo().mDemoBuffer.SetData(stream.data(), static_cast<int>(stream.size()));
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
    if (!app.TryUpdate() && app.Demo().Reader().AtEnd()) break;
    if (app.Demo().mDemoBuffer.mReadBitPos > static_cast<int>(app.Demo().mDemoBuffer.mData.size()) * 8) std::abort();
  }
  if (app.Demo().Failed() && app.Demo().Error().empty()) std::abort();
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
    Walk(contents.mStream);
    Replay(contents.mStream);
  } else {
    if (error.empty()) std::abort();
    const std::vector<uint8_t> bytes(data, data + size);
    Walk(bytes);
    Replay(bytes);
  }
  return 0;
}

// The language file and the music catalogue on hostile XML: neither loader may
// crash, every marker must name a text that exists, song ids must run 0, 1, 2 ...
// across the compositions, and playing any composition must stay in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/MusicInterface.h"
#include "files/XMLParser.h"
#include "game/data/LanguageTable.h"
#include "game/data/MusicCatalogue.h"

namespace {

class CountingMusic : public Kiln::MusicInterface {
 public:
  bool LoadMusic(int songId, const std::string&) override {
    if (songId != mLoaded) std::abort();  // ids in order, one per load
    ++mLoaded;
    return true;
  }
  void PlayMusic(int songId, int, bool) override {
    if (songId < 0 || songId >= mLoaded) std::abort();
  }
  bool IsPlaying(int) override { return false; }

  int mLoaded = 0;
};

bool Open(Kiln::XMLParser& parser, const uint8_t* data, size_t size) {
  return parser.OpenSource("fuzz.xml", Kiln::MakeMemorySource(data, size));
}

void CheckLanguage(const uint8_t* data, size_t size) {
  Kiln::XMLParser parser;
  if (!Open(parser, data, size)) return;
  Kiln::LanguageTable table("");  // no such file: starts empty
  table.Read(parser);
  if (table.mTexts.size() < static_cast<size_t>(Kiln::kMinLanguageTexts)) std::abort();
  if (table.mMarkers.size() != table.mMarkerTexts.size()) std::abort();
  for (size_t i = 0; i < table.mMarkers.size(); ++i) {
    const int number = table.mMarkerTexts[i];
    if (number < 0 || static_cast<size_t>(number) >= table.mTexts.size()) std::abort();
    table.GetTextByMarker(table.mMarkers[i]);
  }
}

void CheckMusic(const uint8_t* data, size_t size) {
  Kiln::XMLParser parser;
  if (!Open(parser, data, size)) return;
  CountingMusic music;
  int draw = 0;
  Kiln::MusicCatalogue catalogue(&music, [&draw] { return draw++ * 7919 - 3; });
  catalogue.Read(parser);
  int next = 0;
  for (const Kiln::MusicComposition& composition : catalogue.mCompositions) {
    for (int track : composition.mTracks) {
      if (track != next++) std::abort();
    }
  }
  if (next != music.mLoaded) std::abort();
  for (const Kiln::MusicComposition& composition : catalogue.mCompositions) {
    catalogue.PlayComposition(composition.mName);
    catalogue.KeepPlaying();
    const int song = catalogue.GetCurrentTrack();
    if (song < -1 || song >= music.mLoaded) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckLanguage(data, size);
  CheckMusic(data, size);
  return 0;
}

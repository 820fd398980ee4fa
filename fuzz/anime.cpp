// Customer animation-set files on arbitrary bytes: reading must never crash, a
// refused file must leave the set as it was, and an accepted set must write
// back into a file that reads into an equal set. The accepted set is then
// played and drawn by a customer through every animation, pictures and all.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzPlatform.h"
#include "RunScratch.h"
#include "base/ByteSource.h"
#include "game/level/LevelState.h"
#include "game/level/dining/Person.h"
#include "game/level/dining/PersonAnime.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/QuietLevelHost.h"

namespace {

using QuietHost = testsupport::QuietLevelHost;

class SolidPictures : public Kiln::LevelImageLoader {
 public:
  Kiln::Image* LoadLevelImage(const std::string& fileName) override {
    if (fileName.size() % 3 == 0) return nullptr;  // some pictures do not load
    auto* image = new Kiln::MemoryImage();
    image->Create(static_cast<int>(fileName.size() % 7) + 1, static_cast<int>(fileName.size() % 5) + 1);
    return image;
  }
  void LoadingFrameAdvanced() override {}
  void RedrawLoadingScreen() override {}
};

void CheckRoundTrip(const Kiln::PersonAnime& set) {
  Kiln::PersonAnime saved;
  saved.mName = set.mName;
  saved.mMoodDownTime = set.mMoodDownTime;
  saved.mShiftX = set.mShiftX;
  saved.mShiftY = set.mShiftY;
  saved.mImageNames = set.mImageNames;
  saved.mAnimes = set.mAnimes;
  saved.mFileName = (fuzzsupport::RunScratch("anime") / "anime.xml").string();
  if (!saved.Save()) std::abort();
  std::ifstream in(saved.mFileName, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Kiln::PersonAnime again;
  if (!again.Read("again.xml", Kiln::MakeMemorySource(text.data(), text.size())).Loaded()) std::abort();
  if (!again.SameContent(saved)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The set is saved the way the program saves it: through the platform's files.
  fuzzsupport::FuzzPlatform();
  QuietHost host;
  Kiln::RunCatalogues catalogues;
  Kiln::LevelState level(&host, catalogues);
  auto owned = std::make_unique<Kiln::PersonAnime>();
  Kiln::PersonAnime& set = *owned;
  level.Catalogues().mPersonAnimes.push_back(std::move(owned));
  set.mName = "kept";
  set.mImageNames = {"kept.png"};
  set.mAnimes = {{"eat", {{0, 1, 0, 0}}}};
  const Kiln::CatalogueResult result = set.Read("fuzz.xml", Kiln::MakeMemorySource(data, size));
  if (!result.Loaded()) {
    if (set.mName != "kept" || set.mImageNames.size() != 1 || set.mAnimes.size() != 1 || set.mFileName != "") {
      std::abort();
    }
    if (result.mStatus == Kiln::CatalogueStatus::Refused && result.mError.rfind("fuzz.xml, line ", 0) != 0) {
      std::abort();
    }
    return 0;
  }
  CheckRoundTrip(set);

  Kiln::LevelImageQueue queue;
  for (const auto& anime : catalogues.mPersonAnimes) anime->LoadImages(queue);
  SolidPictures pictures;
  queue.LoadAll(pictures);
  Kiln::MemoryImage canvas;
  canvas.Create(32, 32);
  Kiln::Graphics g(&canvas);
  Kiln::Person person(&level, 0);
  person.mX = static_cast<int>(data[0] % 40) - 4;
  person.mY = static_cast<int>(data[size / 2] % 40) - 4;
  for (int anime = -1; anime <= static_cast<int>(set.mAnimes.size()) && anime < 6; ++anime) {
    person.SetAnime(anime);
    person.mFlipped = (anime & 1) != 0;
    person.mAngry = anime == 2;
    for (int tick = 0; tick < 24; ++tick) {
      ++host.mUpdateCount;
      person.UpdateAnime();
      person.Draw(&g, false);  // no cup carried over the room
    }
  }
  return 0;
}

/*
 * Reads a customer type's animation set from XML, writes it back, and hands out its frames and
 * pictures. Read fills local copies and moves them into the members only after a clean parse.
 * LoadImages then gives the queue one slot in mImages per name, and a frame's image number picks
 * the slot, so names and slots must keep the same order. FindState and StateImage answer null for
 * whatever is out of range, which callers use to detect the end of an animation.
 */
#include "game/level/dining/PersonAnime.h"

#include "base/ByteSource.h"
#include "files/PakInterface.h"
#include "files/XMLWriter.h"
#include "game/data/DataFile.h"
#include "game/data/LevelImageQueue.h"
#include "graphics/Image.h"

namespace Kiln {

// The set owns its pictures through raw pointers, which is why copying is disabled: two copies
// would delete the same pictures.
PersonAnime::~PersonAnime() { UnloadImages(); }

CatalogueResult PersonAnime::Load(const std::string& fileName) { return Read(fileName, OpenFileSource(fileName)); }

CatalogueResult PersonAnime::Read(const std::string& fileName, std::unique_ptr<ByteSource> source) {
  CatalogueReader reader(fileName, std::move(source));
  // The file adds to what the set holds; the set takes it only once the whole
  // file has read cleanly.
  std::string name = mName;
  int moodDownTime = mMoodDownTime, shiftX = mShiftX, shiftY = mShiftY;
  std::vector<std::string> imageNames = mImageNames;
  std::vector<Anime> animes = mAnimes;
  // With two animations already held this is 2, so a State read before the file's first named
  // Anime finds the size still at 2 and is dropped; after that Anime the size is 3 and frames are
  // accepted.
  const size_t firstNewAnime = animes.size();
  // A State that leaves img or time out repeats the previous State's.
  State working;
  XMLElement element;
  while (reader.Next(&element)) {
    // End tags are skipped, so nesting is not tracked here: a State joins the animation opened
    // last.
    if (element.mType != XMLElement::TYPE_START) continue;
    const std::string& tag = element.mValue;
    if (tag == "PersonAnime") {
      if (HasAttribute(element, "Name")) name = AttributeText(element, "Name");
      reader.ReadInt(element, "MoodDownTime", &moodDownTime);
      shiftY = reader.Int(element, "ShiftY");
      shiftX = reader.Int(element, "ShiftX");
    } else if (tag == "Image") {
      if (element.mSection == "PersonAnime/Images" && HasAttribute(element, "src")) {
        imageNames.push_back(AttributeText(element, "src"));
      }
    } else if (tag == "Anime") {
      // An Anime without a name opens nothing: its frames go to the one before.
      if (HasAttribute(element, "name")) animes.push_back({AttributeText(element, "name"), {}});
    } else if (tag == "State") {
      reader.ReadInt(element, "img", &working.mImage);
      reader.ReadInt(element, "time", &working.mTime);
      // Unlike img and time, the shifts are set anew for each State and do not carry over from the
      // previous one.
      working.mShiftX = reader.Int(element, "ShiftX");
      working.mShiftY = reader.Int(element, "ShiftY");
      // A frame before the file's first animation has nowhere to go; the
      // animations the set already held are not the file's to extend.
      if (animes.size() > firstNewAnime) animes.back().mStates.push_back(working);
    }
  }
  CatalogueResult result = reader.Result();
  if (!result.Loaded()) return result;
  // Set only after a clean read, so a failed Read does not change the file that Save writes to.
  mFileName = fileName;
  mName = std::move(name);
  mMoodDownTime = moodDownTime;
  mShiftX = shiftX;
  mShiftY = shiftY;
  mImageNames = std::move(imageNames);
  mAnimes = std::move(animes);
  return result;
}

bool PersonAnime::Save() const {
  XMLWriter writer;
  if (!writer.OpenFile(mFileName)) return false;
  writer.StartElement("PersonAnime");
  writer.WriteAttribute("Name", mName);
  writer.WriteAttribute("MoodDownTime", mMoodDownTime);
  writer.WriteAttribute("ShiftY", mShiftY);
  writer.WriteAttribute("ShiftX", mShiftX);
  writer.StartElement("Images");
  for (const std::string& imageName : mImageNames) {
    writer.StartElement("Image");
    writer.WriteAttribute("src", imageName);
    writer.StopElement();
  }
  writer.StopElement();
  for (const Anime& anime : mAnimes) {
    writer.StartElement("Anime");
    writer.WriteAttribute("name", anime.mName);
    for (const State& state : anime.mStates) {
      writer.StartElement("State");
      // Image and time are written even when they are 0, because Read would otherwise repeat the
      // previous State's values.
      writer.WriteAttribute("img", state.mImage);
      writer.WriteAttribute("time", state.mTime);
      if (state.mShiftX != 0) writer.WriteAttribute("ShiftX", state.mShiftX);
      if (state.mShiftY != 0) writer.WriteAttribute("ShiftY", state.mShiftY);
      writer.StopElement();
    }
    writer.StopElement();
  }
  writer.StopElement();
  return writer.CloseFile();
}

void PersonAnime::LoadImages(LevelImageQueue& queue) {
  if (mImagesLoaded) return;
  // Every slot first, so that the targets handed to the queue stay put.
  const size_t first = mImages.size();
  mImages.resize(first + mImageNames.size(), nullptr);
  for (size_t i = 0; i < mImageNames.size(); ++i) queue.Queue(&mImages[first + i], mImageNames[i]);
  // This marks the pictures as queued, not as arrived: until the queue is loaded the slots are
  // null and StateImage returns null.
  mImagesLoaded = true;
}

// Must not run between queueing and loading, as the queue would be left with the addresses of
// removed slots. Deleting a slot that is still null does nothing.
void PersonAnime::UnloadImages() {
  while (!mImages.empty()) {
    delete mImages.back();
    mImages.pop_back();
  }
  mImagesLoaded = false;
}

// The pointer leads into mAnimes, so it must not be kept across a successful Read or another
// change to the animations.
const PersonAnime::State* PersonAnime::FindState(int anime, int frame) const {
  if (anime < 0 || anime >= static_cast<int>(mAnimes.size())) return nullptr;
  const std::vector<State>& states = mAnimes[static_cast<size_t>(anime)].mStates;
  if (frame < 0 || frame >= static_cast<int>(states.size())) return nullptr;
  return &states[static_cast<size_t>(frame)];
}

Image* PersonAnime::StateImage(const State& state) const {
  if (state.mImage < 0 || state.mImage >= static_cast<int>(mImages.size())) return nullptr;
  return mImages[static_cast<size_t>(state.mImage)];
}

// Order counts for names, animations and frames. The set's own mShiftX and mShiftY are compared,
// while mShiftGroups is left out.
bool PersonAnime::SameContent(const PersonAnime& other) const {
  return mImageNames == other.mImageNames && mAnimes == other.mAnimes && mMoodDownTime == other.mMoodDownTime &&
         mShiftX == other.mShiftX && mShiftY == other.mShiftY && mName == other.mName;
}

}  // namespace Kiln

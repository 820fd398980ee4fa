/*
 * Reads the person file and the group file, ties the hidden objects to the level's scene and
 * settles what each person wants. Both readers collect into local lists and hand them over only
 * when the whole file has loaded, so a broken file leaves the persons and groups already held as
 * they were. LoadGroups ends in Prepare, which matches persons against groups by object name;
 * persons loaded after it need another Prepare before they have picks. The groups own their
 * objects while scene pictures hold plain pointers to them, so an object must be detached before
 * it is destroyed.
 */
#include "game/level/hunt/PixelHunt.h"

#include <algorithm>
#include <utility>

#include "base/ByteSource.h"
#include "files/PakInterface.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/CatalogueFile.h"
#include "game/data/WeightedChoice.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

PixelObject::~PixelObject() = default;

const PixelObjectImage* PixelObject::CurrentImage() const {
  // The index is -1 until Prepare sets it to 0, which gives null before setup. An object without
  // entries also gives null afterwards, since index 0 is not below a size of 0.
  if (mCurrentImage < 0 || mCurrentImage >= static_cast<int>(mImages.size())) return nullptr;
  return &mImages[mCurrentImage];
}

PixelObjectImage* PixelObject::CurrentImage() {
  // as_const selects the const overload; without it this function would call itself without end.
  // Casting the const away is allowed because this object is not const here.
  return const_cast<PixelObjectImage*>(std::as_const(*this).CurrentImage());
}

// These are defaulted here rather than in the header because the header only forward-declares
// ComicsPatch, and destroying a unique_ptr needs the complete type.
PixelHunt::GroupObject::GroupObject() = default;
PixelHunt::GroupObject::GroupObject(GroupObject&&) noexcept = default;
PixelHunt::GroupObject& PixelHunt::GroupObject::operator=(GroupObject&&) noexcept = default;
PixelHunt::GroupObject::~GroupObject() = default;

PixelHunt::HuntPerson::~HuntPerson() = default;

PixelHunt::PixelHunt(PixelHuntHost* app, PixelHuntLevel* level) : mApp(app), mLevel(level) {}

PixelHunt::~PixelHunt() {
  // Objects go from the last group to the first, each group's from its last;
  // none may stay behind in a scene picture that outlives the hunt.
  for (auto group = mGroups.rbegin(); group != mGroups.rend(); ++group) {
    while (!group->mObjects.empty()) {
      // Detach reads the object's name and asks the level for its scene, so it must come before
      // pop_back frees the object, and the level must still be able to answer while the hunt is
      // destroyed.
      Detach(group->mObjects.back().get());
      group->mObjects.pop_back();
    }
    if (group->mPatch) group->mPatch->Clear();
    group->mPatch.reset();
  }
  mGroups.clear();
  mPersonList.reset();
}

namespace {

// A picture named by a hunt file; a name that loads nothing is reported.
std::unique_ptr<MemoryImage> LoadPicture(PixelHuntHost* app, const std::string& fileName, const CatalogueReader& reader,
                                         std::vector<std::string>& problems) {
  // The host returns a plain pointer that the caller owns, so it is wrapped at once. Without a
  // host the picture counts as failed and is reported like a missing file.
  std::unique_ptr<MemoryImage> picture(app ? app->LoadImageFile(fileName) : nullptr);
  if (!picture) problems.push_back(reader.Where() + ": cannot load picture \"" + fileName + "\"");
  return picture;
}

void KeepResult(const CatalogueResult& result, std::vector<std::string>& problems) {
  if (result.mStatus == CatalogueStatus::Refused) problems.push_back(result.mError);
}

}  // namespace

void PixelHunt::Load(const std::string& personFile) { Load(personFile, OpenFileSource(personFile)); }

void PixelHunt::LoadGroups(const std::string& groupFile) { LoadGroups(groupFile, OpenFileSource(groupFile)); }

void PixelHunt::Load(const std::string& personFile, std::unique_ptr<ByteSource> source) {
  // The list is made before anything is read, so a file that cannot be opened still leaves an
  // empty list, which IsComplete takes as a finished hunt.
  if (!mPersonList) mPersonList = std::make_unique<PersonList>(mApp);
  CatalogueReader reader(personFile, std::move(source));
  std::vector<std::string> problems;
  std::vector<std::unique_ptr<HuntPerson>> persons;
  // The modes start from the list's present ones, so a file with no Type, or a different one,
  // keeps them. Each known Type sets one and clears the other, and neither reaches the list unless
  // the file loads.
  bool contour = mPersonList->mContour;
  bool language = mPersonList->mLanguage;
  int slotsTaken = 0;
  XMLElement element;
  while (reader.Next(&element)) {
    if (element.mType != XMLElement::TYPE_START) continue;
    const std::string& name = element.mValue;
    if (name == "PixelHunt") {
      const std::string& type = AttributeText(element, "Type");
      if (type == "Contur") {
        contour = true;
        language = false;
      } else if (type == "LNG") {
        language = true;
        contour = false;
      }
    } else if (name == "Person") {
      auto person = std::make_unique<HuntPerson>(mApp);
      // Five persons in a file get slots 0, 1, 2, -1 and -1; a person with -1 is neither placed
      // nor shown on the panel.
      person->mSlot = slotsTaken < kSlots ? slotsTaken++ : -1;
      if (HasAttribute(element, "Name")) person->mName = AttributeText(element, "Name");
      if (HasAttribute(element, "Image"))
        person->mImage = LoadPicture(mApp, AttributeText(element, "Image"), reader, problems);
      // The person is kept all the same. With a quantity of 0 the loop in Pick does not run, so
      // none of the objects is marked present and Prepare empties the wanted list.
      if (!reader.ReadInt(element, "QuantityObject", &person->mQuantityObject))
        problems.push_back(reader.Where() + ": Person without QuantityObject wants nothing");
      persons.push_back(std::move(person));
    } else if (name == "Object") {
      if (persons.empty()) {
        problems.push_back(reader.Where() + ": Object before any Person is left out");
        continue;
      }
      HuntPerson& person = *persons.back();
      auto object = std::make_unique<PixelObject>(mApp);
      if (HasAttribute(element, "Name")) object->mName = AttributeText(element, "Name");
      if (HasAttribute(element, "Image"))
        object->mImage = LoadPicture(mApp, AttributeText(element, "Image"), reader, problems);
      if (HasAttribute(element, "lng")) object->mLanguageText = AttributeText(element, "lng");
      // Weights and wanted objects go by index: an Object without a weight is
      // never picked rather than shifting the weights of those after it.
      int weight = 0;
      if (!reader.ReadInt(element, "Weight", &weight))
        problems.push_back(reader.Where() + ": Object without Weight is never wanted");
      person.mWeights.push_back(weight);
      person.mWanted.push_back(std::move(object));
    }
  }
  const CatalogueResult result = reader.Result();
  KeepResult(result, mProblems);
  // The persons collected so far go with their pictures, and so do the smaller problems noted on
  // the way; for a refused file only the reader's own error stays.
  if (!result.Loaded()) return;
  mProblems.insert(mProblems.end(), problems.begin(), problems.end());
  mPersonList->mContour = contour;
  mPersonList->mLanguage = language;
  // Slots 0-2 go to the first three persons of the file, wherever the list stands.
  for (auto& person : persons) mPersonList->mPersons.push_back(std::move(person));
}

void PixelHunt::LoadGroups(const std::string& groupFile, std::unique_ptr<ByteSource> source) {
  CatalogueReader reader(groupFile, std::move(source));
  std::vector<std::string> problems;
  std::vector<GroupObject> groups;
  GroupObject collecting;
  // An Image that leaves a value out repeats the previous Image of the file.
  PixelObjectImage working;
  XMLElement element;
  while (reader.Next(&element)) {
    const std::string& name = element.mValue;
    if (element.mType == XMLElement::TYPE_END) {
      if (name == "GroupObject") {
        groups.push_back(std::move(collecting));
        // A moved-from group still carries its old plain values, so a fresh one is assigned before
        // the next element is read.
        collecting = GroupObject();
      }
      continue;
    }
    if (element.mType != XMLElement::TYPE_START) continue;
    if (name == "GroupObject") {
      collecting.mScriptFileName = AttributeText(element, "ScriptFileName");
      collecting.mQuantityObject = 2;
      reader.ReadInt(element, "QuantityObject", &collecting.mQuantityObject);
    } else if (name == "PixelObject") {
      auto object = std::make_unique<PixelObject>(mApp);
      if (HasAttribute(element, "Name")) object->mName = AttributeText(element, "Name");
      object->mNameBeforeDraw = AttributeText(element, "NameBeforeDraw");
      object->mCheckComicsImage = AttributeText(element, "CheckComicsImage");
      int weight = 0;
      if (reader.ReadInt(element, "Weight", &weight)) collecting.mWeights.push_back(weight);
      if (HasAttribute(element, "imgMain"))
        object->mImage = LoadPicture(mApp, AttributeText(element, "imgMain"), reader, problems);
      collecting.mObjects.push_back(std::move(object));
    } else if (name == "Image") {
      if (collecting.mObjects.empty()) {
        problems.push_back(reader.Where() + ": Image outside a PixelObject is left out");
        continue;
      }
      PixelObject& object = *collecting.mObjects.back();
      // The picture is the one value not carried over from the previous Image: each entry starts
      // from its own object's main picture. When an img is named but fails to load, the entry gets
      // null and is not drawn, with no return to the main picture. The plain pointers stay valid
      // as mOwnImages grows, because the pictures themselves do not move.
      working.mImage = object.mImage.get();
      if (HasAttribute(element, "img")) {
        auto own = LoadPicture(mApp, AttributeText(element, "img"), reader, problems);
        working.mImage = own.get();
        if (own) object.mOwnImages.push_back(std::move(own));
      } else if (!object.mImage) {
        problems.push_back(reader.Where() + ": Image without img for an object without imgMain");
      }
      // After an entry with X 100, Y 50 and scale 0.5, an Image giving only X 120 becomes 120, 50
      // and 0.5. The carry also crosses from one PixelObject or group to the next.
      int number = 0;
      if (reader.ReadInt(element, "X", &number)) working.mX = static_cast<float>(number);
      if (reader.ReadInt(element, "Y", &number)) working.mY = static_cast<float>(number);
      reader.ReadDouble(element, "angle", &working.mAngle);
      reader.ReadDouble(element, "scale", &working.mScale);
      reader.ReadInt(element, "transparency", &working.mTransparency);
      reader.ReadInt(element, "R", &working.mRed);
      reader.ReadInt(element, "B", &working.mBlue);
      reader.ReadInt(element, "G", &working.mGreen);
      object.mImages.push_back(working);
    }
  }
  const CatalogueResult result = reader.Result();
  KeepResult(result, mProblems);
  if (result.Loaded()) {
    mProblems.insert(mProblems.end(), problems.begin(), problems.end());
    for (GroupObject& group : groups) mGroups.push_back(std::move(group));
  }
  // This runs even when the file failed, so the persons are still matched against whatever groups
  // are there.
  Prepare();
}

void PixelHunt::Pick(HuntPerson& person, bool language) {
  std::vector<int> weights = person.mWeights;
  // Draws without putting back: a picked index has its weight set to 0. With weights 5, 0, 3 and a
  // quantity of 3, indices 0 and 2 are taken in either order and the third round ends the loop.
  for (int n = 0; n < person.mQuantityObject; ++n) {
    const int i = PickWeightedIndex(weights);
    // More picks than positive weights: nothing is left to pick.
    if (i < 0 || i >= static_cast<int>(person.mWanted.size())) break;
    weights[i] = 0;
    person.mWeights[i] = 0;
    PixelObject& wanted = *person.mWanted[i];
    for (GroupObject& group : mGroups) {
      for (auto& object : group.mObjects) {
        // A pick that matches no hidden object still uses up one of the quantity but stays
        // unmarked, so a person may end up wanting fewer objects than the file asks for.
        if (object->mName != wanted.mName) continue;
        wanted.mPresent = true;
        if (language) {
          Comics* scene = mLevel ? mLevel->Scene() : nullptr;
          if (scene) wanted.mLanguageText = scene->ResolveText(wanted.mLanguageText);
        }
      }
    }
  }
}

void PixelHunt::Prepare() {
  Comics* scene = mLevel ? mLevel->Scene() : nullptr;
  for (GroupObject& group : mGroups) {
    // The patch is kept even when it has no script or its script fails to load, so running Prepare
    // again neither reloads it nor reports the same error twice.
    if (!group.mPatch) {
      group.mPatch = std::make_unique<ComicsPatch>(mApp ? mApp->SceneHost() : nullptr, scene);
      if (!group.mScriptFileName.empty() && !group.mPatch->Load(group.mScriptFileName))
        mProblems.push_back(group.mPatch->GetErrorText());
    }
    for (auto& object : group.mObjects) {
      if (object->mCurrentImage >= 0) continue;  // set up by an earlier Prepare
      // This also marks the object as set up, which stops a later Prepare from attaching it to the
      // same picture twice. The scene must therefore be there the first time, as an object passed
      // over without one is not attached later.
      object->mCurrentImage = 0;
      if (PixelObjectImage* first = object->CurrentImage()) {
        // DrawObject reckons the flight of a found object from this start point, because it
        // overwrites the entry's own position on the way.
        object->mStartX = static_cast<int>(first->mX);
        object->mStartY = static_cast<int>(first->mY);
      }
      if (object->mNameBeforeDraw.empty() || !scene) continue;
      for (ComicsImage* image : scene->mImages) {
        if (image->mName == object->mNameBeforeDraw) image->mPixelObjects.push_back(object.get());
      }
    }
  }
  if (!mPersonList) return;
  for (auto& person : mPersonList->mPersons) {
    // With neither mode on nothing is picked, so newly read persons lose all their wanted objects
    // in the next step.
    if (mPersonList->mContour || mPersonList->mLanguage) Pick(*person, mPersonList->mLanguage);
    // Whatever is not hidden in the scene is dropped; the rest keep file order.
    std::erase_if(person->mWanted, [](const auto& wanted) { return !wanted->mPresent; });
  }
}

void PixelHunt::Detach(PixelObject* object) {
  Comics* scene = mLevel ? mLevel->Scene() : nullptr;
  // An object without this name was not attached by Prepare, so there is nothing to search.
  // Otherwise all pictures are searched, since several may share the name and each then holds the
  // pointer.
  if (!scene || object->mNameBeforeDraw.empty()) return;
  for (ComicsImage* image : scene->mImages) std::erase(image->mPixelObjects, object);
}

}  // namespace Kiln

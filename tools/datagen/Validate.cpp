// The finished set read back with the game's own readers, from the pack, the way
// the program reads it: manifest groups loaded through the resource manager,
// catalogues, animation sets, the language table, the music catalogue, all 70
// levels through the level loader (with the scenes, decor patches and hidden-
// object files they start), and the cross-file rules (every named picture
// exists, no picture name starts with "_").
//
// Sections: pictures, the hosts, checks.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "DataFolderPlatform.h"
#include "Frame.h"
#include "SceneReadBackHost.h"
#include "app/ResourceManager.h"
#include "audio/DSoundManager.h"
#include "audio/MusicInterface.h"
#include "files/ImageLib.h"
#include "files/PakInterface.h"
#include "files/XMLParser.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/DishTypes.h"
#include "game/data/LanguageTable.h"
#include "game/data/MusicCatalogue.h"
#include "game/data/PersonTypes.h"
#include "game/data/PlayerProfile.h"
#include "game/data/UpgradeCatalogue.h"
#include "game/level/LevelFile.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/hunt/PixelHunt.h"
#include "game/screens/map/MapData.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImage.h"
#include "platform/headless/NullSoundDevice.h"

namespace datagen {

namespace {

using Problems = std::vector<std::string>;

// ---- Pictures -------------------------------------------------------------------
// Whether a picture name reads, as the game's image loader reads it.
class PictureCheck {
 public:
  // The list is shared, not owned. The same vector is passed to the other checks in
  // ValidateDataSet, so it has to outlive this object and the messages come out in the order the
  // checks run.
  explicit PictureCheck(Problems& problems) : mProblems(problems) {}

  // Decodes a picture once per name and remembers the outcome, failures included. The message is
  // added on each call, so a broken picture named in three places gives three messages, one per
  // place. Callers that only want the message may ignore the result.
  bool Check(const std::string& name, const std::string& whereNamed) {
    auto known = mKnown.find(name);
    if (known == mKnown.end()) {
      // The decoded image is freed at the end of this block, because only the yes or no is kept.
      std::unique_ptr<ImageLib::Image> image(ImageLib::GetImage(name));
      known = mKnown.emplace(name, image != nullptr).first;
    }
    if (!known->second) mProblems.push_back(whereNamed + ": picture \"" + name + "\" cannot be read");
    return known->second;
  }

 private:
  Problems& mProblems;
  std::map<std::string, bool> mKnown;
};

// ---- Hosts ----------------------------------------------------------------------
class CheckResourceHost : public Kiln::ResourceHost {
 public:
  // The sound manager is given the device's address, so mDevice must stay declared before mSounds.
  // Members are built in declaration order and destroyed in reverse, which keeps the device alive
  // around the manager.
  CheckResourceHost() : mSounds(&mDevice, false) {}
  Kiln::SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                      uint32_t alphaColor) override {
    return mCache.GetSharedImage(fileName, variant, isNew, alphaColor);
  }
  // Collects the text instead of stopping, so that one run can list many problems. CheckManifest
  // copies these into the common list after the groups have been loaded.
  void FatalError(const std::string& text) override { mErrors.push_back(text); }
  Kiln::SoundManager* GetSoundManager() override { return &mSounds; }

  Kiln::SharedImageCache mCache;
  platform::NullSoundDevice mDevice;
  Kiln::DSoundManager mSounds;
  Problems mErrors;
};

// Scenes and patches see the fonts and sounds the manifest loaded.
class CheckSceneHost : public SceneReadBackHost {
 public:
  CheckSceneHost(Kiln::ResourceManager& resources, PictureCheck& pictures, std::vector<std::string> customerTypes)
      : SceneReadBackHost(std::move(customerTypes)), mResources(resources), mPictures(pictures) {}
  // The file now being read, used as the place in picture messages. CheckScene and CheckPatch set
  // it before they load, otherwise a bad picture would be charged to the file read before.
  std::string mFile;

  // Returns a small blank picture of 4 x 4 in place of the real one, as only readability is tested
  // here. A scene therefore sees that size whatever the file holds. The host keeps no pointer to
  // the picture it returns.
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    if (!mPictures.Check(fileName, mFile)) return nullptr;
    auto* image = new Kiln::MemoryImage();
    image->Create(4, 4);
    return image;
  }
  Kiln::Font* GetFont(const std::string& id) override { return mResources.FindLoadedFont(id); }
  // An unknown sound id arrives as an exception. It is turned into -1 here so that it does not
  // break off the reading of the scene, and no problem is noted for it.
  int GetSound(const std::string& id) override {
    try {
      return mResources.GetSoundThrow(id);
    } catch (...) {
      return -1;
    }
  }

 private:
  Kiln::ResourceManager& mResources;
  PictureCheck& mPictures;
};

// It stands for both the application and the level around the hunt.
class CheckHuntHost : public Kiln::PixelHuntHost, public Kiln::PixelHuntLevel {
 public:
  // Both arguments are held by reference and must outlive the host. Scenes go through the shared
  // scene host, while the hunt's own pictures come through LoadImageFile below.
  CheckHuntHost(CheckSceneHost& scenes, PictureCheck& pictures) : mScenes(scenes), mPictures(pictures) {}
  std::string mFile;
  // Owned here and lent to the hunt through Scene(), so it has to be filled before the hunt loads
  // its files.
  std::unique_ptr<Kiln::Comics> mScene;

  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    if (!mPictures.Check(fileName, mFile)) return nullptr;
    auto* image = new Kiln::MemoryImage();
    image->Create(40, 40);
    return image;
  }
  Kiln::Comics* Scene() override { return mScene.get(); }
  Kiln::ComicsHost* SceneHost() override { return &mScenes; }
  // The check only reads the hunt: there is no play to serve.
  void PlaySample(int) override {}
  Kiln::PlayerProfile* CurrentPlayer() override { return nullptr; }
  Kiln::ParticleEmitter* SpawnEffect(const std::string&, float, float) override { return nullptr; }
  bool HasEffect(const std::string&) override { return false; }
  void RenderEffects(Kiln::Graphics*) override {}
  bool LessonPending() override { return false; }
  bool HintShown() override { return false; }
  // The queries about play get fixed answers: no player, no lesson, no time left, and a hint that
  // counts as done.
  bool CheckHintDone(int, int, int) override { return true; }
  void LaunchCoin(int, int, int, int) override {}
  void AddBonusCoin() override {}
  void AddServed() override {}
  void SetCursor(int) override {}
  int TimeLeft() override { return 0; }
  void DrawWrappedText(Kiln::Graphics*, int, int, int, int, const std::string&, int, int) override {}

 private:
  CheckSceneHost& mScenes;
  PictureCheck& mPictures;
};

// Takes the place of the music player while the catalogue loads. It notes each track's file name
// and reports success, so the catalogue reads on. Whether the files exist is tested later from
// mFiles, in CheckMusicCatalogue.
class RecordingMusic : public Kiln::MusicInterface {
 public:
  bool LoadMusic(int, const std::string& fileName) override {
    mFiles.push_back(fileName);
    return true;
  }
  std::vector<std::string> mFiles;
};

// Asks by opening through the pack interface, the same route the readers take, and closes the
// handle at once. The content is not looked at, so an empty or garbled file still counts as
// existing.
bool FileExists(const std::string& name) {
  PakFileHandle* f = PakOpen(name.c_str(), "rb");
  if (!f) return false;
  PakClose(f);
  return true;
}

// What the level loader hands on: it starts scenes and hunts, which are read
// back at once, and its pictures are checked instead of drawn.
class CheckLevelHooks : public Kiln::LevelLoadHooks {
 public:
  CheckLevelHooks(CheckSceneHost& scenes, PictureCheck& pictures, Problems& problems)
      : mScenes(scenes), mPictures(pictures), mProblems(problems) {}
  // The level being read, as the opening of each message. CheckLevels sets it before it calls the
  // loader, since the hooks below are called from inside the load.
  std::string mWhere;

  bool EnteringBoard() const override { return true; }
  void ClearLevel() override {}
  void NewPixelHunt() override {}
  // Remembers the scene name for a later LoadPixelHunt, then reads the scene back and drops it. An
  // empty name is remembered too, but there is no file to check for it.
  void StartBackgroundScene(const std::string& sceneFile) override {
    mScene = sceneFile;
    if (!sceneFile.empty()) CheckScene(sceneFile, mWhere);
  }
  void LoadPixelHunt(const std::string& description, const std::string& groups) override;
  // Nothing is applied while a level loads. CheckLevels reads the decor patches separately, going
  // through the upgrade catalogue, so each one is covered whatever the profile owns.
  void ApplyDecorPatch(const std::string&) override {}
  void ReadingDone() override {}
  // A readable picture is answered with a MemoryImage that was never given a size, an unreadable
  // one with null after the problem has been noted.
  Kiln::Image* LoadLevelImage(const std::string& fileName) override {
    return mPictures.Check(fileName, mWhere) ? new Kiln::MemoryImage() : nullptr;
  }
  void LoadingFrameAdvanced() override {}
  void RedrawLoadingScreen() override {}

  // Loads a scene and notes a missing file and a file that does not parse as different problems.
  // The scene is returned even when loading failed, so the result is never null and callers can
  // pass it on without a test. It holds a pointer to mScenes, which must outlive it.
  std::unique_ptr<Kiln::Comics> CheckScene(const std::string& file, const std::string& where) {
    mScenes.mFile = file;
    auto scene = std::make_unique<Kiln::Comics>(&mScenes);
    if (!FileExists(file))
      mProblems.push_back(where + ": scene " + file + " does not exist");
    else if (!scene->LoadScript(file))
      mProblems.push_back(where + ": scene " + file + " does not load");
    NoteUnknownFigures(file, where);
    return scene;
  }
  // Loads a patch against a scene that the caller keeps. The patch is gone when this returns,
  // before the caller's scene, so its pointer to the scene does not dangle.
  void CheckPatch(const std::string& file, const std::string& where, Kiln::Comics* scene) {
    mScenes.mFile = file;
    Kiln::ComicsPatch patch(&mScenes, scene);
    if (!FileExists(file))
      mProblems.push_back(where + ": patch " + file + " does not exist");
    else if (!patch.Load(file))
      mProblems.push_back(where + ": patch " + file + " does not load");
    NoteUnknownFigures(file, where);
  }
  // The scene host gathers unknown figure names across loads. They are cleared after each file,
  // because otherwise the next scene or patch would be blamed for them again.
  void NoteUnknownFigures(const std::string& file, const std::string& where) {
    for (const std::string& name : mScenes.mUnknownFigures)
      mProblems.push_back(where + ": " + file + " shows a figure of no customer type: " + name);
    mScenes.mUnknownFigures.clear();
  }

  // Set by StartBackgroundScene and kept until its next call. LoadPixelHunt builds the hunt's
  // scene from it, so the loader has to start the scene first.
  std::string mScene;
  // One entry per hunt loaded, in level order and with repeats if levels share a file.
  // CheckWantedTexts goes through it after the levels are done.
  std::vector<std::string> mHuntFiles;

 private:
  CheckSceneHost& mScenes;
  PictureCheck& mPictures;
  Problems& mProblems;
};

// Reads both files of a hunt the way play would, against a freshly loaded copy of the level's
// scene. A fault in that scene is thus listed again here. The hunt's own findings are copied over,
// and after them a plain message for each of the two files that does not exist.
void CheckLevelHooks::LoadPixelHunt(const std::string& description, const std::string& groups) {
  mHuntFiles.push_back(description);
  // Declared before the hunt so that it is destroyed after it, since the hunt holds the host's
  // address twice, once for each of its two interfaces.
  CheckHuntHost host(mScenes, mPictures);
  host.mFile = description;
  host.mScene = CheckScene(mScene, mWhere);
  Kiln::PixelHunt hunt(&host, &host);
  hunt.Load(description);
  // Switched between the two loads so that a bad picture is reported under the file that names it.
  host.mFile = groups;
  hunt.LoadGroups(groups);
  for (const std::string& p : hunt.Problems()) mProblems.push_back(mWhere + ": " + p);
  for (const std::string& file : {description, groups})
    if (!FileExists(file)) mProblems.push_back(mWhere + ": hidden-object file " + file + " does not exist");
}

// ---- Checks -----------------------------------------------------------------------
// Each dish: its main type first, its turns right after it, the last turning back
// to the main type; the starter dish exists as a full 2 x 2 shape.
void CheckDishCycles(const std::vector<Kiln::DishType>& dishes, Problems& problems) {
  // The list order is itself under test. With A as main type and turns B, C and D, the walk goes A
  // to B to C to D, stops because D turns back to A, and goes on at the entry after D. A dish
  // whose next turn is itself is a group of one.
  const std::string file = "levels/Dishes.xml";
  bool starter = false;
  for (size_t i = 0; i < dishes.size();) {
    const Kiln::DishType& main = dishes[i];
    // A main type names itself as its main dish. Any other entry met here was not taken in by the
    // group before it, so it is reported and skipped by itself.
    if (main.mMainDishName != main.mName) {
      problems.push_back(file + ": type " + main.mName + " should follow its main type " + main.mMainDishName);
      ++i;
      continue;
    }
    // A missing dish and a dish of the wrong shape end in the same message, because the flag is
    // false in both cases.
    if (main.mName == "TobrelMain")
      starter = main.mSizeX == 2 && main.mSizeY == 2 && main.mShape[0][0] && main.mShape[0][1] && main.mShape[1][0] &&
                main.mShape[1][1];
    size_t k = i;
    // Takes at most four steps, so a chain that never returns to the main type cannot run on. If
    // it is longer, the entries left over are reported one by one as not following their main
    // type.
    for (int steps = 0; steps < 4 && dishes[k].mNextRotName != main.mName; ++steps) {
      // The bounds test comes first because the other two read the entry after k. That entry must
      // be the turn named by the current one and must belong to the same main type.
      if (k + 1 >= dishes.size() || dishes[k + 1].mName != dishes[k].mNextRotName ||
          dishes[k + 1].mMainDishName != main.mName) {
        problems.push_back(file + ": the turns of " + main.mName + " do not follow it in order back to it");
        break;
      }
      ++k;
    }
    // After a break k is still the last entry that fitted, so the walk resumes at the first one
    // that did not. This always moves forward by at least one entry.
    i = k + 1;
  }
  if (!starter) problems.push_back(file + ": the starter dish TobrelMain must be a full 2 x 2 shape");
}

// The shapes the game counts on in the upgrade catalogue.
void CheckUpgrades(const Kiln::UpgradeCatalogue& u, Problems& problems) {
  const std::string file = "levels/Upgrades.xml";
  const auto& widths = u.mUpgradeLevels[0];
  // The size is tested first, and the short circuit keeps the three index reads from running on a
  // shorter table.
  if (widths.size() != 3 || widths[0].mValue != 8 || widths[1].mValue != 9 || widths[2].mValue != 10)
    problems.push_back(file + ": the plate table must widen the field to 8, 9 and 10 columns");
  for (const auto& level : u.mUpgradeLevels[5])
    if (level.mValue < 1) problems.push_back(file + ": a battery run time below 1 stops the battery clock");
  if (u.mTableUpgrades.size() != 10)
    problems.push_back(file + ": needs a base and an upgraded table set per restaurant");
  // Table sets come in pairs per restaurant, so the index halved gives the owner: sets 0 and 1
  // belong to restaurant 0, sets 8 and 9 to restaurant 4. The loop runs over the real size, so a
  // wrong count does not stop it.
  for (size_t i = 0; i < u.mTableUpgrades.size(); ++i)
    if (u.mTableUpgrades[i].mRestaurant != int(i / 2))
      problems.push_back(file + ": table set " + std::to_string(i) + " belongs to restaurant " + std::to_string(i / 2));
  if (u.mDecorUpgrades.size() != 6)
    problems.push_back(file + ": needs the bare room and one decor per restaurant");
  else if (u.mDecorUpgrades[0].mHeart < 1)
    problems.push_back(file + ": the bare room's hearts must be at least 1");
  const auto& c = u.mComboThresholds;
  // The comparison is strict, so two equal thresholds are reported as well.
  if (!(c[0] < c[1] && c[1] < c[2])) problems.push_back(file + ": the placement thresholds must rise");
}

// Groups and scripted guests name customer types that exist.
void CheckLevelGuests(const Kiln::LevelData& level, const std::vector<Kiln::PersonTypeEntry>& persons,
                      const std::string& where, Problems& problems) {
  // A negative mPerson1 marks a customer name that was not resolved. The loader looks names up in
  // the list ValidateDataSet puts into the run catalogues, so that list must be filled before the
  // levels are read.
  for (const Kiln::PersonGroup& g : level.mPersonGroups)
    if (g.mPerson1 < 0) problems.push_back(where + ": a group names no known customer type");
  for (const Kiln::ScriptedGroup& g : level.mFileScriptedGroups) {
    if (g.mDishes.empty()) problems.push_back(where + ": a scripted group orders nothing");
    // Scripted guests still carry their type as text, so it is compared by exact name with the
    // person list.
    for (const Kiln::ScriptedPerson& p : g.mPersons)
      if (std::none_of(persons.begin(), persons.end(), [&](const auto& e) { return e.mName == p.mType; }))
        problems.push_back(where + ": scripted guest type " + p.mType + " does not exist");
  }
}
// Guests who list what they want by text name it by a language marker.
void CheckWantedTexts(const std::vector<std::string>& personFiles, const Kiln::LanguageTable& language,
                      Problems& problems) {
  for (const std::string& file : personFiles) {
    Kiln::XMLParser parser;
    // Passed over without a message, because LoadPixelHunt has already reported a hunt file that
    // does not exist.
    if (!parser.OpenFile(file)) continue;
    for (Kiln::XMLElement e; parser.NextElement(&e);) {
      if (e.mType != Kiln::XMLElement::TYPE_START || e.mValue != "Object") continue;
      const std::string marker = e.mAttributes["lng"];
      // The test relies on the language table handing back the marker itself when it has no text
      // for it. A text spelled exactly like its marker would be reported too. Objects without a
      // marker are left alone.
      if (!marker.empty() && language.GetTextByMarker(marker) == marker)
        problems.push_back(file + ": wanted object " + e.mAttributes["Name"] + " names text " + marker +
                           " that properties/lng.xml does not have");
    }
  }
}

// Turns a reader's result into at most one message. A failure without an error text is worded as a
// file that cannot be opened.
void CheckCatalogue(const Kiln::CatalogueResult& result, const std::string& file, Problems& problems) {
  if (!result.Loaded())
    problems.push_back(file + ": " + (result.mError.empty() ? std::string("cannot be opened") : result.mError));
}

// The world map's two files, read by the map's own readers: a point for every
// level, readable pictures, and a menu book of dishes the catalogue knows.
void CheckMapFiles(const std::vector<Kiln::DishType>& dishes, PictureCheck& pictures, Problems& problems) {
  Kiln::MapFile map;
  Kiln::MenuBookFile book;
  CheckCatalogue(Kiln::LoadMapFile(&map), "levels/map.xml", problems);
  CheckCatalogue(Kiln::LoadMenuBookFile(&book), "levels/MenuBook.xml", problems);
  if (map.mPoints.size() != static_cast<size_t>(Kiln::kNumLevels))
    problems.push_back("levels/map.xml: " + std::to_string(map.mPoints.size()) + " points for 70 levels");
  // The result is not needed, since the picture check adds its own message.
  for (const Kiln::MapPicture& p : map.mPictures) pictures.Check(p.mImageName, "levels/map.xml");
  for (const Kiln::MenuBookEntry& entry : book.mRecord.mDishes) {
    // Names are compared exactly, and a main type and its turns count alike, because the whole
    // dish list is searched.
    const bool known = std::any_of(dishes.begin(), dishes.end(), [&](const auto& d) { return d.mName == entry.mName; });
    if (!known) problems.push_back("levels/MenuBook.xml: dish \"" + entry.mName + "\" is not in levels/Dishes.xml");
  }
}

// Loads the manifest's groups into the manager that the scene host later asks for fonts and
// sounds, so this has to run before any scene is read. If the manifest cannot be parsed there are
// no groups to try, but one failing group does not keep the others from being loaded.
void CheckManifest(Kiln::ResourceManager& resources, CheckResourceHost& host, Problems& problems) {
  if (!resources.ParseResourcesFile(kManifestFile)) {
    problems.push_back(std::string(kManifestFile) + ": " + resources.GetErrorText());
    return;
  }
  for (const char* group : {"Init", "TitleScreen", "Game"})
    if (!resources.LoadResources(group))
      problems.push_back(std::string(kManifestFile) + ": group " + group + ": " + resources.GetErrorText());
  for (const std::string& e : host.mErrors) problems.push_back(std::string(kManifestFile) + ": " + e);
}

// What other files tell about the dishes and the music: the menu book's value and
// cook time per dish, the composition names.
struct CrossFacts {
  // A name listed twice keeps its last values.
  std::map<std::string, std::pair<int, int>> menu;  // dish name -> value, cook time
  std::set<std::string> compositions;
};

// The music catalogue must already be loaded, as its composition names are copied from it here. If
// the menu book cannot be opened the map stays empty, and each dish a level can order is then
// reported as having no price.
CrossFacts ReadCrossFacts(const Kiln::MusicCatalogue& music) {
  CrossFacts facts;
  Kiln::XMLParser parser;
  if (parser.OpenFile("levels\\MenuBook.xml"))
    for (Kiln::XMLElement e; parser.NextElement(&e);)
      if (e.mType == Kiln::XMLElement::TYPE_START && e.mValue == "Dish")
        facts.menu[e.mAttributes["Name"]] = {std::atoi(e.mAttributes["CostBaks"].c_str()),
                                             std::atoi(e.mAttributes["CookTime"].c_str())};
  for (const auto& c : music.mCompositions) facts.compositions.insert(c.mName);
  return facts;
}

// Every dish a level can order is priced and cooks; its music exists.
void CheckLevelAgainstOtherFiles(const Kiln::LevelData& level, const std::vector<Kiln::DishType>& dishes,
                                 const CrossFacts& facts, const std::string& where, Problems& problems) {
  // Weights and dishes are matched by position, so the loop ends with the shorter list. With
  // weights 0 and 3, the first dish is passed over as not ordered and only the second is looked
  // up.
  for (size_t i = 0; i < level.mDishWeights.size() && i < dishes.size(); ++i) {
    if (level.mDishWeights[i] <= 0) continue;
    auto entry = facts.menu.find(dishes[i].mName);
    if (entry == facts.menu.end() || entry->second.first <= 0 || entry->second.second <= 0)
      problems.push_back(where + ": dish " + dishes[i].mName + " has no price and cook time in levels/MenuBook.xml");
  }
  if (!facts.compositions.count(level.mComposition))
    problems.push_back(where + ": music composition " + level.mComposition + " is not in music/music.xml");
}

// Loads the levels one after another through the hooks and compares each result with the facts
// from other files. After that it reads each restaurant decor. The calls fill hooks.mHuntFiles as
// a side effect, which the wanted-text check needs.
void CheckLevels(CheckLevelHooks& hooks, Kiln::RunCatalogues& catalogues,
                 const std::vector<Kiln::PersonTypeEntry>& persons, const CrossFacts& facts, Problems& problems) {
  const Kiln::UpgradeCatalogue& upgrades = catalogues.mUpgradeCatalogue;
  const std::vector<Kiln::DishType>& dishes = catalogues.mDishTypes;
  Kiln::LevelData level;
  for (int n = 1; n <= 70; ++n) {
    // A player who owns every recipe: every dish a level lists is served.
    Kiln::PlayerProfile player;
    player.mLevel = n;
    for (const Kiln::DishType& d : dishes) player.mOwnedDishes.push_back(d.mName);
    hooks.mWhere = "levels/levels.xml level " + std::to_string(n);
    for (const std::string& p : Kiln::LoadLevel(level, player, catalogues, hooks))
      problems.push_back(hooks.mWhere + ": " + p);
    CheckLevelAgainstOtherFiles(level, dishes, facts, hooks.mWhere, problems);
    CheckLevelGuests(level, persons, hooks.mWhere, problems);
    // The map scene before the level.
    if (const std::string cut = LevelCutScene(n); !cut.empty()) hooks.CheckScene(cut, hooks.mWhere);
  }
  // Starts at 1 because entry 0 is the bare room, which has no patches to read.
  for (size_t i = 1; i < upgrades.mDecorUpgrades.size(); ++i) {
    const auto& d = upgrades.mDecorUpgrades[i];
    // Decor patches act on the restaurant's room scene.
    auto scene =
        hooks.CheckScene(RestaurantRoomScene(d.mRestaurant + 1), "levels/Upgrades.xml decor " + std::to_string(i));
    // Both scripts are loaded against the same scene object, the first before the second. Each
    // decor gets a newly loaded scene, so one decor cannot affect the next. The room scenes count
    // restaurants from 1 and the catalogue from 0, hence the added 1 above.
    for (const std::string& patch : {d.mScript1, d.mScript2})
      hooks.CheckPatch(patch, "levels/Upgrades.xml decor " + std::to_string(i), scene.get());
  }
}

// The place in each message includes the type name, so a picture shared by several types is
// reported under each of them.
void CheckDishPictures(const std::vector<Kiln::DishType>& dishes, PictureCheck& pictures) {
  for (const Kiln::DishType& d : dishes)
    for (const std::string* name :
         {&d.mImageMainName, &d.mImageIconName, &d.mImagePlateName, &d.mImageActiveName, &d.mImageOffName})
      pictures.Check(*name, "levels/Dishes.xml type " + d.mName);
}

// Reads each customer type's animation file and compares the animations by position, since the
// order counts as well as the names.
void CheckAnimationSets(const std::vector<Kiln::PersonTypeEntry>& persons, PictureCheck& pictures, Problems& problems) {
  for (const Kiln::PersonTypeEntry& p : persons) {
    Kiln::PersonAnime anime;
    CheckCatalogue(anime.Load(p.mFileName), p.mFileName, problems);
    static const char* kOrder[] = {"eat", "idle", "angry"};
    if (anime.mAnimes.size() != 3) problems.push_back(p.mFileName + ": needs exactly the animations eat, idle, angry");
    // The second bound keeps the index inside kOrder when a file has more than three animations.
    // The count itself has been reported above.
    for (size_t k = 0; k < anime.mAnimes.size() && k < 3; ++k)
      if (anime.mAnimes[k].mName != kOrder[k])
        problems.push_back(p.mFileName + ": animation " + std::to_string(k) + " should be " + kOrder[k]);
    for (const std::string& src : anime.mImageNames) pictures.Check(src, p.mFileName);
    if (p.mShiftGroups.size() != 5)
      problems.push_back("levels/Person_Types.xml " + p.mName + ": needs 5 restaurant seat offsets");
  }
}

// The music object must be the one the catalogue was built with, because loading is what fills its
// list of tracks. When loading fails the rest is skipped, as the names and tracks would be
// incomplete.
void CheckMusicCatalogue(Kiln::MusicCatalogue& catalogue, RecordingMusic& music, Problems& problems) {
  if (!catalogue.Load()) {
    problems.push_back("music/music.xml: " + catalogue.GetErrorText());
    return;
  }
  std::set<std::string> names;
  for (const auto& c : catalogue.mCompositions) names.insert(c.mName);
  for (const char* needed : {"Title", "Map", "Level_1", "Level_2", "Level_3", "Level_4", "Level_5"})
    if (!names.count(needed)) problems.push_back(std::string("music/music.xml: no composition ") + needed);
  for (const std::string& f : music.mFiles)
    if (!FileExists(f)) problems.push_back("music/music.xml: track " + f + " does not exist");
}

// The image loader takes "dir/_name" and "_dir/name" as alpha masks of
// "dir/name": no file name and no top folder may start with "_".
void CheckNames(const std::vector<std::string>& packed, Problems& problems) {
  // Packed names are split at backslashes. Both "images\_cup.png" and "_images\cup.png" are
  // reported, the first for its file name and the second for its top folder. A folder further
  // down, as in "images\_old\cup.png", is not.
  for (const std::string& name : packed) {
    const size_t slash = name.find_last_of('\\');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (name[0] == '_' || (!base.empty() && base[0] == '_'))
      problems.push_back(name + ": a name starting with \"_\" is read as another picture's alpha mask");
  }
}

}  // namespace

// Runs the checks in the order their data allows: manifest, language and music first, then the
// catalogues, then the levels that use them. A failed step adds its message and the rest still
// runs, so one broken file can cause several messages. An empty result means that no check found
// anything.
std::vector<std::string> ValidateDataSet(const std::string& folder, const std::vector<std::string>& packed) {
  DataFolderPlatform files(folder);
  // The pack interface is global, so whatever an earlier user left in it is dropped first.
  // Otherwise a file missing from this pack could still be found in an older one.
  CurrentPakInterface()->mPakRecordMap.clear();
  CurrentPakInterface()->mPakCollection.clear();
  Problems problems;
  if (!CurrentPakInterface()->AddPakFile(kPackFile))
    problems.push_back(std::string(kPackFile) + ": " + CurrentPakInterface()->GetErrorText());

  CheckNames(packed, problems);
  // One picture check serves the whole run, so a picture used by many files is decoded once.
  PictureCheck pictures(problems);
  {
    // The host comes before the manager that points to it, and the inner block destroys both,
    // along with the scenes' host, before the pack records are cleared below.
    CheckResourceHost resourceHost;
    Kiln::ResourceManager resources(&resourceHost);
    CheckManifest(resources, resourceHost, problems);

    Kiln::LanguageTable language;
    if (!language.Load(kLanguageFile)) problems.push_back(std::string(kLanguageFile) + ": " + language.GetErrorText());
    RecordingMusic music;
    Kiln::MusicCatalogue catalogue(&music);
    CheckMusicCatalogue(catalogue, music, problems);

    Kiln::RunCatalogues catalogues;
    // References into the run catalogues, so the readers below fill the very lists the level
    // loader gets.
    std::vector<Kiln::DishType>& dishes = catalogues.mDishTypes;
    std::vector<Kiln::PersonTypeEntry> persons;
    Kiln::UpgradeCatalogue& upgrades = catalogues.mUpgradeCatalogue;
    CheckCatalogue(Kiln::LoadDishTypes(&dishes), "levels/Dishes.xml", problems);
    CheckCatalogue(Kiln::LoadPersonTypes(&persons), "levels/Person_Types.xml", problems);
    CheckCatalogue(Kiln::LoadUpgrades(&upgrades), "levels/Upgrades.xml", problems);
    CheckDishPictures(dishes, pictures);
    CheckMapFiles(dishes, pictures, problems);
    CheckAnimationSets(persons, pictures, problems);

    std::vector<std::string> customerTypes;
    for (const Kiln::PersonTypeEntry& p : persons) customerTypes.push_back(p.mName);
    CheckSceneHost scenes(resources, pictures, customerTypes);
    // The level loader looks customer types up by the names the list gives;
    // their animation sets are checked on their own above.
    for (const Kiln::PersonTypeEntry& p : persons) {
      // Only the name is filled in. The entries follow the order of the person list, so a position
      // in one is also a position in the other.
      catalogues.mPersonAnimes.push_back(std::make_unique<Kiln::PersonAnime>());
      catalogues.mPersonAnimes.back()->mName = p.mName;
    }
    CheckLevelHooks hooks(scenes, pictures, problems);
    CheckDishCycles(dishes, problems);
    CheckUpgrades(upgrades, problems);
    // The music catalogue has been loaded by CheckMusicCatalogue above, which ReadCrossFacts
    // depends on.
    CheckLevels(hooks, catalogues, persons, ReadCrossFacts(catalogue), problems);
    // Must follow CheckLevels, because the list of hunt files is empty until the levels have been
    // read.
    CheckWantedTexts(hooks.mHuntFiles, language, problems);
  }
  // Leaves the global pack interface empty, so that later reads in the same program are not served
  // from this pack.
  CurrentPakInterface()->mPakRecordMap.clear();
  CurrentPakInterface()->mPakCollection.clear();
  return problems;
}

}  // namespace datagen

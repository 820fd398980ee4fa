// The screens area reads its own scripts back through the game's scene and
// patch readers before anything is written, with a host that knows exactly the
// fonts and sounds the manifest binds and the pictures this area draws. A fault
// stops the generator naming the file and line; then the rules the screens rely
// on (named nodes, variables, procedures) are checked on the loaded scenes.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "../SceneReadBackHost.h"
#include "Content.h"
#include "base/ByteSource.h"
#include "files/XMLParser.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"

namespace datagen::screens {

namespace {

// Makes paths comparable whatever their case and slashes: "levels\Map\a.xml" and
// "LEVELS/MAP/A.XML" give the same key. The cast is needed because toupper is undefined for
// negative char values.
std::string Key(std::string path) {
  for (char& ch : path) ch = ch == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return path;
}

// An empty font with nothing loaded; the check needs only an object to hand out.
class CheckFont : public Kiln::Font {
 public:
  Kiln::Font* Duplicate() override { return new CheckFont(*this); }
};

// Made afresh for each script. It answers the reader's requests from sets of known names filled in
// the constructor, gathers faults during the load, and throws them together when ThrowNoted is
// called afterwards.
class CheckHost : public SceneReadBackHost {
 public:
  CheckHost(const Content& content, std::string file) : SceneReadBackHost(CustomerTypeNames()), mFile(std::move(file)) {
// Each resource list calls this macro with a kind and an id. The # turns both into text, and Bind
// keeps just the fonts and sounds.
#define KILN_CHECK_ID(kind, id) Bind(#kind, #id);
    KILN_INIT_RESOURCES(KILN_CHECK_ID)
    KILN_TITLE_SCREEN_RESOURCES(KILN_CHECK_ID)
    KILN_GAME_RESOURCES(KILN_CHECK_ID)
#undef KILN_CHECK_ID
    for (const Picture& p : content.pictures) mPictures.insert(Key(p.path));
    // Only patches are listed, so a scene that names an ordinary script as its event patch is at
    // fault too.
    for (const ScriptFile& s : content.scripts)
      if (s.patch) mPatches.insert(Key(s.path));
  }

  // Faults are noted, not thrown: the scene reader must finish its load.
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    if (!mPictures.count(Key(fileName))) {
      Note("names a picture this area does not draw: " + fileName);
      return nullptr;
    }
    // A small image in place of the drawn one: what counts is that the picture exists, and at this
    // stage its file need not.
    auto* image = new Kiln::MemoryImage();
    image->Create(4, 4);
    return image;
  }
  // All known ids share one font object. An unknown id is not noted here but answered with null,
  // as GetSound answers with -1, which leaves the complaint to the reader.
  Kiln::Font* GetFont(const std::string& id) override { return mFonts.count(id) ? &mFont : nullptr; }
  int GetSound(const std::string& id) override {
    auto found = mSounds.find(id);
    return found == mSounds.end() ? -1 : found->second;
  }
  // Returns null even for a known patch, because every patch is loaded on its own by CheckPatch.
  std::unique_ptr<Kiln::ComicsEventPatch> LoadEventPatch(Kiln::Comics*, const std::string& fileName) override {
    if (!mPatches.count(Key(fileName))) Note("names an event patch this area does not write: " + fileName);
    return nullptr;
  }
  // To be called after the load. Figures the base class did not know are turned into notes first,
  // so that they appear in the same message as the other faults.
  void ThrowNoted() {
    for (const std::string& name : mUnknownFigures) Note("shows a figure of no customer type: " + name);
    mUnknownFigures.clear();
    if (!mFaults.empty()) throw std::runtime_error(mFile + ": " + mFaults);
  }

 private:
  void Bind(const std::string& kind, const std::string& id) {
    if (kind == "FONT") mFonts.insert(id);
    // Sounds are numbered 0, 1, 2 in the order they are bound; an id that comes twice keeps its
    // first number.
    if (kind == "SOUND") mSounds.emplace(id, static_cast<int>(mSounds.size()));
  }

  void Note(const std::string& what) { mFaults += (mFaults.empty() ? "" : "; ") + what; }

  std::string mFile, mFaults;
  std::set<std::string> mFonts;
  std::map<std::string, int> mSounds;
  std::set<std::string> mPictures, mPatches;
  CheckFont mFont;
};

// Reads the script from memory, so it can be checked before it is on disk.
bool Open(Kiln::XMLParser& parser, const ScriptFile& file) {
  return parser.OpenSource(file.path, Kiln::MakeMemorySource(file.text.data(), file.text.size()));
}

void Require(bool ok, const std::string& file, const std::string& what) {
  if (!ok) throw std::runtime_error(file + ": " + what);
}

// With a start position of 0, rfind can match only at the beginning and does not search the rest
// of the text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The particle effects of the data set that scenes may fire.
const std::set<std::string> kEffectFiles = {"effects/salut1.psi", "effects/star.psi", "effects/drink_appear.psi",
                                            "effects/level_complete_stars.psi", "effects/upgrade_up.psi"};

// What a screen looks up in its scene by name or kind.
void CheckRules(const Kiln::Comics& scene, const ScriptFile& file) {
  // First collects the procedures and drawings the nodes name, checking each node on the way, then
  // applies the rules that depend on the script's path. These paths are compared exactly, with
  // case, not through Key.
  const std::string& path = file.path;
  std::set<std::string> procedures, drawings;
  for (const Kiln::ComicsImage* node : scene.mImages) {
    if (!node->mProcedureParam.empty()) {
      procedures.insert(node->mProcedureParam);
      Require(node->mProcedureTime != Kiln::kNoProcedureTime, path, "a procedure without a time never runs");
    }
    if (!node->mProceduralName.empty()) drawings.insert(node->mProceduralName);
    if (node->mIsParticle) {
      Require(kEffectFiles.count(node->mParticleFile) > 0, path,
              "names an effect the game does not make: " + node->mParticleFile);
      Require(node->mBurstCount > 0 && node->mImage, path, "a firework without bursts or a picture shows nothing");
      const Kiln::ParticleFileResult read = node->mParticleTemplate->mLoadResult;
      Require(read == Kiln::ParticleFileResult::kOk, path,
              "cannot read the effect " + node->mParticleFile + ": " + Kiln::ParticleFileResultText(read));
    }
  }
  const bool worldMap = path == "levels/ComicsMap.xml";
  const bool cutScene = StartsWith(path, "levels/Comics/");
  const bool gameComplete = path == "levels/Comics_game_complete.xml";
  // These comparisons work both ways. A world map without "Povar" fails, and so does any other
  // scene that has it; the two rules below do the same for their names.
  Require(worldMap == (drawings.count("Povar") > 0), path, "only the world map draws the level path (\"Povar\")");
  Require(cutScene == (procedures.count("Continue") > 0), path, "only level cut-scenes start the level (\"Continue\")");
  Require(gameComplete == (procedures.count("GameCompleteButton") > 0), path,
          "only the game-complete scene shows its button");
  if (cutScene) Require(!scene.mMusicComposition.empty(), path, "a cut-scene names its music");
  if (gameComplete) {
    for (const char* name : {"Game_Complete2", "Coin"})
      Require(scene.FindImage(name) != nullptr, path, std::string("needs the node ") + name);
    Require(!scene.mMusicComposition.empty(), path, "the ending names its music");
  }
  if (StartsWith(path, "levels/map/help")) {
    const Kiln::ComicsImage* button = scene.FindImage("WinButton");
    // The null test comes first, so a missing button gives this message instead of being read
    // through.
    Require(button && button->mWidth > 0 && button->mHeight > 0, path, "needs a sized \"WinButton\"");
    Require(scene.FindImage("Win") != nullptr, path, "needs the \"Win\" panel");
  }
  if (StartsWith(path, "levels/ComicsRes")) {
    Require(scene.mVarName == "ShowProduct", path, "the restaurant view waits for \"ShowProduct\"");
    // One change to 1 before time 500 is enough: at 499 it counts, at 500 it does not.
    const bool shows = std::any_of(scene.mChangeVars.begin(), scene.mChangeVars.end(),
                                   [](const Kiln::ComicsChangeVar& c) { return c.mValue == 1 && c.mTime < 500; });
    Require(shows, path, "\"ShowProduct\" must turn 1 early");
  }
}

// A failed load throws the reader's own error, and the host's notes are then not shown. The rules
// run last, on a scene that loaded without faults.
void CheckScene(const Content& content, const ScriptFile& file) {
  CheckHost host(content, file.path);
  Kiln::Comics scene(&host);
  Kiln::XMLParser parser;
  Require(Open(parser, file), file.path, "cannot be opened");
  if (!scene.LoadScript(parser)) throw std::runtime_error(scene.GetErrorText());
  host.ThrowNoted();
  CheckRules(scene, file);
}

// The patch is loaded against an empty scene, not the one it is meant for, and CheckRules is not
// applied to it.
void CheckPatch(const Content& content, const ScriptFile& file) {
  CheckHost host(content, file.path);
  Kiln::Comics scene(&host);
  Kiln::ComicsPatch patch(&host, &scene);
  Kiln::XMLParser parser;
  Require(Open(parser, file), file.path, "cannot be opened");
  if (!patch.Load(parser)) throw std::runtime_error(patch.GetErrorText());
  host.ThrowNoted();
}

}  // namespace

// Scripts and pictures share one set of seen paths, compared through Key, so two that differ only
// in case or slashes count as the same file. Content's other text files are not looked at.
void CheckContent(const Content& content) {
  std::set<std::string> seen;
  for (const ScriptFile& file : content.scripts) {
    Require(seen.insert(Key(file.path)).second, file.path, "written twice");
    file.patch ? CheckPatch(content, file) : CheckScene(content, file);
  }
  for (const Picture& p : content.pictures) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as the
    // name.
    const std::string name = p.path.substr(p.path.rfind('/') + 1);
    Require(name[0] != '_', p.path, "a picture name may not start with '_'");
    Require(seen.insert(Key(p.path)).second, p.path, "written twice");
  }
}

}  // namespace datagen::screens

// The screens' part of the data set, generated once into a folder and read back
// the way the game reads it: scripts through the file layer and the scene and
// patch readers, pictures through the image readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "Datagen.h"
#include "SceneReadBackHost.h"
#include "files/ImageLib.h"
#include "files/XMLParser.h"
#include "game/Design.h"
#include "game/comics/Comics.h"
#include "game/comics/ComicsPatch.h"
#include "game/data/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "screens/Content.h"
#include "support/FileLayerFixture.h"
#include "support/StubFont.h"

namespace {

using datagen::screens::Content;

// Pictures from the folder, and the fonts and sounds the manifest binds.
class FolderHost : public datagen::SceneReadBackHost {
 public:
  FolderHost() : SceneReadBackHost(datagen::CustomerTypeNames()) {
// Each resource list is expanded with this macro, which turns an entry's kind and name into
// strings for Bind. The host so knows the same ids as the program's own lists, and a script that
// names another id gets no font or sound here.
#define SCREEN_TEST_ID(kind, id) Bind(#kind, #id);
    KILN_INIT_RESOURCES(SCREEN_TEST_ID)
    KILN_TITLE_SCREEN_RESOURCES(SCREEN_TEST_ID)
    KILN_GAME_RESOURCES(SCREEN_TEST_ID)
#undef SCREEN_TEST_ID
  }
  // Decodes the file and copies its pixels into a new image, or returns null when nothing could be
  // decoded. The caller here takes ownership: the drawing test puts the result straight into a
  // unique_ptr.
  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(fileName));
    if (!decoded) return nullptr;
    auto* image = new Kiln::MemoryImage();
    image->SetBits(decoded->GetBits(), decoded->mWidth, decoded->mHeight, true);
    return image;
  }
  // Every bound id shares the one stub font, so the font tests whether a name is known, not how
  // its letters look. An id that was never bound gives null.
  Kiln::Font* GetFont(const std::string& id) override { return mFonts.count(id) ? &mFont : nullptr; }
  // The count comes first because operator[] would insert an unknown id and hand back 0, the
  // number of a real sound.
  int GetSound(const std::string& id) override { return mSounds.count(id) ? mSounds[id] : -1; }
  Kiln::Font* GetLayoutFont() override { return &mFont; }
  // Runs nothing, just logs the parameter. The tests read the log to learn which procedures a
  // scene fired and how often.
  void RunProcedure(const std::string& param) override { mProcedures.push_back(param); }

  std::vector<std::string> mProcedures;

 private:
  // Keeps fonts and sounds and ignores other kinds. A sound's number is the count of sounds before
  // it, so the first gets 0 and the second 1; a repeated id keeps its first number and uses up
  // none.
  void Bind(const std::string& kind, const std::string& id) {
    if (kind == "FONT") mFonts.insert(id);
    if (kind == "SOUND") mSounds.emplace(id, static_cast<int>(mSounds.size()));
  }
  std::set<std::string> mFonts;
  std::map<std::string, int> mSounds;
  testsupport::StubFont mFont{8, 12, 10};

 public:
  // Affects all texts at once, since the font is shared by all ids and by the layout font.
  void PaintTexts() { mFont.mPaint = true; }
};

// The set is generated once for all these tests (drawing it is the slow part);
// each test then works in that folder.
class ScreenContentTest : public testsupport::FileLayerTest {
 protected:
  // gtest calls this once before the suite's first test, when no fixture object exists yet, so the
  // folder is held by a static pointer until TearDownTestSuite deletes it. The tests share the
  // folder, so a test that changed a file would change what later ones read.
  static void SetUpTestSuite() {
    sFolder = new testsupport::TempDir;
    datagen::Output out(sFolder->Path());
    datagen::game::WriteParticles(out);  // the effects the scenes fire, as the game area writes them first
    datagen::GenerateScreenContent(out);
    out.RunQueued(4);
  }
  static void TearDownTestSuite() {
    delete sFolder;
    sFolder = nullptr;
  }
  // The base class sets up the file layer first; only then can its current folder move to the
  // shared set, where relative paths such as levels\map.xml are looked up.
  void SetUp() override {
    FileLayerTest::SetUp();
    ASSERT_TRUE(mPlatform.files->ChangeDir(sFolder->Path().string()));
  }

  // Loads a scene; every node that shows a picture must have found it.
  void ExpectSceneLoads(Kiln::Comics& scene, const std::string& path) {
    // A failed ASSERT leaves this helper only, not the test that called it, so the caller carries
    // on with the scene that did not load.
    ASSERT_TRUE(scene.LoadScript(path)) << scene.GetErrorText();
    // front() is evaluated only when the expectation fails, which means the list has an entry; on
    // an empty list the message is never built.
    EXPECT_TRUE(mHost.mUnknownFigures.empty()) << path << " shows " << mHost.mUnknownFigures.front();
    for (const Kiln::ComicsImage* node : scene.mImages) {
      // Texts, rectangles, particles, persons and nodes that run a procedure may rightly have no
      // image. What remains after ruling them out must have found one.
      const bool picture = !node->mIsText && !node->mIsWrappedText && !node->mRectangle && !node->mProcedural &&
                           !node->mIsParticle && node->mProcedureParam.empty() && !node->mPerson;
      if (picture) {
        EXPECT_NE(node->mImage, nullptr) << path << ": node " << node->mName << " has no picture";
      }
    }
  }

  // Wraps the decoder's raw pointer so that it is freed; null means the picture could not be read.
  static std::unique_ptr<ImageLib::Image> Picture(const std::string& path) {
    return std::unique_ptr<ImageLib::Image>(ImageLib::GetImage(path));
  }

  static testsupport::TempDir* sFolder;
  FolderHost mHost;
};

testsupport::TempDir* ScreenContentTest::sFolder = nullptr;

TEST_F(ScreenContentTest, GeneratedSetReadsBackAsTheGameReadsIt) {
  SCOPED_TRACE("scripts");
  for (const std::string& path : datagen::ScreenScenes()) {
    Kiln::Comics scene(&mHost);
    ExpectSceneLoads(scene, path);
  }
  for (const std::string& path : datagen::ScreenPatches()) {
    Kiln::Comics scene(&mHost);
    // The patch is given a scene with no script loaded and is never applied, so this checks
    // reading alone. Applying is tested with the trophy and dining-room patches.
    Kiln::ComicsPatch patch(&mHost, &scene);
    EXPECT_TRUE(patch.Load(path)) << patch.GetErrorText();
  }

  SCOPED_TRACE("manifest pictures and their cel layouts");
  // Sizes by resource id, collected while each picture is decoded, so that the checks below can
  // compare pictures with each other without reading them again.
  std::map<std::string, std::pair<int, int>> sizes;
  for (const datagen::ManifestEntry& entry : datagen::ScreenManifest()) {
    auto picture = Picture(entry.path);
    ASSERT_TRUE(picture) << entry.id << " at " << entry.path;
    sizes[entry.id] = {picture->mWidth, picture->mHeight};
    EXPECT_TRUE(entry.group == "Game" || entry.id == "IMAGE_PROGRESS_BAR" || entry.id == "IMAGE_LOAD_SCREEN")
        << entry.id;
  }
  // Cels stand side by side at equal widths, so the width must divide evenly: 130 pixels make 13
  // cels of 10, while 131 would leave one over. The slider track and checkbox follow the same rule
  // with 3 and 2 cels.
  EXPECT_EQ(sizes["IMAGE_PROGRESS_BAR"].first % 13, 0);
  EXPECT_EQ(sizes["IMAGE_SLIDER_TRACK"].first % 3, 0);
  EXPECT_EQ(sizes["IMAGE_CHECKBOX"].first % 2, 0);
  EXPECT_EQ(sizes["IMAGE_MONITOR"], (std::pair<int, int>{800, 600}));
  EXPECT_EQ(sizes["IMAGE_LOAD_SCREEN"], (std::pair<int, int>{800, 600}));
  for (const char* state : {"IMAGE_SMBUTTON_OVER", "IMAGE_SMBUTTON_DOWN", "IMAGE_SMBUTTON_DISABLED"})
    EXPECT_EQ(sizes[state], sizes["IMAGE_SMBUTTON"]) << state;
  EXPECT_EQ(sizes["IMAGE_INLAY_WND"].first, sizes["IMAGE_COMPLETE_WND"].first);
  // The exit question puts its buttons at x 380 - w and 420, 10 pixels below the
  // small board's middle: both within the board, above its 24-pixel frame.
  EXPECT_GE(sizes["IMAGE_MONITOR_SMALL"].first, 420 + sizes["IMAGE_SMBUTTON"].first);
  // With a board 300 high, the button starts at 150 + 10 = 160 and must end by 300 - 24 = 276, so
  // it may be at most 116 high.
  EXPECT_LE(sizes["IMAGE_MONITOR_SMALL"].second / 2 + 10 + sizes["IMAGE_SMBUTTON"].second,
            sizes["IMAGE_MONITOR_SMALL"].second - 24);
  // The title's four pans fit the screen with their fixed overlap.
  EXPECT_LE(4 * sizes["IMAGE_SKOVORODA"].first + 110, 800);

  SCOPED_TRACE("fixed decor-shop pictures");
  for (int n = 1; n <= 5; ++n) {
    const std::string base = "images/tables/location" + std::to_string(n) + "/";
    // The first location uses its second upgrade and the others their first, in both folder and
    // file name: location1/upgrade2/table2, but location3/upgrade1/table1.
    const std::string up = n == 1 ? base + "upgrade2/" : base + "upgrade1/";
    const std::string k = n == 1 ? "2" : "1";
    for (const std::string& name : {base + "table1", base + "chair1", up + "table" + k, up + "chair" + k,
                                    "images/Decor/_shop_icons/loc" + std::to_string(n) + "/exotic",
                                    "images/Decor/_shop_icons/loc" + std::to_string(n) + "/music"})
      EXPECT_TRUE(Picture(name)) << name;
  }
}

TEST_F(ScreenContentTest, TrophyPatchesTurnEveryOutlineIntoItsCup) {
  // One room serves all the trophies, so each patch is applied to a room that the earlier ones
  // have already changed, and must still find its own outline there.
  Kiln::Comics room(&mHost);
  ExpectSceneLoads(room, "levels\\Cup\\Cup_All.xml");
  // The first name does three jobs: Cup_bomb is the node the patch adds, the patch file
  // Cup_bomb_s.xml and the show scene Cup_bomb.xml. The second is the outline's node in the room.
  // The spellings must match the scripts exactly, odd ones included.
  const std::vector<std::pair<std::string, std::string>> trophies = {{"Cup_5_coin", "5coins_contour"},
                                                                     {"Cup_30_coin_bonus", "3000_contour"},
                                                                     {"Cup_service_30", "service_contour"},
                                                                     {"Cup_3_incredibely", "incredible_contour"},
                                                                     {"Cup_buy_all_recepte", "all_recept_contour"},
                                                                     {"Cup_all_coffe", "coffee_contour"},
                                                                     {"Cup_3_akkum_in_game", "lighting_contour"},
                                                                     {"Cup_all_levels_expert", "expert_contour"},
                                                                     {"Cup_bomb", "bomb_contour"},
                                                                     {"Cup_3_inlay", "inlay_contour"}};
  for (const auto& [id, contour] : trophies) {
    const Kiln::ComicsImage* outline = room.FindImage(contour);
    ASSERT_NE(outline, nullptr) << contour;
    // The position is copied before the patch is applied, because the patch takes the outline out
    // of the room and the pointer must not be used after that.
    const double x = outline->mX, y = outline->mY;
    Kiln::ComicsPatch patch(&mHost, &room);
    // Separators are mixed across this test: backslashes for the room, doubled slashes here and
    // single ones for the show. The file layer has to resolve all three forms.
    ASSERT_TRUE(patch.Load("levels//Cup//Script//" + id + "_s.xml")) << patch.GetErrorText();
    patch.Apply();
    EXPECT_EQ(room.FindImage(contour), nullptr) << id;
    const Kiln::ComicsImage* cup = room.FindImage(id);
    ASSERT_NE(cup, nullptr) << id;
    EXPECT_NE(cup->mImage, nullptr) << id;
    // Exact equality is meant: the cup must stand on the very spot of its outline, not just near
    // it.
    EXPECT_EQ(cup->mX, x) << id;
    EXPECT_EQ(cup->mY, y) << id;
    Kiln::Comics show(&mHost);
    ExpectSceneLoads(show, "levels/Cup/" + id + ".xml");
  }
}

TEST_F(ScreenContentTest, ScenesGiveTheScreensWhatTheyLookFor) {
  // The ending's total line stays where the game lays it out, and its button comes.
  Kiln::Comics ending(&mHost);
  ExpectSceneLoads(ending, "levels\\Comics_game_complete.xml");
  // Holds the x of the three nodes before the scene has run, in the order they should stand from
  // left to right. The last one is compared again after the updates to show that the coin has not
  // moved.
  std::vector<double> line;
  for (const char* name : {"Game_Complete2", "total", "Coin"}) {
    const Kiln::ComicsImage* node = ending.FindImage(name);
    ASSERT_NE(node, nullptr) << name;
    line.push_back(node->mX);
  }
  for (int i = 0; i < 400; ++i) ending.Update();
  EXPECT_LT(line[0], line[1]);
  EXPECT_LT(line[1], line[2]);
  EXPECT_EQ(ending.FindImage("Coin")->mX, line[2]);
  // The log must hold exactly this one entry. It is checked before the restaurant scenes below run
  // on the same host and could add their own.
  EXPECT_EQ(mHost.mProcedures, std::vector<std::string>{"GameCompleteButton"});

  // Each restaurant view opens its menu well before tick 500.
  for (int n = 1; n <= 5; ++n) {
    Kiln::Comics shop(&mHost);
    ExpectSceneLoads(shop, "levels/ComicsRes" + std::to_string(n) + "_Shop.xml");
    for (int i = 0; i < 300; ++i) shop.Update();
    // This name with the value 1 is the signal that the test player's ShopInRestaurant waits for
    // before it clicks a dish in the menu book.
    EXPECT_EQ(shop.mVarName, "ShowProduct");
    EXPECT_EQ(shop.mVarValue, 1) << n;
  }

  // Every cut-scene the level list names ends by starting its level.
  for (int level = 1; level <= 70; ++level) {
    const std::string file = datagen::LevelCutScene(level);
    // An empty name means that the level has no cut-scene.
    if (file.empty()) continue;
    // A new host for each cut-scene starts with an empty log, so the loop below can stop at the
    // first procedure and no earlier scene's entry can end it.
    FolderHost host;
    Kiln::Comics cut(&host);
    ExpectSceneLoads(cut, file);
    for (int i = 0; i < 1000 && host.mProcedures.empty(); ++i) cut.Update();
    // This also catches a scene that ran through its 1000 updates without a procedure, since the
    // log would then be empty.
    EXPECT_EQ(host.mProcedures, std::vector<std::string>{"Continue"}) << file;
  }
}

TEST_F(ScreenContentTest, MapHasSeventyPointsAndEveryPlaceInOrder) {
  Kiln::XMLParser parser;
  ASSERT_TRUE(parser.OpenFile("levels\\map.xml"));
  Kiln::XMLElement e;
  int points = 0, lastPlace = 0, lastLevel = 0;
  std::vector<std::string> helps;
  while (parser.NextElement(&e)) {
    // End tags arrive as elements too; skipping them keeps a point from being counted twice.
    if (e.mType != Kiln::XMLElement::TYPE_START) continue;
    if (e.mValue == "Point") {
      ++points;
      // std::stoi throws when an attribute is not a number, and gtest reports the exception as a
      // failure of this test.
      const int x = std::stoi(e.mAttributes["x"]), y = std::stoi(e.mAttributes["y"]);
      EXPECT_TRUE(x >= 4 && x <= 796 && y >= 4 && y <= 565) << "point " << points;
      if (!e.mAttributes["mShowComicsHelp"].empty()) helps.push_back(e.mAttributes["mShowComicsHelp"]);
    } else if (e.mValue == "PizzeriaPicure") {
      const int place = std::stoi(e.mAttributes["Pizzeria"]), level = std::stoi(e.mAttributes["Level"]);
      // A place may repeat or go up by one: 1, 1, 2 passes and 1, 3 fails. Starting from 0 and
      // ending at 5, as checked below, the list therefore cannot leave out a place. Levels must
      // strictly rise.
      EXPECT_TRUE(place == lastPlace || place == lastPlace + 1) << "places run in order";
      EXPECT_GT(level, lastLevel);
      EXPECT_TRUE(Picture(e.mAttributes["Image"])) << e.mAttributes["Image"];
      lastPlace = place;
      lastLevel = level;
    }
  }
  // The loop may have stopped on a read error instead of the end of the file, which the counts
  // alone would not explain.
  EXPECT_FALSE(parser.HasFailed()) << parser.GetErrorText();
  EXPECT_EQ(points, 70);
  EXPECT_EQ(lastPlace, 5);
  // Without a help scene the loop below would check nothing and still pass.
  ASSERT_FALSE(helps.empty());
  for (const std::string& help : helps) {
    Kiln::Comics scene(&mHost);
    ExpectSceneLoads(scene, help);
    const Kiln::ComicsImage* button = scene.FindImage("WinButton");
    ASSERT_NE(button, nullptr) << help;
    EXPECT_GT(button->mWidth, 0);
    EXPECT_GT(button->mHeight, 0);
    EXPECT_NE(scene.FindImage("Win"), nullptr) << help;
  }
}

// Each scene drawn the way its screen shows it, at a moment worth seeing: over its
// dialog's picture, in the dialog's place, with any patches applied. Frames go
// to the folder KILN_GALLERY names, when it is set, to be looked at.
TEST_F(ScreenContentTest, ScenesDrawOverTheirScreens) {
  // x and y place both backdrop and scene on the 800 by 600 canvas, ticks is the number of updates
  // before drawing, and the patches are applied in their listed order before the first update.
  struct Frame {
    std::string name, scene, backdrop;
    int x, y, ticks;
    std::vector<std::string> patches;
  };
  // Gathers all the trophy patches, so that one frame can show the room with every one of them
  // applied.
  std::vector<std::string> trophies;
  for (const std::string& patch : datagen::ScreenPatches())
    if (patch.find("Cup/Script") != std::string::npos) trophies.push_back(patch);
  const std::vector<Frame> frames = {
      {"title", "levels/titlewnd/titlecomics.xml", "", 0, 0, 150, {}},
      {"map", "levels/ComicsMap.xml", "", 0, 0, 400, {}},
      {"map_help", "levels/map/help1.xml", "images/map/world.png", 0, 0, 80, {}},
      {"opening", datagen::LevelCutScene(1), "", 0, 0, 620, {}},
      {"restaurant_view", "levels/ComicsRes3_Shop.xml", "", 0, 0, 200, {}},
      {"decor_shop", "levels/Decor/loc2/decor_wnd.xml", "", 0, 0, 350, {}},
      {"trophy_room", "levels/Cup/Cup_All.xml", "images/ui/board_large.png", 0, 0, 10, {}},
      {"trophy_room_won", "levels/Cup/Cup_All.xml", "images/ui/board_large.png", 0, 0, 10, trophies},
      {"trophy_show", "levels/Cup/Cup_all_coffe.xml", "images/ui/board_large.png", 0, 0, 160, {}},
      {"credits", "levels/Developer/developer.xml", "images/ui/board_tall.png", 190, 20, 500, {}},
      {"how_to_play", "levels/HowToPlay/HowToPlayComics2.xml", "images/ui/board_large.png", 0, 0, 60, {}},
      {"game_complete", "levels/Comics_game_complete.xml", "", 0, 0, 200, {}},
      {"expert_badge", "levels/level_complete/levelcomplete.xml", "images/ui/level_complete.png", 185, 0, 100, {}},
      {"dining_room_decorated",
       datagen::RestaurantRoomScene(4),
       "",
       0,
       0,
       1,
       {datagen::DecorPatch(4, 1), datagen::DecorPatch(4, 2)}},
  };
  // Null when the variable is not set; the frames are then still drawn and measured, but not
  // written.
  const char* gallery = std::getenv("KILN_GALLERY");
  // Has to come before the drawing, so that texts leave pixels that count as change and show in
  // the saved frames.
  mHost.PaintTexts();
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    Kiln::MemoryImage canvas;
    canvas.Create(800, 600);
    Kiln::Graphics g(&canvas);
    if (!f.backdrop.empty()) {
      std::unique_ptr<Kiln::MemoryImage> backdrop(mHost.LoadImageFile(f.backdrop));
      ASSERT_TRUE(backdrop);
      g.DrawImage(backdrop.get(), f.x, f.y);
    }
    // Taken after the backdrop and before the scene, so that the backdrop's own pixels do not
    // count as something the scene has drawn.
    const std::vector<uint32_t> before(canvas.GetBits(), canvas.GetBits() + 800 * 600);
    Kiln::Comics scene(&mHost);
    ExpectSceneLoads(scene, f.scene);
    for (const std::string& file : f.patches) {
      Kiln::ComicsPatch patch(&mHost, &scene);
      ASSERT_TRUE(patch.Load(file)) << patch.GetErrorText();
      patch.Apply();
    }
    for (int i = 0; i < f.ticks; ++i) scene.Update();
    // The backdrop was drawn at x and y directly, so the origin moves only now. Moved earlier, it
    // would shift the credits' backdrop twice, to 380, 40 instead of 190, 20.
    g.Translate(f.x, f.y);
    scene.Draw(&g);
    const uint32_t* after = canvas.GetBits();
    // The index of a pixel is worked out from its address inside the copy, so the lambda must take
    // its argument by reference; a by-value parameter would have an unrelated address.
    const auto changed =
        std::count_if(before.begin(), before.end(), [&](const uint32_t& p) { return p != after[&p - before.data()]; });
    // The canvas has 480000 pixels, so the scene must change a little over 0.4 percent of them.
    EXPECT_GT(changed, 2000) << "the scene shows almost nothing";
    if (gallery) {
      ImageLib::Image frame;
      frame.mWidth = 800;
      frame.mHeight = 600;
      frame.mBits.reset(new uint32_t[800 * 600]);
      std::copy(after, after + 800 * 600, frame.mBits.get());
      EXPECT_TRUE(ImageLib::WritePNGImage(std::string(gallery) + "/" + f.name + ".png", &frame));
    }
  }
}

// The self-check stops the generator on the faults that would leave a screen
// half loaded or stuck, naming the file.
TEST(ScreenContentCheck, RefusesScriptsTheScreensCannotUse) {
  using datagen::screens::Script;
  // The path is the name the scene is filed under, and says is a piece of text that the error
  // message must contain next to that path.
  struct Case {
    const char* what;
    std::string path;
    Script script;
    const char* says;
  };
  auto scene = [](datagen::screens::Attrs node) {
    Script s("Comics");
    s.Add("ImagePart", node);
    return s;
  };
  const std::vector<Case> cases = {
      {"unknown font", "levels/a.xml", scene({{"Type", "T"}, {"Font", "FONT_NONE"}, {"Text", "x"}}), "FONT_NONE"},
      {"unknown sound", "levels/b.xml", scene({{"Sound", "SOUND_NONE"}}), "SOUND_NONE"},
      {"missing picture", "levels/c.xml", scene({{"Image", "images/none.png"}}), "images/none.png"},
      {"procedure without time", "levels/Comics/d.xml",
       [] {
         // The path lies among the cut-scenes, where Continue is allowed, so the missing time is
         // the one fault left to find.
         Script s("Comics");
         s.Add("Procedura", {{"Parametr", "Continue"}});
         return s;
       }(),
       "never runs"},
      {"level start outside a cut-scene", "levels/e.xml",
       [] {
         // Here the procedure has its time, and the fault is the path: a scene outside the
         // cut-scenes must not start a level.
         Script s("Comics");
         s.Add("Procedura", {{"Parametr", "Continue"}, {"Time", "5"}});
         return s;
       }(),
       "Continue"},
      {"shop view without its menu", "levels/ComicsRes1_Shop.xml", scene({{"Name", "front"}}), "ShowProduct"},
      {"help without its button", "levels/map/help9.xml", scene({{"Name", "Win"}}), "WinButton"},
      {"fireworks that never burst", "levels/f.xml",
       scene({{"HGE", "effects/salut1.psi"}, {"Image", "images/trophies/spark.png"}, {"Cycle", "-1"}}),
       "without bursts"},
      // No platform is current here, as none was in the generator before the
      // effects were read through one: the effect must be read, not assumed.
      {"fireworks whose effect cannot be read", "levels/g.xml",
       scene({{"HGE", "effects/salut1.psi"}, {"Image", "images/trophies/spark.png"}, {"Cycle", "3"}}),
       "cannot read the effect effects/salut1.psi"},
  };
  for (const Case& c : cases) {
    Content content;
    // Gives each case the picture that the fireworks scenes name, so that those are refused for
    // their bursts or effect and not for a missing picture. Its drawing function does nothing.
    content.Art("images/trophies/spark.png", 4, 4, [](datagen::screens::Canvas&) {});
    content.Scene(c.path, c.script);
    try {
      datagen::screens::CheckContent(content);
      // Reached only when the check did not throw, which means the faulty script was accepted.
      ADD_FAILURE() << c.what << " passed";
    } catch (const std::exception& e) {
      const std::string message = e.what();
      // Path and reason are both required, so an exception thrown for some other fault does not
      // count as the expected refusal.
      EXPECT_NE(message.find(c.path), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    }
  }
}

TEST(ScreenContentCheck, SamePicturesEveryRun) {
  const Content first = datagen::screens::BuildContent(), second = datagen::screens::BuildContent();
  // Must stop the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(first.pictures.size(), second.pictures.size());
  // Draws a sample, as drawing is slow: of 100 pictures it takes numbers 0, 37 and 74.
  for (std::size_t i = 0; i < first.pictures.size(); i += 37) {
    const auto& a = first.pictures[i];
    const auto& b = second.pictures[i];
    datagen::screens::Canvas ca(a.width, a.height), cb(b.width, b.height);
    a.draw(ca);
    b.draw(cb);
    // Compares the encoded files, so a difference in size or in a single pixel shows.
    EXPECT_EQ(ca.Png(), cb.Png()) << a.path;
  }
}

}  // namespace

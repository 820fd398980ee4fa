// The in-level animation editor on a set file of its own: deleting a picture
// renumbers the states (and the file read back shows it), the last state or
// picture is never deleted, a prompt that is not a number changes nothing,
// Insert only over the state rows, and nothing is written outside editor mode.
#include <gtest/gtest.h>

#include <deque>

#include "game/data/CatalogueFixture.h"
#include "game/level/FieldFixture.h"
#include "game/level/LevelState.h"
#include "game/level/dining/PersonAnime.h"
#include "game/level/editor/AnimationEditor.h"
#include "graphics/MemoryImage.h"
#include "widgets/InputCodes.h"

namespace gametest {
namespace {

using Kiln::AnimationEditor;
using Kiln::PersonAnime;
using State = PersonAnime::State;
using Kiln::CLICK_LEFT;
using Kiln::CLICK_LEFT_DOUBLE;
using Kiln::CLICK_RIGHT_DOUBLE;
using Kiln::KEYCODE_DELETE;
using Kiln::KEYCODE_INSERT;

// Five pictures; eat uses 0 and 2, idle 2, 3 and 4, angry 1.
const char* const kSetFile = R"(<PersonAnime Name="Cook" MoodDownTime="60">
  <Images><Image src="p0"/><Image src="p1"/><Image src="p2"/><Image src="p3"/><Image src="p4"/></Images>
  <Anime name="eat"><State img="0" time="5"/><State img="2" time="6"/></Anime>
  <Anime name="idle"><State img="2" time="3"/><State img="3" time="4"/><State img="4" time="7"/></Anime>
  <Anime name="angry"><State img="1" time="2"/></Anime>
</PersonAnime>)";

class AnimationEditorTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    WriteNamedFile("cook.xml", kSetFile);
    auto set = std::make_unique<PersonAnime>();
    const Kiln::CatalogueResult loaded = set->Load("cook.xml");
    ASSERT_TRUE(loaded.Loaded()) << loaded.mError;
    mLevel.Catalogues().mPersonAnimes.push_back(std::move(set));
    AnimationEditor::Services services;
    services.mAsk = [this](const std::string& title, const std::string&, const std::string& text) {
      mAsked.push_back(title + ":" + text);
      if (mAnswers.empty()) return std::string();
      std::string answer = mAnswers.front();
      mAnswers.pop_front();
      return answer;
    };
    services.mLoadImage = [](const std::string&) {
      auto image = std::make_unique<Kiln::MemoryImage>();
      image->Create(20, 40);
      return std::unique_ptr<Kiln::Image>(std::move(image));
    };
    services.mFileExists = [this](const std::string& path) { return path == "p9.png" || path == "p5.png"; };
    mEditor = std::make_unique<AnimationEditor>(mLevel, mLevel, mLevel.Catalogues(), std::move(services));
    mEditor->Open();
  }
  PersonAnime& Set() { return *mLevel.Catalogues().mPersonAnimes[0]; }
  std::unique_ptr<PersonAnime> Reread() {
    auto again = std::make_unique<PersonAnime>();
    EXPECT_TRUE(again->Load("cook.xml").Loaded());
    return again;
  }
  std::vector<int> Images(const PersonAnime& set, int anime) {
    std::vector<int> images;
    for (const State& state : set.mAnimes[static_cast<size_t>(anime)].mStates) images.push_back(state.mImage);
    return images;
  }
  // Pointer over a slot of a grid (row 0, the given column).
  void HoverState(int slot) { mEditor->UpdateHover(150 + slot * 50 + 10, 210); }
  void HoverImage(int slot) { mEditor->UpdateHover(150 + slot * 50 + 10, 410); }

  RecordingLevelHost mHost;
  Kiln::RunCatalogues mCatalogues;
  Kiln::LevelState mLevel{&mHost, mCatalogues};
  std::unique_ptr<AnimationEditor> mEditor;
  std::deque<std::string> mAnswers;
  std::vector<std::string> mAsked;
};

TEST_F(AnimationEditorTest, DeletingAPictureRenumbersTheStatesInTheSavedFile) {
  HoverImage(2);
  mEditor->MouseDown(0, 0, CLICK_LEFT);
  ASSERT_EQ(mEditor->mEditorImage, 2);
  mEditor->DeleteImage();

  const std::unique_ptr<PersonAnime> saved = Reread();
  for (const PersonAnime* set : {&Set(), saved.get()}) {
    const PersonAnime& s = *set;
    EXPECT_EQ(s.mImageNames, (std::vector<std::string>{"p0", "p1", "p3", "p4"}));
    EXPECT_EQ(Images(s, 0), (std::vector<int>{0}));
    EXPECT_EQ(Images(s, 1), (std::vector<int>{2, 3}));
    EXPECT_EQ(Images(s, 2), (std::vector<int>{1}));
  }
  EXPECT_EQ(Set().mImages.size(), 4u);
  EXPECT_EQ(mEditor->mEditorImage, -1);
}

TEST_F(AnimationEditorTest, TheOnlyStateOrPictureIsNeverDeleted) {
  // Angry has one state: selecting it and pressing Delete leaves it.
  mEditor->UpdateHover(10, 10);  // the third preview (angry) stands at y 0
  mEditor->MouseDown(10, 10, CLICK_LEFT);
  ASSERT_EQ(mEditor->mEditorAnime, 2);
  HoverState(0);
  mEditor->MouseDown(0, 0, CLICK_LEFT);
  ASSERT_EQ(mEditor->mEditorState, 0);
  mEditor->KeyDown(KEYCODE_DELETE);
  EXPECT_EQ(Set().mAnimes[2].mStates.size(), 1u);

  // A set of one picture keeps it.
  Set().mImageNames.resize(1);
  for (size_t i = 1; i < Set().mImages.size(); ++i) delete Set().mImages[i];
  Set().mImages.resize(1);
  mEditor->mEditorImage = 0;
  mEditor->DeleteImage();
  EXPECT_EQ(Set().mImageNames.size(), 1u);
  // Nothing was written: the file still holds five pictures.
  EXPECT_EQ((*Reread()).mImageNames.size(), 5u);

  // With two states, Delete removes the selected one and saves.
  mEditor->mEditorAnime = 0;
  mEditor->mEditorState = 1;
  mEditor->KeyDown(KEYCODE_DELETE);
  EXPECT_EQ(Images((*Reread()), 0), (std::vector<int>{0}));
}

TEST_F(AnimationEditorTest, PromptsChangeValuesOnlyWhenTheyReadAsNumbers) {
  struct Case {
    const char* answer;
    int expected;
  };
  const Case cases[] = {{"12", 12}, {"abc", 12}, {"", 12}, {"7x", 12}, {"-3", -3}};
  HoverState(1);
  for (const Case& c : cases) {
    mAnswers = {c.answer};
    mEditor->MouseDown(0, 0, CLICK_LEFT_DOUBLE);
    EXPECT_EQ(Set().mAnimes[0].mStates[1].mTime, c.expected) << c.answer;
    EXPECT_EQ((*Reread()).mAnimes[0].mStates[1].mTime, c.expected) << c.answer;
  }
  EXPECT_EQ(mAsked.front(), "Change time:6");

  // A right double click asks for the state's two offsets.
  mAnswers = {"4", "-2"};
  mEditor->MouseDown(0, 0, CLICK_RIGHT_DOUBLE);
  EXPECT_EQ((*Reread()).mAnimes[0].mStates[1].mShiftX, 4);
  EXPECT_EQ((*Reread()).mAnimes[0].mStates[1].mShiftY, -2);
}

TEST_F(AnimationEditorTest, InsertOnlyOverTheStateRowsAndPicturesOnlyFromExistingFiles) {
  mEditor->UpdateHover(400, 100);
  mEditor->KeyDown(KEYCODE_INSERT);
  EXPECT_EQ(Set().mAnimes[0].mStates.size(), 2u);
  mEditor->UpdateHover(400, 300);
  mEditor->Button(10);  // the Insert button sits at y 300
  EXPECT_EQ(Images((*Reread()), 0), (std::vector<int>{0, 2, 0}));

  // A name already held, a missing file, then a file that exists.
  mAnswers = {"p1", "nothere", "p9"};
  for (int i = 0; i < 3; ++i) mEditor->AddImage();
  EXPECT_EQ((*Reread()).mImageNames, (std::vector<std::string>{"p0", "p1", "p2", "p3", "p4", "p9"}));
  EXPECT_EQ(Set().mImages.size(), 6u);
  EXPECT_EQ(mAsked.back(), "New:p0");

  // Picking a picture for the selected state.
  HoverState(2);
  mEditor->MouseDown(0, 0, CLICK_LEFT);
  HoverImage(5);
  mEditor->MouseDown(0, 0, CLICK_LEFT);
  EXPECT_EQ(Images((*Reread()), 0), (std::vector<int>{0, 2, 5}));
}

TEST_F(AnimationEditorTest, NothingIsWrittenOutsideEditorMode) {
  mLevel.mEditorMode = 0;
  mEditor->mEditorImage = 1;
  mEditor->DeleteImage();
  mEditor->Button(12);
  mEditor->KeyDown(KEYCODE_DELETE);
  EXPECT_EQ(Set().mImageNames.size(), 5u);
  EXPECT_TRUE(mAsked.empty());
  EXPECT_EQ((*Reread()).mImageNames.size(), 5u);
}

}  // namespace
}  // namespace gametest

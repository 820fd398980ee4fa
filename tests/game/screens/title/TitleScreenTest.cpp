// The loading screen: the logo file, the sequence of steps, the progress strip,
// and when the continue link comes.
#include "game/screens/title/TitleScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/ByteSource.h"
#include "files/XMLParser.h"
#include "support/GameHarness.h"
#include "widgets/HyperlinkWidget.h"

namespace {

using Kiln::LogoFile;
using Kiln::TitleScreen;

// Checks how the logo file is read and how the loading screen plays it. The reader tests pass XML
// text from memory through Read and inspect the resulting steps, picture lists and problem
// messages. The screen tests write a logos.xml into the fixture data before starting the game,
// then count updates while the steps are used up one by one. Once no step is left, the loading
// picture shows, and the continue link follows when loading is done too.
LogoFile Read(const std::string& text) {
  Kiln::XMLParser parser;
  EXPECT_TRUE(parser.OpenSource("logos.xml", Kiln::MakeMemorySource(text.data(), text.size())));
  LogoFile file;
  Kiln::ReadLogoFile(parser, &file);
  return file;
}

// An element counts by the section around it. The stray image stands in BeforeStartLoading but
// outside a ShowLogo, so no step gets it, and the ShowLogo inside OnTitle adds no third step.
TEST(LogoFileTest, SectionsDecideWhatEachElementIs) {
  const LogoFile file = Read(R"(<LogoAppearence>
  <BeforeStartLoading>
    <Image name="stray" left="1" top="2"/>
    <ShowLogo time="100" backcolor="255,0,0">
      <Image name="a" left="400" top="300" center="1"/>
      <Image name="b" left="10" top="20" center="true"/>
    </ShowLogo>
    <ShowLogo time="x" backcolor="10,20"/>
  </BeforeStartLoading>
  <OnTitleLoading><Image name="l" left="5" top="6" center="01"/></OnTitleLoading>
  <OnTitle><Image name="t" left="7" top="8"/><ShowLogo time="5"/></OnTitle>
</LogoAppearence>)");
  ASSERT_EQ(file.mSteps.size(), 2u);
  EXPECT_EQ(file.mSteps[0].mTime, 100);
  EXPECT_EQ(file.mSteps[0].mBackColor, (std::array<int, 3>{255, 0, 0}));
  ASSERT_EQ(file.mSteps[0].mLogos.size(), 2u);
  EXPECT_TRUE(file.mSteps[0].mLogos[0].mCentered);
  // Centring needs the exact text 1: both "true" here and "01" in the loading section read as not
  // centred.
  EXPECT_FALSE(file.mSteps[0].mLogos[1].mCentered);
  EXPECT_EQ(file.mSteps[1].mTime, 0);
  // A colour with two components leaves the third at 0.
  EXPECT_EQ(file.mSteps[1].mBackColor, (std::array<int, 3>{10, 20, 0}));
  ASSERT_EQ(file.mLoadingLogos.size(), 1u);
  EXPECT_FALSE(file.mLoadingLogos[0].mCentered);
  EXPECT_EQ(file.mLoadingLogos[0].mX, 5);
  ASSERT_EQ(file.mTitleLogos.size(), 1u);
  EXPECT_EQ(file.mTitleLogos[0].mName, "t");
}

// A number that is no number is kept as the reader always read it (0, or the
// components before it), and named with its line for the screens to say.
TEST(LogoFileTest, NumbersThatAreNoNumbersAreNamedWithTheirLine) {
  // An empty value or an empty component, as in 10,,0, reads as 0 without a message. The bound of
  // 1000000 is itself allowed on both sides, and 1000001 is the first value refused. A number too
  // large to read at all gets the shorter message without the range.
  const struct {
    const char* element;
    const char* named;  // "" when nothing is wrong
  } cases[] = {
      {R"(<ShowLogo time="100" backcolor="255,0,0"/>)", ""},
      {R"(<ShowLogo time="" backcolor=""/>)", ""},
      {R"(<ShowLogo time="x"/>)", R"(line 3: time="x" is not a number)"},
      {R"(<ShowLogo time="99999999999"/>)", R"(line 3: time="99999999999" is out of range)"},
      {R"(<ShowLogo backcolor="10,2O,0"/>)", R"(line 3: backcolor="10,2O,0" is not a number)"},
      {R"(<ShowLogo backcolor="10,,0"/>)", ""},
      {R"(<ShowLogo backcolor="1000000,-1000000,0"/>)", ""},
      {R"(<ShowLogo backcolor="1000001,0,0"/>)",
       R"(line 3: backcolor="1000001,0,0" is out of range (-1000000 to 1000000))"},
      {R"(<ShowLogo backcolor="2147483647,-2147483648,5"/>)",
       R"(line 3: backcolor="2147483647,-2147483648,5" is out of range (-1000000 to 1000000))"},
      {R"(<ShowLogo backcolor="0,0,99999999999"/>)", R"(line 3: backcolor="0,0,99999999999" is out of range)"},
      {R"(<ShowLogo><Image name="a" left="1e3" top="5"/></ShowLogo>)", R"(line 3: left="1e3" is not a number)"},
  };
  for (const auto& c : cases) {
    const LogoFile file = Read(std::string("<LogoAppearence>\n<BeforeStartLoading>\n") + c.element +
                               "\n</BeforeStartLoading></LogoAppearence>");
    if (*c.named == '\0') {
      EXPECT_TRUE(file.mProblems.empty()) << c.element;
    } else {
      ASSERT_EQ(file.mProblems.size(), 1u) << c.element;
      EXPECT_EQ(file.mProblems[0], c.named);
      // A bad number does not cost the step: it is still added, with the message beside it.
      EXPECT_EQ(file.mSteps.size(), 1u) << c.element;
    }
  }
}

// Every logo is a picture file to read: a file listing thousands keeps only as
// many as the caps allow, and a step past its cap lends its images to none.
TEST(LogoFileTest, ListsAreCapped) {
  std::string steps, images;
  // Three steps more than the cap, each with its index as its time, so the time of the last one
  // kept shows that the surplus was cut from the end.
  for (size_t i = 0; i < Kiln::kMaxLogoSteps + 3; ++i) {
    steps += "<ShowLogo time=\"" + std::to_string(i) + "\"><Image name=\"s\"/><Image name=\"s\"/></ShowLogo>";
  }
  for (size_t i = 0; i < 4000; ++i) images += "<Image name=\"i" + std::to_string(i) + "\"/>";
  const LogoFile file = Read("<LogoAppearence><BeforeStartLoading>" + steps + "</BeforeStartLoading><OnTitleLoading>" +
                             images + "</OnTitleLoading><OnTitle>" + images + "</OnTitle></LogoAppearence>");
  ASSERT_EQ(file.mSteps.size(), Kiln::kMaxLogoSteps);
  EXPECT_EQ(file.mSteps.back().mTime, static_cast<int>(Kiln::kMaxLogoSteps) - 1);
  // Two images, not eight: those of the three dropped steps must not be added to the last step
  // kept.
  EXPECT_EQ(file.mSteps.back().mLogos.size(), 2u);
  ASSERT_EQ(file.mLoadingLogos.size(), Kiln::kMaxLogosPerList);
  EXPECT_EQ(file.mLoadingLogos.back().mName, "i" + std::to_string(Kiln::kMaxLogosPerList - 1));
  // The same 4000 images fill both lists to the cap, so each list is counted by itself.
  EXPECT_EQ(file.mTitleLogos.size(), Kiln::kMaxLogosPerList);
}

// Each component is judged alone. In a,5,6 the first becomes 0 and the others keep their places,
// and in ,,7 the empty ones still count as positions.
TEST(LogoFileTest, BackColor) {
  const std::pair<const char*, std::array<int, 3>> cases[] = {
      {"255,0,0", {255, 0, 0}},
      {"10,20", {10, 20, 0}},
      {"", {0, 0, 0}},
      {",,7", {0, 0, 7}},
      {"a,5,6", {0, 5, 6}},
      // Past the bound of every data number: read as no number is.
      {"1000001,0,7", {0, 0, 7}},
      {"2147483647,-2147483648,5", {0, 0, 5}}};
  for (const auto& [text, color] : cases) EXPECT_EQ(Kiln::ParseBackColor(text), color) << text;
}

TEST(LogoFileTest, ProgressCel) {
  // Progress is scaled by the number of cels less one and cut down to a whole number: 0.5 of 13
  // gives 0.5 * 12 = 6, and 0.99 gives 11.88, so 11. Scaling by 13 would give 12 there and show
  // the last cel too early. Progress below 0 or above 1 is held to the first or last cel.
  const std::tuple<double, int, int> cases[] = {{0.0, 13, 0}, {0.5, 13, 6},  {1.0, 13, 12}, {2.0, 13, 12},
                                                {1.0, 5, 4},  {-1.0, 13, 0}, {0.99, 13, 11}};
  for (const auto& [progress, cels, cel] : cases) {
    EXPECT_EQ(TitleScreen::ProgressCel(progress, cels), cel) << progress << " of " << cels;
  }
}

class LoadingScreenTest : public testsupport::GameHarness {
 protected:
  // Call it after the fixture data is in place and before StartGame, as the steps are already
  // loaded when StartGame returns. Binary mode keeps the line breaks as written on every platform.
  void WriteLogos(const std::string& text) {
    std::ofstream(DataDir() / "properties" / "logos.xml", std::ios::binary) << text;
  }
};

TEST_F(LoadingScreenTest, StepsShowForTheirTimeAndTheLinkWaitsForTheirEnd) {
  UseFixtureData();
  WriteLogos(R"(<LogoAppearence><BeforeStartLoading>
    <ShowLogo time="100" backcolor="255,0,0"/><ShowLogo time="0"/><ShowLogo time="50"/>
  </BeforeStartLoading></LogoAppearence>)");
  ASSERT_TRUE(StartGame());
  TitleScreen& screen = *App().mTitleScreen;
  ASSERT_EQ(screen.mLogoSteps.size(), 3u);
  // Loading ends during the first step (the thread needs nothing of the loop).
  App().WaitForLoadingThread();
  // One update short of the first step's 100, so all three steps must still be there.
  ASSERT_TRUE(RunUpdates(99));
  EXPECT_EQ(screen.mLogoSteps.size(), 3u);
  // Loading is long over, yet the link waits for the sequence.
  EXPECT_FALSE(screen.mContinueLink->mVisible);
  const platform::CapturedFrame red = PresentFrame();
  // The mask drops the top byte and compares red, green and blue alone.
  EXPECT_EQ(red.RgbAt(400, 300) & 0xFFFFFFu, 0xFF0000u);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_EQ(screen.mLogoSteps.size(), 2u);
  // A step with time 0 still takes an update of its own; it is not skipped together with the step
  // before it.
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_EQ(screen.mLogoSteps.size(), 1u);
  ASSERT_TRUE(RunUpdates(50));
  // The sequence has used 100 + 1 + 50 = 151 updates, and the link appears in the 152nd, not in
  // the one that ends the last step.
  EXPECT_TRUE(screen.mLogoSteps.empty());
  EXPECT_FALSE(screen.mContinueLink->mVisible);
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(screen.mLoadingVisible);
  EXPECT_TRUE(screen.mContinueLink->mVisible);
}

// In the game, a colour past the bound is said with the file and its line, and
// the components past it are drawn as 0.
TEST_F(LoadingScreenTest, AColourPastTheBoundIsNamedWithItsFileAndLine) {
  UseFixtureData();
  WriteLogos(R"(<LogoAppearence><BeforeStartLoading>
    <ShowLogo time="100" backcolor="2147483647,-2147483648,5"/>
  </BeforeStartLoading></LogoAppearence>)");
  ASSERT_TRUE(StartGame());
  const std::vector<std::string> notes = App().ProblemNotes();
  const std::string said = std::string(Kiln::kLogoFileName) +
                           ", line 2: backcolor=\"2147483647,-2147483648,5\" is out of range (-1000000 to 1000000)";
  EXPECT_NE(std::find(notes.begin(), notes.end(), said), notes.end()) << ::testing::PrintToString(notes);
  ASSERT_EQ(App().mTitleScreen->mLogoSteps.size(), 1u);
  // The first two components are past the bound and become 0, which leaves the 5 in blue.
  EXPECT_EQ(PresentFrame().RgbAt(400, 300) & 0xFFFFFFu, 0x000005u);
}

TEST_F(LoadingScreenTest, WithoutALogoFileTheLoadingPictureComesAtOnce) {
  UseFixtureData();
  ASSERT_TRUE(StartGame());
  TitleScreen& screen = *App().mTitleScreen;
  // Checked before any update has run: with no steps to play, the picture is there from the start.
  EXPECT_TRUE(screen.mLoadingVisible);
  ASSERT_TRUE(WaitForLoading());
  // The link is switched on by an update, so the end of loading alone does not show it yet.
  ASSERT_TRUE(RunUpdates(1));
  EXPECT_TRUE(screen.mContinueLink->mVisible);
}

}  // namespace

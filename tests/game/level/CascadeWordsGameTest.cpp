// The words of cascades on a busy stove, in the real game on the generated
// data: the test player plays a late level with many dishes at once, and at no
// moment do two "Combo!" words on screen print over one another. A picture of
// the stove with several of them showing goes to build/gallery/combo/.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/ResourceBindings.h"
#include "game/program/GameApp.h"
#include "graphics/Font.h"
#include "graphics/Rect.h"
#include "support/LevelRooms.h"
#include "support/TestPlayer.h"

namespace {

constexpr int kBusyLevel = 56;
constexpr int kPlayUpdates = 20000;

class CascadeWordsGameTest : public testsupport::TestPlayer {
 protected:
  // Where each "Combo!" now showing is drawn.
  std::vector<Kiln::Rect> ComboWords() {
    const std::string combo = App().LevelText(55);
    std::vector<Kiln::Rect> words;
    for (const auto& item : Rooms().Floating().FloatingItems()) {
      if (item->mDead || item->mDelay > 0 || item->mAlpha == 0 || item->mText != combo || item->mFont == nullptr) {
        continue;
      }
      const int w = item->mFont->StringWidth(item->mText), h = item->mFont->GetHeight();
      words.emplace_back(static_cast<int>(item->mX) - w / 2, static_cast<int>(item->mY) - h / 2, w, h);
    }
    return words;
  }
};

TEST_F(CascadeWordsGameTest, ComboWordsOnABusyStoveNeverPrintOverOneAnother) {
  if (!UseGeneratedData()) GTEST_SKIP() << testsupport::GeneratedDataMissing();
  if (testsupport::kSanitizedBuild) GTEST_SKIP() << "a long run of the real game";
  ASSERT_TRUE(StartPreparedGame("Ann", kBusyLevel));
  App().CurrentPlayer()->mHintsDisabled = true;
  ASSERT_TRUE(EnterLevelFromMap());
  int overlaps = 0, mostShown = 0;
  PlayFor(kPlayUpdates, [&] {
    const std::vector<Kiln::Rect> words = ComboWords();
    for (size_t i = 0; i < words.size(); ++i) {
      for (size_t j = i + 1; j < words.size(); ++j) {
        const Kiln::Rect both = words[i].Intersection(words[j]);
        if (both.mWidth > 0 && both.mHeight > 0) {
          ADD_FAILURE() << "two Combo! words meet at tick " << Rooms().Clock().Tick() << " at " << both.mX << ", "
                        << both.mY;
          if (overlaps++ == 0) SaveFrame("combo/words-meet");
        }
      }
    }
    if (static_cast<int>(words.size()) > mostShown) {
      mostShown = static_cast<int>(words.size());
      SaveFrame("combo/level-" + std::to_string(kBusyLevel));
    }
    return overlaps > 3;
  });
  EXPECT_GE(mostShown, 2) << "the stove was never busy enough to show two at once";
}

}  // namespace

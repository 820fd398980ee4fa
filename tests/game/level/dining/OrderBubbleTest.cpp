// The bubble over a table: thinking dots at key ticks, the small and big
// bubble drawn by open-dish count, and the slots the ordered trays take.
#include <utility>
#include <vector>

#include "game/level/TablesFixture.h"
#include "game/level/dining/DishTray.h"
#include "support/StubFont.h"

namespace gametest {
namespace {

// Table 1 at (200, 300): the small bubble (30 x 20) at (190, 220), the big one
// (60 x 30) at (170, 210).
class OrderBubbleTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    Kiln::FONT_DEFAULT = &mFont;
    mLevel.mIntroEndTick = 10;
    mLevel.mTick = 11;
  }
  void TearDown() override {
    Kiln::FONT_DEFAULT = nullptr;
    TablesTest::TearDown();
  }
  // The x of each dot drawn (the stub font's "." is 10 wide); all at y 230.
  std::vector<int> Dots(int orderTimer) {
    mFont.mDrawn.clear();
    Table(0).mOrderTimer = orderTimer;
    Kiln::Graphics g(&mCanvas);
    Table(0).DrawOrderBubble(&g, mLevel, mLevel.mTick);
    std::vector<int> xs;
    for (const auto& text : mFont.mDrawn) {
      EXPECT_EQ(text.mText, ".");
      EXPECT_EQ(text.mY, 230);
      EXPECT_EQ(text.mColor, Kiln::Color(0, 0, 0));
      xs.push_back(text.mX);
    }
    return xs;
  }

  testsupport::StubFont mFont;
};

TEST_F(OrderBubbleTest, ThinkingDotsComeAndGoEveryFiftyTicks) {
  Table(0).mThinkTime = 300;
  const std::vector<int> one{190}, two{190, 200}, three{190, 200, 210};
  const std::vector<std::pair<int, std::vector<int>>> ticks = {
      {0, one},   {49, one},  {50, two},    {99, two},  {100, three}, {149, three},
      {150, one}, {200, two}, {299, three}, {300, one}, {301, {}},
  };
  for (const auto& [timer, dots] : ticks) EXPECT_EQ(Dots(timer), dots) << "order timer " << timer;
}

TEST_F(OrderBubbleTest, ThinkingWaitsForTheIntroAndLeavesBlackAndTheFontSet) {
  Table(0).mThinkTime = 0;
  mLevel.mTick = 10;
  EXPECT_TRUE(Dots(0).empty());
  EXPECT_EQ(At(191, 221), kNothing);

  mLevel.mTick = 11;
  mFont.mDrawn.clear();
  Table(0).mOrderTimer = 0;
  Kiln::Graphics g(&mCanvas);
  Table(0).DrawOrderBubble(&g, mLevel, mLevel.mTick);
  EXPECT_EQ(mFont.mDrawn.size(), 1u);
  EXPECT_EQ(At(191, 221), kSmallBubble);
  EXPECT_EQ(At(219, 239), kSmallBubble);
  EXPECT_EQ(At(220, 221), kNothing);
  EXPECT_EQ(g.GetColor(), Kiln::Color(0, 0, 0));
  EXPECT_EQ(g.GetFont(), &mFont);
  EXPECT_TRUE(Dots(1).empty());  // the first service tick ends the thinking
}

TEST_F(OrderBubbleTest, OpenDishesChooseTheBubble) {
  Table(0).mOrderTimer = 500;  // long done thinking
  struct Case {
    int mOpenDishes;
    uint32_t mSmallOnly, mBigOnly;  // at (195, 225) and at (172, 212)
  };
  const Case cases[] = {{-1, kNothing, kNothing},
                        {0, kNothing, kNothing},
                        {1, kSmallBubble, kNothing},
                        {2, kBigBubble, kBigBubble},
                        {3, kBigBubble, kBigBubble}};
  for (const Case& c : cases) {
    ClearCanvas();
    Table(0).mOpenDishes = c.mOpenDishes;
    Kiln::Graphics g(&mCanvas);
    Table(0).DrawOrderBubble(&g, mLevel, mLevel.mTick);
    EXPECT_EQ(At(195, 225), c.mSmallOnly) << c.mOpenDishes;
    EXPECT_EQ(At(172, 212), c.mBigOnly) << c.mOpenDishes;
    EXPECT_TRUE(mFont.mDrawn.empty());
  }
}

// The table moved to (200.5, 300.75): the big bubble's left edge is 170.5, its
// top 210.75; the small bubble's left 190.5, top 220.75.
TEST_F(OrderBubbleTest, SlotsAreTruncatedAndOtherSlotNumbersPassThrough) {
  Kiln::GroupChair& table = Table(0);
  table.mX = 200.5f;
  table.mY = 300.75f;
  EXPECT_EQ(table.BubbleSlotX(1), 189);  // 170.5 + 60/4 + 4 = 189.5
  EXPECT_EQ(table.BubbleSlotX(2), 210);  // 45 + 170.5 - 5 = 210.5
  EXPECT_EQ(table.BubbleSlotY(1), 230);  // 10 + 220.75
  EXPECT_EQ(table.BubbleSlotY(2), 225);  // 15 + 210.75
  EXPECT_EQ(table.BubbleSlotX(3), 3);
  EXPECT_EQ(table.BubbleSlotY(0), 0);
}

TEST_F(OrderBubbleTest, LayoutPlacesOneOrTwoTraysAndFollowsServing) {
  Kiln::GroupChair& table = Table(0);
  table.mX = 200.5f;
  table.mY = 300.75f;
  Kiln::DishTray soup, pie;
  table.mOrder = {&soup, &pie};
  table.mOpenDishes = 2;
  table.LayoutOrder();
  EXPECT_EQ(std::make_pair(soup.mX, soup.mY), std::make_pair(189.0f, 225.0f));
  EXPECT_EQ(std::make_pair(pie.mX, pie.mY), std::make_pair(210.0f, 225.0f));
  EXPECT_EQ(std::make_pair(pie.mHomeX, pie.mHomeY), std::make_pair(210.0f, 225.0f));

  // The soup is served: the pie moves to the exact centre of the small bubble.
  table.mOrder = {&pie};
  table.mOpenDishes = 1;
  table.LayoutOrder();
  EXPECT_EQ(std::make_pair(pie.mX, pie.mY), std::make_pair(205.5f, 230.75f));
  EXPECT_EQ(std::make_pair(pie.mHomeX, pie.mHomeY), std::make_pair(205.5f, 230.75f));

  // Three dishes have no slots; an empty order places nothing.
  Kiln::DishTray tea;
  tea.mX = tea.mHomeX = 7.0f;
  table.mOrder = {&soup, &pie, &tea};
  table.mOpenDishes = 3;
  table.LayoutOrder();
  EXPECT_EQ(tea.mX, 7.0f);
  EXPECT_EQ(pie.mX, 205.5f);
  table.mOrder.clear();
  table.mOpenDishes = 1;
  table.LayoutOrder();
}

}  // namespace
}  // namespace gametest

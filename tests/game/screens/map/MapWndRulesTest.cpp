// The world map's placement rules: which finished level the pointer hovers,
// where the hover box goes, and where an expert level's fireworks rise.
#include "MapFixture.h"

#include <gtest/gtest.h>

#include "game/screens/map/MapWnd.h"

namespace {

using Kiln::MapPoint;
using Kiln::MapWnd;
using Kiln::Rect;

TEST(MapWndRulesTest, HoverSearchTakesTheFirstFinishedPointUnderThePointer) {
  // Boxes of 20 x 10 centred on the points; levels 1 and 2 overlap.
  const std::vector<MapPoint> points = {{100, 100}, {110, 100}, {300, 300}};
  const struct {
    int lastFinished, x, y, expected;
  } cases[] = {
      {3, 90, 95, 1},     // left and top edges belong to the box
      {3, 109, 104, 1},   // inside both: the first wins
      {3, 110, 100, 2},   // right edge of level 1's box is open
      {3, 105, 105, -1},  // bottom edge is open
      {1, 115, 100, -1},  // level 2 is not finished
      {70, 300, 300, 3},  // finished levels beyond the points are never read
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapWnd::FindHoveredLevel(points, c.lastFinished, c.x, c.y, 20, 10), c.expected) << c.x << "," << c.y;
  }
}

TEST(MapWndRulesTest, HoverBoxStaysOnScreenAndOffTheHelpButton) {
  const Rect none;
  const Rect button(500, 300, 100, 40);
  const struct {
    const char* what;
    MapPoint point;
    Rect avoid;
    MapPoint expected;
  } cases[] = {
      {"left half, upper half: right of and below the point", {400, 100}, none, {420, 130}},
      {"right half: further right", {500, 100}, none, {530, 130}},
      {"right edge: held at 796 - width", {760, 100}, none, {596, 130}},
      {"lower half: above the point", {500, 500}, none, {530, 320}},
      {"above, over the help button: below it", {500, 500}, button, {530, 370}},
      {"above, clear of the help button", {100, 500}, button, {120, 320}},
  };
  for (const auto& c : cases) {
    const MapPoint at = MapWnd::HoverBoxPosition(c.point, 200, 150, c.avoid);
    EXPECT_EQ(at.mX, c.expected.mX) << c.what;
    EXPECT_EQ(at.mY, c.expected.mY) << c.what;
  }
}

TEST(MapWndRulesTest, FireworksRiseOverTheLastRestaurantBelowTheLevel) {
  std::vector<Kiln::MapPicture> pictures(3);
  const int level[] = {5, 20, 40}, place[] = {1, 4, 5}, y[] = {100, 650, 50};
  for (size_t i = 0; i < 3; ++i) {
    pictures[i].mLevel = level[i];
    pictures[i].mPizzeria = place[i];
    pictures[i].mX = static_cast<int>(i) * 100;
    pictures[i].mY = y[i];
  }
  MapPoint spot;
  ASSERT_TRUE(MapWnd::FireworksSpot(pictures, 3, &spot));  // before the first: the first
  EXPECT_EQ(spot.mY, 100);
  ASSERT_TRUE(MapWnd::FireworksSpot(pictures, 30, &spot));  // the fourth place starts lower
  EXPECT_EQ(spot.mX, 100);
  EXPECT_EQ(spot.mY, 750);
  ASSERT_TRUE(MapWnd::FireworksSpot(pictures, 41, &spot));
  EXPECT_EQ(spot.mY, 50);
  EXPECT_FALSE(MapWnd::FireworksSpot(pictures, 5, &spot));  // nothing below level 5
  EXPECT_FALSE(MapWnd::FireworksSpot({}, 5, &spot));
}

}  // namespace

/*
 * Checks colours and rectangles against results worked out by hand. Colours are packed into and
 * read from one word with alpha in the top byte, then red, green and blue; rectangles are
 * intersected in integer and floating-point form. The tests share no state and need no image or
 * host.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Color.h"
#include "graphics/Rect.h"

using Kiln::Color;
using Kiln::Rect;
using Kiln::RectD;

TEST(ColorTest, PackedConstructorReadsZeroAlphaAsOpaque) {
  struct Case {
    uint32_t packed;
    Color expected;
  } cases[] = {
      {0x00FF0000, Color(255, 0, 0, 255)},
      {0x80FF0000, Color(255, 0, 0, 128)},
      {0, Color(0, 0, 0, 255)},
      {0x01020304, Color(2, 3, 4, 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(Color(c.packed), c.expected) << std::hex << c.packed;
}

// The two directions are not inverse: Color(0, 0, 0, 0) packs to 0, which the packed constructor
// reads as opaque black.
TEST(ColorTest, ToIntPacksAndClampsOutOfRangeComponents) {
  EXPECT_EQ(Color(1, 2, 3, 4).ToInt(), 0x04010203u);
  EXPECT_EQ(Color(0, 0, 0, 0).ToInt(), 0u);
  EXPECT_EQ(Color().ToInt(), 0xFF000000u);
  // Out of range components stay in their own byte.
  EXPECT_EQ(Color(300, -5, 256, 1000).ToInt(), 0xFFFF00FFu);
}

TEST(ColorTest, OnlyAllFourComponentsMakeWhite) {
  EXPECT_EQ(Color(255, 255, 255), Color::White);
  EXPECT_NE(Color(255, 255, 255, 254), Color::White);
  EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
  EXPECT_NE(Color(0, 0, 1), Color::Black);
}

TEST(RectTest, Intersection) {
  struct Case {
    Rect a, b, expected;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},  // touching edge: zero width on the edge
      {{0, 0, 10, 10}, {0, 10, 5, 5}, {0, 10, 5, 0}},
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},  // apart
      {{0, 0, -3, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}},  // negative width
      {{2, 3, 4, 5}, {0, 0, 100, 100}, {2, 3, 4, 5}},  // contained
      {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}},
      {{2147483600, 0, 2147483647, 1}, {0, 0, 2147483647, 1}, {2147483600, 0, 47, 1}},  // no wrap
  };
  for (const Case& c : cases) {
    // In the last case x plus width would exceed the int range, so the right edge has to stop at
    // 2147483647, leaving a width of 47.
    Rect r = c.a.Intersection(c.b);
    EXPECT_EQ(r, c.expected) << r.mX << "," << r.mY << "," << r.mWidth << "," << r.mHeight;
  }
}

TEST(RectTest, DoubleIntersectionAndNaN) {
  EXPECT_EQ(RectD(0.5, 0.5, 10, 10).Intersection(RectD(0, 0, 5, 5)), RectD(0.5, 0.5, 4.5, 4.5));
  EXPECT_EQ(RectD(0, 0, 1, 1).Intersection(RectD(2, 2, 1, 1)), RectD());
  // Comparisons with NaN are false, yet the result must be the empty rectangle and not carry the
  // NaN along.
  EXPECT_EQ(RectD(0, 0, NAN, 1).Intersection(RectD(0, 0, 5, 5)), RectD());
}

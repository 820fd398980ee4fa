/*
 * Checks name characters one byte at a time, so the two bytes of a UTF-8 letter must each pass
 * alone.
 */
#include <gtest/gtest.h>

#include "game/screens/windows/DialogWithEdit.h"

namespace {

TEST(NameFilterTest, RefusesSignsAndPathCharacters) {
  for (char c : std::string("#$%&()*+-.:@^/\\\t\n\x7f")) EXPECT_FALSE(Kiln::IsNameCharAllowed(c)) << int(c);
  for (char c : std::string("aZ09 _!'=,;~[]{}\"?\xc3\xa9")) EXPECT_TRUE(Kiln::IsNameCharAllowed(c)) << int(c);
}

}  // namespace

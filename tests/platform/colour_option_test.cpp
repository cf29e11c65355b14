/*
 * Checks with a table of argument lists that asksForPcColours accepts only the whole word, after
 * the program's name and before any "--".
 */
#include "platform/colour_option.h"

#include <gtest/gtest.h>

#include <vector>

namespace ridizudi {
namespace {

TEST(AsksForPcColours, OnlyTheExactWordBeforeTheEndOfTheOptions) {
  const struct {
    std::vector<const char*> words;
    bool asks;
  } cases[] = {
      {{"ridizudi"}, false},
      {{"ridizudi", "--pc-colours"}, true},
      {{"ridizudi", "word", "--pc-colours"}, true},
      {{"ridizudi", "--", "--pc-colours"}, false},
      {{"ridizudi", "--pc-colour"}, false},
      {{"ridizudi", "--pc-colours=yes"}, false},
      {{"--pc-colours"}, false},  // the program's own name is not an option
  };
  for (const auto& c : cases) {
    // These arrays have no closing null pointer, unlike main's argv; the count alone marks their
    // end.
    EXPECT_EQ(asksForPcColours(static_cast<int>(c.words.size()), c.words.data()), c.asks)
        << c.words.back();
  }
}

}  // namespace
}  // namespace ridizudi

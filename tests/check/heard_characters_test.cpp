#include "check/heard_characters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ridizudi::check {
namespace {

// Texts of one to twelve bytes from a few letters, so that many come again: short ones are kept
// as words and long ones as strings, past the few of each in the set.
std::string randomText(std::mt19937& random) {
  std::string text(random() % 12 + 1, 'a');
  for (char& c : text) c = "ac\0\x80"[random() % 4];
  return text;
}

// Short texts that differ in their length alone, or in one byte; long ones of seven bytes and
// more, each a byte longer than the one before.
std::vector<std::string> textPool() {
  std::vector<std::string> pool = {""};
  for (std::size_t k = 0; pool.size() < 40; ++k) {
    for (char c : {'a', 'c', '\0'}) pool.push_back(pool[k] + c);
  }
  for (std::size_t length = 7; length < 27; ++length) pool.emplace_back(length, 'a');
  return pool;
}

TEST(ToldCharacters, EachTextIsToldOnceALineAsASetTellsIt) {
  std::mt19937 random(7);
  const std::vector<std::string> pool = textPool();
  ToldCharacters told;
  std::size_t again = 0;
  for (int line = 0; line < 400; ++line) {
    told.clear();
    std::set<std::string> reference;
    const int characters = static_cast<int>(random() % 120);
    for (int k = 0; k < characters; ++k) {
      const std::string& text = pool[random() % pool.size()];
      const bool before = !reference.insert(text).second;
      again += before ? 1 : 0;
      ASSERT_EQ(told.told(text), before) << line << " " << k;
    }
  }
  EXPECT_GT(again, 5000u);  // texts that come again on their line, past the few kept as words
}

// Characters come in order of their ends and go to the lines that hold them, however many are
// heard before those lines are read; those that stay as they are are not kept.
TEST(HeardCharacters, EachCharacterKeptIsPassedOnceInOrder) {
  std::mt19937 random(11);
  HeardCharacters heard;
  struct Kept {
    std::string text;
    std::string codes;
    GlyphFate fate;
    std::uint64_t end;
  };
  std::vector<Kept> kept;
  std::size_t passed = 0;
  std::uint64_t end = 0;
  std::uint64_t reached = 0;  // the furthest passed up to
  for (int round = 0; round < 60; ++round) {
    for (int k = static_cast<int>(random() % 3000); k > 0; --k) {
      const std::string text = randomText(random);
      const std::string codes(random() % 3 + 1, '?');
      const GlyphFate fate = random() % 3 == 0 ? GlyphFate::Exact : GlyphFate::Unknown;
      end += text.size();
      heard.hear({text, codes, fate, true, false, end});
      if (fate != GlyphFate::Exact) kept.push_back({text, codes, fate, end});
    }
    // Up to a point before the last heard, or to the last; a point passed already passes none.
    const std::uint64_t upTo = round % 4 == 3 ? end : end - random() % (end / 2 + 1);
    reached = std::max(reached, upTo);
    heard.passUpTo(upTo, [&](const DecodedCluster& c) {
      ASSERT_LT(passed, kept.size());
      const Kept& expected = kept[passed++];
      EXPECT_EQ(c.text, expected.text);
      EXPECT_EQ(c.codes, expected.codes);
      EXPECT_EQ(c.fate, expected.fate);
      EXPECT_EQ(c.end, expected.end);
    });
    const std::size_t due = static_cast<std::size_t>(
        std::upper_bound(kept.begin(), kept.end(), reached,
                         [](std::uint64_t at, const Kept& k) { return at < k.end; }) -
        kept.begin());
    ASSERT_EQ(passed, due) << round;
  }
  EXPECT_GT(passed, 20000u);
}

}  // namespace
}  // namespace ridizudi::check

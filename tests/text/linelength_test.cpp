#include "text/linelength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/linebytes.h"
#include "text/dataform.h"
#include "text/plainforms.h"
#include "text/random_text.h"

namespace ridizudi {
namespace {

// The bound the skip counts long lines by is never below what a text becomes: for every character
// alone, with a mark after it, and for random texts of every kind of piece. For a character of the
// ranges where long forms stand, it is the longest the character becomes on any page, which the
// bound finds among the few characters that may be long.
TEST(LineMeasureTest, TheLengthBoundHoldsForEveryCharacter) {
  for (const CodePointRange& range : kLongFormRanges) {
    for (char32_t cp = range.from; cp <= range.to; ++cp) {
      ASSERT_EQ(lengthBound(utf8Of(cp)), longestFormOf(cp))
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  for (char32_t cp = 0x80; cp < 0x20000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    for (const char* after : {"", "\xCC\xB8"}) {
      const std::string text = utf8Of(cp) + after;
      ASSERT_GE(lengthBound(text), decodeUtf8Text(text, CodePage::k437).size())
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
}

// Sequences that are no UTF-8, or only just are, at every place around the edges of the 64-byte
// blocks the bound counts by.
TEST(LineMeasureTest, TheLengthBoundHoldsAtEveryBlockEdge) {
  const std::string sequences[] = {"\xE0\x80\x80",     "\xE0\xA0\x80",     "\xED\xA0\x80",
                                   "\xED\x9F\xBF",     "\xF0\x80\x80\x80", "\xF0\x90\x80\x80",
                                   "\xF4\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xC3",
                                   "\xE2\x80",         "\xE2\x80\xA6",     "\x82\x82"};
  for (const std::string& sequence : sequences) {
    for (std::size_t before = 0; before < 140; ++before) {
      const std::string text = std::string(before, 'a') + sequence + std::string(70, 'b');
      EXPECT_GE(lengthBound(text), decodeUtf8Text(text, CodePage::k437).size()) << before;
      // Cut off at the end of a heap block of its exact size, so a read past it is a fault the
      // sanitiser sees.
      const std::string cut = std::string(before, 'a') + sequence;
      const auto exact = std::make_unique<char[]>(cut.size());
      cut.copy(exact.get(), cut.size());
      EXPECT_GE(lengthBound({exact.get(), cut.size()}), decodeUtf8Text(cut, CodePage::k437).size())
          << before;
    }
  }
}

TEST(LineMeasureTest, TheLengthBoundHoldsForRandomTexts) {
  std::mt19937 random(2512);
  for (int round = 0; round < 2000; ++round) {
    std::string text = randomText(random, 1 + random() % 60);
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    EXPECT_GE(lengthBound(text), decodeUtf8Text(text, CodePage::k437).size()) << "round " << round;
  }
}

// The AVX2 line measure counts the characters that become more than one by a lookup of at most
// eight of them, worked out at the start; were there more, it would give way to the scalar one.
TEST(LineMeasureTest, TheLongFormLookupOfTheLineMeasureExists) {
  ASSERT_TRUE(longFormLookup().has_value());
  EXPECT_NE(longFormLookup()->extraOne | longFormLookup()->extraTwo, 0);
}

// The line's end and its bound in one pass, against a search for the first byte with a rule and
// the bound of the bytes before it: every pair of bytes, and sequences of three and four built of
// the bytes at the edges of the ranges UTF-8 allows, at the edges of the 32 bytes compared at
// once, then an LF or the end of the bytes, in a heap block of their exact size; on each path the
// processor has.
TEST(LineMeasureTest, AMeasuredLineEndsAndIsBoundAsItsBytesAre) {
  const auto expectMeasured = [](const std::string& bytes) {
    const auto exact = std::make_unique<char[]>(bytes.size() + 1);
    bytes.copy(exact.get(), bytes.size());
    const char* from = exact.get();
    const char* to = from + bytes.size();
    const char* end = from;
    while (end < to && *end != '\r' && *end != '\n' && *end != '\0' && *end != '\x1A') ++end;
    for (LinePath path : {LinePath::Portable, LinePath::Avx2}) {
      if (!hasLinePath(path)) continue;
      const LineMeasure measured = measureLineOn(path, from, to);
      ASSERT_EQ(measured.end - from, end - from) << ::testing::PrintToString(bytes);
      ASSERT_EQ(measured.lengthBound, lengthBound({from, static_cast<std::size_t>(end - from)}))
          << ::testing::PrintToString(bytes);
    }
  };
  const unsigned char edges[] = {0x00, 0x0A, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                 0xA0, 0xA6, 0xBF, 0xC0, 0xC2, 0xE2, 0xF0, 0xFF};
  std::vector<std::string> sequences;
  for (int a = 0x80; a < 0x100; ++a) {
    for (int b = 0; b < 0x100; ++b)
      sequences.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  for (int lead = 0xE0; lead < 0x100; ++lead) {
    for (unsigned char b : edges) {
      for (unsigned char c : edges) {
        const std::string three = {static_cast<char>(lead), static_cast<char>(b),
                                   static_cast<char>(c)};
        sequences.push_back(three);
        if (lead >= 0xF0) {
          for (unsigned char d : edges) sequences.push_back(three + static_cast<char>(d));
        }
      }
    }
  }
  for (const std::string& sequence : sequences) {
    for (std::size_t before : {0, 30, 31, 62, 63}) {
      const std::string text = std::string(before, 'a') + sequence;
      expectMeasured(text);
      expectMeasured(text + "x\n" + std::string(40, 'y'));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  // Every character that may become more than one, alone and beside others.
  for (const CodePointRange& range : kLongFormRanges) {
    for (char32_t cp = range.from; cp <= range.to; ++cp) {
      expectMeasured(utf8Of(cp));
      expectMeasured(std::string(30, 'a') + utf8Of(cp) + utf8Of(cp) + "\xE2\x80\xA6" + "b");
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  std::mt19937 random(2412);
  for (int round = 0; round < 3000; ++round) {
    expectMeasured(randomText(random, 1 + random() % 120));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace ridizudi

// The text operations: byte strings counted from 1, and the edges that raise code 5.
#include <gtest/gtest.h>

#include <string>

#include "console/runerror.h"
#include "console/values.h"
#include "support/raised_code.h"

namespace ridizudi {
namespace {

using testing::raisedCode;

// Checks the operations that measure, cut, join and compare texts, and those that turn a byte into
// a number and back. Texts are plain byte strings in which a zero byte counts like any other, so
// such samples are built with an explicit length; a bare literal would end at the zero. Asking for
// more bytes than there are is allowed and gives what is there. Arguments outside the accepted
// range, and a joined text that is too long, raise kIllegalFunctionCall.
const std::string kLineFeed(1, '\n');

TEST(TextLength, CountsBytesOfAnyValue) {
  EXPECT_EQ(textLength(""), 0);
  EXPECT_EQ(textLength("^Thd5 Hi"), 8);
  EXPECT_EQ(textLength(std::string("a\0b", 3)), 3);
  EXPECT_EQ(textLength(std::string(kMaxTextLength, 'x')), kMaxTextLength);
}

TEST(CharCode, GivesTheFirstByte) {
  EXPECT_EQ(charCode("^"), 94);
  EXPECT_EQ(charCode("09"), 48);
  // Bytes count from 0 to 255, so 0xFF must not come back as -1 where char is signed. The literal
  // is in two parts because a, b and c are hexadecimal digits and would be read as part of the
  // escape.
  EXPECT_EQ(charCode("\xff"
                     "abc"),
            255);
  EXPECT_EQ(charCode(std::string(1, '\0')), 0);
  EXPECT_EQ(raisedCode([] { charCode(""); }), code::kIllegalFunctionCall);
}

TEST(CharText, MakesOneByteFromZeroTo255) {
  EXPECT_EQ(charText(10), kLineFeed);
  EXPECT_EQ(charText(13), "\r");
  EXPECT_EQ(charText(0), std::string(1, '\0'));
  EXPECT_EQ(charText(255), "\xff");
  // The values just outside the byte range must raise an error rather than wrap round, which would
  // turn 256 into 0 and -1 into 255.
  for (int code : {-1, 256, -32768, 32767}) {
    EXPECT_EQ(raisedCode([&] { charText(code); }), code::kIllegalFunctionCall) << code;
  }
}

struct SliceCase {
  std::string text;
  int count;
  std::string expected;
};

TEST(LeftText, TakesUpToCountBytesFromTheStart) {
  const SliceCase cases[] = {
      {"", 1, ""}, {"^", 4, "^"}, {"abcdef", 0, ""}, {"abcdef", 2, "ab"}, {"abcdef", 6, "abcdef"},
  };
  for (const SliceCase& c : cases) EXPECT_EQ(leftText(c.text, c.count), c.expected) << c.text;
  EXPECT_EQ(raisedCode([] { leftText("abc", -1); }), code::kIllegalFunctionCall);
  // The count is checked even when there is nothing to cut, so an empty text does not excuse a
  // negative one.
  EXPECT_EQ(raisedCode([] { leftText("", -1); }), code::kIllegalFunctionCall);
}

TEST(RightText, TakesUpToCountBytesFromTheEnd) {
  const SliceCase cases[] = {
      {"12:34:56", 2, "56"}, {"abcdef", 9, "abcdef"}, {"abcdef", 6, "abcdef"}, {"abcdef", 0, ""},
      {"", 3, ""},           {"^Thd5", 4, "Thd5"},
  };
  for (const SliceCase& c : cases) EXPECT_EQ(rightText(c.text, c.count), c.expected) << c.text;
  // A directive line of exactly five characters asks for the last -1 bytes.
  for (const char* text : {"^Thd5", "", "a long line"}) {
    EXPECT_EQ(raisedCode([&] { rightText(text, -1); }), code::kIllegalFunctionCall) << text;
  }
}

TEST(MidText, TakesBytesFromAPositionCountedFromOne) {
  struct Case {
    std::string text;
    int start;
    int count;
    std::string expected;
  };
  // A start past the end gives the empty text before the count matters. From position 2 of "abc" a
  // count of -1 is also empty, whereas the same count from position 1 is an error, as the failing
  // cases below show.
  const Case cases[] = {
      {"^Thd5 Hi", 2, 3, "Thd"},
      {"abc", 2, 5, "bc"},
      {"abc", 1, 2, "ab"},
      {"abc", 3, 1, "c"},
      {"abc", 2, 0, ""},
      {"^Thd", 5, 1, ""},  // past the end: empty, whatever the count
      {"^Thd", 5, -1, ""},
      {"", 2, 1, ""},
      {"abc", 2, -1, ""},  // a negative count past
                           // the first byte gives
                           // the empty text
      {"abc", 1, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(midText(c.text, c.start, c.count), c.expected)
        << c.text << " from " << c.start << " for " << c.count;
  }
  struct Failing {
    std::string text;
    int start;
    int count;
  };
  // A start below 1 fails even with an empty text and a count of 0.
  const Failing failing[] = {
      {"abc", 0, 1}, {"abc", -1, 1}, {"", 0, 0}, {"abc", 1, -1}, {"", 1, -1}};
  for (const Failing& c : failing) {
    EXPECT_EQ(raisedCode([&] { midText(c.text, c.start, c.count); }), code::kIllegalFunctionCall)
        << c.text << " from " << c.start << " for " << c.count;
  }
}

TEST(JoinText, PutsTheBytesOfBothTogetherUpToTheLongestText) {
  const std::string joined = joinText(kLineFeed, "Hi");
  EXPECT_EQ(joined, "\nHi");
  EXPECT_EQ(joinText("", ""), "");
  EXPECT_EQ(joinText("a", std::string("\0b", 2)), std::string("a\0b", 3));
  // kMaxTextLength is odd, so the division drops a half: half + half + 1 is exactly the longest
  // text. With a byte more on both sides the result is one byte too long and raises the error.
  const std::string half(kMaxTextLength / 2, 'x');
  EXPECT_EQ(textLength(joinText(half, half + "y")), kMaxTextLength);
  EXPECT_EQ(raisedCode([&] { joinText(half + "y", half + "y"); }), code::kIllegalFunctionCall);
  EXPECT_EQ(raisedCode([&] { joinText(std::string(kMaxTextLength, 'x'), "y"); }),
            code::kIllegalFunctionCall);
}

TEST(SameText, ComparesLengthAndEveryByte) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // Nothing is folded or trimmed: letter case, a trailing blank and a trailing zero byte each make
  // two texts differ.
  const Case cases[] = {
      {"^", "^", true}, {"^", "^ ", false},   {"Thd", "thd", false},
      {"", "", true},   {"ab", "abc", false}, {std::string("a\0", 2), "a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameText(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace ridizudi

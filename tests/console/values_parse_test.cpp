// parseNumber: the form it reads, where it stops, "&" patterns, the range rules, and correct
// rounding to the nearest Single, also of long digit strings and at the ends of the range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/runerror.h"
#include "console/values.h"
#include "support/raised_code.h"

namespace ridizudi {
namespace {

using testing::raisedCode;

// Checks parseNumber first against tables of texts with known results, then against the C library
// on random texts. A table goes to expectParses, which wants the exact value, or to
// expectOverflow, which wants the overflow code. Texts that must sit on a rounding boundary are
// made by exactDecimal from a double, so the decimal text is the boundary itself. The random tests
// have fixed seeds; two of them skip inputs that cannot be judged and count the rest, so that they
// cannot pass empty.
struct ParseCase {
  std::string text;
  double expected;
};

// The comparison is exact, so a fraction that is no Single must be given already rounded: 12.6f,
// not 12.6. Zero needs the second check because -0 == 0 holds, and EXPECT_EQ alone would accept a
// signed zero from "-0" or "-1E-39".
void expectParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    const Single got = parseNumber(c.text);
    EXPECT_EQ(got.value, c.expected) << '"' << c.text << '"';
    EXPECT_FALSE(got.value == 0 && std::signbit(got.value)) << '"' << c.text << "\" gave -0";
  }
}

void expectOverflow(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    EXPECT_EQ(raisedCode([&] { parseNumber(text); }), code::kOverflow) << '"' << text << '"';
  }
}

// The exact decimal expansion of a double, in fixed form (glibc prints every digit).
std::string exactDecimal(double value) {
  // The longest text, for a value near 2^127, has 39 digits, the point, 400 decimals and the end
  // zero: 441 bytes. A double whose lowest bit is 2^-n needs n decimals; the finest here reaches
  // 2^-181, so 400 lose nothing.
  char text[1024];
  std::snprintf(text, sizeof text, "%.400f", value);
  return text;
}

TEST(ParseNumber, DocumentedExamples) {
  expectParses({
      {"5", 5},
      {"05", 5},
      {"59", 59},
      {"", 0},
      {" 57 ", 57},
      {"12.6", 12.6f},
      {"-4", -4},
      {"1 2", 12},
      {"5x", 5},
      {"abc", 0},
      {"1E3", 1000},
      {"1d2", 100},
      {".5", 0.5},
      {"&HFFFF", -1},
      {"1E38", 1e38f},
      {"0.1E39", 1e38f},
      {"1E-39", 0},
      {"1.7014117E38", kLargestSingle},
  });
}

TEST(ParseNumber, SkipsBlanksTabsAndLineFeedsAnywhere) {
  expectParses({
      {" - 3", -3},
      {"\t\n7", 7},
      {"1 . 5", 1.5},
      {"1 E 3", 1000},
      {"1E - 2", 0.01f},
      {"+ 5", 5},
      {"3 4 5\n", 345},
      {"\r5", 0},  // a carriage return is not skipped
      {"5\r6", 5},
  });
}

// What was read before the stop still counts. An exponent letter without digits adds nothing
// ("2E+" is 2), an exponent takes whole digits only ("1E3.5" is 1000), and a text with no digit
// before the stop gives 0 rather than an error.
TEST(ParseNumber, StopsAtTheFirstCharacterThatDoesNotFit) {
  expectParses({
      {"1,2", 1},       {"1.2.3", 1.2f}, {"2E", 2},       {"2E+", 2},   {"2E-", 2},
      {"1EE3", 1},      {"1E3.5", 1000}, {"1e3x", 1000},  {"12-3", 12}, {"--1", 0},
      {"+-1", 0},       {"-", 0},        {".", 0},        {"E5", 0},    {"-.5", -0.5},
      {"5.", 5},        {".5E1", 5},     {"1d-2", 0.01f}, {"+7", 7},    {"-0", 0},
      {"0000.0000", 0}, {"-&H10", 0},  // the "&" must come first
  });
}

// "&H" reads hexadecimal, "&O" or a bare "&" octal, and the 16 bits are taken as a signed number:
// &H8000 is 32768 - 65536 = -32768. Leading zeros do not count towards the 16 bits.
TEST(ParseNumber, ReadsSixteenBitPatterns) {
  expectParses({
      {"&HFFFF", -1},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&hff", 255},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&177777", -1},
      {"&H0000000000FFFF", -1},
      {"& H 1 0", 16},
      {"&H1G", 1},
      {"&HFF.5", 255},
      {"&O78", 7},
      {"&H", 0},
      {"&O", 0},
      {"&", 0},
      {"&8", 0},
      {"&HFFFFx", -1},
  });
  // Octal 200000 and hexadecimal 10000 are both 65536, the first value that needs a 17th bit.
  expectOverflow({"&H10000", "&HFFFFF", "&200000", "&O200000", "&H1 0000"});
}

TEST(ParseNumber, FailsWhenTheExponentLessTheFractionDigitsPassesThirtyEight) {
  // The rule looks at the written form, not the value, so even a zero fails: "0.0E40" has 40 - 1 =
  // 39. One more decimal, as in "0.00E40", brings it to 38 and the text reads as 0.
  expectOverflow({"1E39", "0E39", "0.0E40", "-1E39", "1D39", "0E99999999999999999999999"});
  expectParses({{"0.00E40", 0}, {"0.1E39", 1e38f}, {"100E36", 1e38f}});
}

TEST(ParseNumber, FailsBeyondTheLargestSingle) {
  // "10E38" passes the exponent rule with 38 and fails on its value, 1E39. The 39-digit number is
  // the largest binary32, about twice the largest Single. The exponent of twenty nines does not
  // fit in 64 bits and must still end as an overflow.
  expectOverflow({"1.7014118E38", "-1.7014118E38", "10E38",
                  "340282346638528859811704183484516925440", "1E99999999999999999999",
                  "1" + std::string(100, '0')});
  // Halfway between the largest and 2^127 rounds to the even 2^127: too large.
  const double halfway = kLargestSingle + std::ldexp(1, 102);
  expectOverflow({exactDecimal(halfway)});
  // The next double below the tie must round down to the largest, so the limit is applied to the
  // rounded value, not to the text's own.
  expectParses({{exactDecimal(std::nextafter(halfway, 0.0)), kLargestSingle}});
}

TEST(ParseNumber, BelowTheSmallestGivesZeroAfterRounding) {
  expectParses({
      {"1E-39", 0},
      {"-1E-39", 0},
      {"1E-99999999999999999999", 0},
      {"2.938736E-39", kSmallestSingle},
      {"2.9387358E-39", kSmallestSingle},  // below the smallest, but rounds up to it
      {"2.9387357E-39", 0},                // rounds to 2^-128 - 2^-152, which is too small
  });
  // Just below 2^-128, 24-bit values are 2^-152 apart, so half a step is 2^-153.
  const double halfwayBelow =
      kSmallestSingle - std::ldexp(1, -153);  // a tie: up to the even 2^-128
  expectParses({{exactDecimal(halfwayBelow), kSmallestSingle},
                {exactDecimal(std::nextafter(halfwayBelow, 0.0)), 0}});
}

TEST(ParseNumber, KeepsTwentyFourBitsBelowTwoToTheMinus126) {
  // The lowest set bit of 0x1.05563cp-128 is 2^-150, while binary32 has nothing finer than 2^-149.
  // A parser that went through float would fail here.
  expectParses({
      {"3E-39", 0x1.05563cp-128},  // binary32 would keep only 21 bits here
      {"-3E-39", -0x1.05563cp-128},
      {exactDecimal(kSmallestSingle * (1 + std::ldexp(1, -23))),
       kSmallestSingle * (1 + std::ldexp(1, -23))},
  });
}

TEST(ParseNumber, RoundsTiesToEvenAndDecidesOnEveryDigit) {
  const double one = 1;
  const double next = 1 + std::ldexp(1, -23);
  // The text already has a decimal point, so zeros appended to it leave the value alone, and a
  // final 1 lifts it above the tie by a tiny amount. Rounding must therefore notice any nonzero
  // digit, however far out.
  const std::string halfwayUp = exactDecimal(1 + std::ldexp(1, -24));  // between 1 and next
  const std::string smallestTie = exactDecimal(kSmallestSingle * (1 + std::ldexp(1, -24)));
  expectParses({
      {halfwayUp, one},
      {halfwayUp + std::string(500, '0'), one},
      {halfwayUp + std::string(500, '0') + "1", next},  // the deciding digit is past the 500th
      {exactDecimal(1 + 3 * std::ldexp(1, -24)), 1 + std::ldexp(1, -22)},
      {exactDecimal(std::nextafter(1 + std::ldexp(1, -24), 2.0)), next},
      {smallestTie, kSmallestSingle},
      {exactDecimal(std::nextafter(kSmallestSingle * (1 + std::ldexp(1, -24)), 1.0)),
       kSmallestSingle * (1 + std::ldexp(1, -23))},
  });
}

// The digits alone may lie far outside the range as long as the exponent brings them back: 5000
// zeros and a 1 stand for 1E-5001, and E5000 makes that 0.1. Scaling in a double before the
// exponent is applied would reach 0 or infinity.
TEST(ParseNumber, ReadsLongDigitStrings) {
  expectParses({
      {"0." + std::string(99, '0') + "1E100", 1},
      {"1" + std::string(100, '0') + "E-100", 1},
      {"0." + std::string(400, '3'), 1.0f / 3.0f},
      {std::string(300, '0') + "12.5", 12.5},
      {"1" + std::string(38, '0'), 1e38f},
      {"0." + std::string(5000, '0') + "1E5000", 0.1f},
  });
}

TEST(ParseNumberProperty, MatchesCorrectlyRoundedBinary32InTheNormalRange) {
  std::mt19937_64 random(77);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-45, 38);
  std::uniform_int_distribution<int> length(1, 20);
  int checked = 0;
  for (int i = 0; i < 5000; ++i) {
    std::string digits;
    const int count = length(random);
    for (int j = 0; j < count; ++j) digits += static_cast<char>('0' + digit(random));
    // The point may fall before the first digit or after the last, so forms such as ".12E3" and
    // "12.E3" occur too.
    const int point = static_cast<int>(random() % (count + 1));
    const std::string text = digits.substr(0, point) + "." + digits.substr(point) + "E" +
                             std::to_string(exponent(random));
    const float reference = std::strtof(text.c_str(), nullptr);
    // Below the normal range binary32 has fewer than 24 bits, and above kLargestSingle parseNumber
    // raises overflow, so strtof is no reference there. This also drops zeros and infinities.
    if (std::fpclassify(reference) != FP_NORMAL || reference > kLargestSingle) continue;
    ++checked;
    ASSERT_EQ(parseNumber(text).value, static_cast<double>(reference)) << text;
  }
  EXPECT_GT(checked, 2500);
}

TEST(ParseNumberProperty, IsNearestSingleBelowTheBinary32NormalRange) {
  std::mt19937_64 random(78);
  std::uniform_int_distribution<long> digits(100000000, 999999999);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = std::to_string(digits(random)) + "E-47";  // 1E-39 to 1E-38
    const long double exact = std::strtold(text.c_str(), nullptr);     // 64 bits: near enough
    const double got = parseNumber(text).value;
    // Zero has no step size to measure by; it is right only if the text lies below the smallest
    // Single.
    if (got == 0) {
      ASSERT_LT(exact, kSmallestSingle) << text;
      continue;
    }
    int exponent = 0;
    // frexp gives a fraction in [0.5, 1), so 24-bit neighbours are 2^(exponent - 24) apart and
    // half a step is 2^(exponent - 25). For 2^-128 the exponent is -127 and half a step 2^-152.
    // The small allowance covers the rounding of the reference itself.
    std::frexp(got, &exponent);
    const long double halfStep = std::ldexp(1.0L, exponent - 25);
    ASSERT_LE(std::fabs(exact - got), halfStep * (1 + 1e-6L)) << text;
  }
}

TEST(ParseNumberProperty, SevenDigitDecimalsComeBackThroughFormatNumber) {
  std::mt19937_64 random(79);
  std::uniform_int_distribution<long> digits(1000000, 9999999);
  // With 31 the largest text is 9999999E31, just under 1E38, so no input overflows.
  std::uniform_int_distribution<int> exponent(-45, 31);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const long d = digits(random);
    const int p = exponent(random);
    const std::string text = std::to_string(d) + "E" + std::to_string(p);
    const Single x = parseNumber(text);
    if (x.value == 0) continue;
    // Where two Singles are further apart than a unit of the seventh digit, not every 7-digit
    // decimal has a Single of its own.
    int binary = 0;
    std::frexp(x.value, &binary);
    // Two Single steps must fit in 10^p, the unit of the seventh digit. With p = 0, 5000000 has
    // steps of 0.5 and stays, while 9999999 has steps of 1 and is skipped.
    if (std::ldexp(2.0L, binary - 24) > std::pow(10.0L, p)) continue;
    ++checked;
    char expected[64];
    // For d = 1234567 and p = -3 this gives 1.234567e+03. The printed number is read back and put
    // in the same form below, so the layout formatNumber chooses does not matter.
    std::snprintf(expected, sizeof expected, "%ld.%06lde%+03d", d / 1000000, d % 1000000, p + 6);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6Le", std::strtold(formatNumber(x).c_str(), nullptr));
    ASSERT_STREQ(shown, expected) << text << " printed as " << formatNumber(x);
  }
  EXPECT_GT(checked, 1500);
}

}  // namespace
}  // namespace ridizudi

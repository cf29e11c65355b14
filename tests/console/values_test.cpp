// Single numbers: rounding to 24 bits, the range and its edges, addition, roundToInt.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "console/runerror.h"
#include "console/values.h"
#include "support/raised_code.h"

namespace ridizudi {
namespace {

using testing::raisedCode;

// Checks how doubles and integers become Singles, how Singles add and compare, and how they turn
// back into integers. Most expected values are built from powers of two, so they are exact and sit
// on, or just beside, a rounding boundary. The steps follow one order throughout: round to 24
// bits, then apply the limits at both ends. From 2^24 on, the odd whole numbers no longer fit,
// which makes this value the handiest place to see a tie.
const double kTwoTo24 = std::ldexp(1.0, 24);

TEST(MakeSingle, RoundsToTwentyFourBitsTiesToEven) {
  struct Case {
    double input;
    double expected;
  };
  // At 2^24 Singles are 2 apart. 2^24 + 1 is a tie between 2^24 and 2^24 + 2 and goes down; 2^24 +
  // 3 is a tie between 2^24 + 2 and 2^24 + 4 and goes up, each time to the even significand.
  const Case cases[] = {
      {0.1, static_cast<double>(0.1f)},
      {1 + std::ldexp(1, -24), 1},                           // tie, down to the even 1
      {1 + 3 * std::ldexp(1, -24), 1 + std::ldexp(1, -22)},  // tie, up to the even side
      {1 + std::ldexp(1, -24) + std::ldexp(1, -40), 1 + std::ldexp(1, -23)},  // past the tie
      {kTwoTo24 + 1, kTwoTo24},
      {kTwoTo24 + 3, kTwoTo24 + 4},
      {-(kTwoTo24 + 3), -(kTwoTo24 + 4)},
      {16777215, 16777215},
      {kLargestSingle, kLargestSingle},
      {kLargestSingle + std::ldexp(1, 101), kLargestSingle},  // a quarter step above
      {-kLargestSingle, -kLargestSingle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeSingle(c.input).value, c.expected) << c.input;
  }
}

TEST(MakeSingle, KeepsTwentyFourBitsDownToTheSmallest) {
  // Binary32 loses bits below 2^-126; a Single does not.
  const double values[] = {
      kSmallestSingle, kSmallestSingle * (1 + std::ldexp(1, -23)),
      std::ldexp(1.5, -127) + std::ldexp(1, -150),
      std::ldexp(16777215, -150),  // the last value below 2^-126
  };
  // These values already have at most 24 bits, so they must come back unchanged, with either sign.
  // A conversion through float would lose the last bit of some of them.
  for (double value : values) {
    EXPECT_EQ(makeSingle(value).value, value) << value;
    EXPECT_EQ(makeSingle(-value).value, -value) << value;
  }
}

TEST(MakeSingle, FlushesBelowTheSmallestAfterRounding) {
  struct Case {
    double input;
    double expected;
  };
  // Values within half a step of 2^-128 are rounded up to it before the limit is tested. Testing
  // first would turn the last three inputs into 0.
  const Case cases[] = {
      {std::ldexp(1, -129), 0},
      {1e-39, 0},
      {1e-300, 0},
      {std::numeric_limits<double>::denorm_min(), 0},
      {kSmallestSingle - std::ldexp(1, -152), 0},                // 24 bits, but below 2^-128
      {kSmallestSingle - std::ldexp(1, -153), kSmallestSingle},  // a tie that rounds up to it
      {kSmallestSingle - std::ldexp(1, -160), kSmallestSingle},
      {-(kSmallestSingle - std::ldexp(1, -160)), -kSmallestSingle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeSingle(c.input).value, c.expected) << c.input;
  }
}

// -0.0 compares equal to 0, so only signbit can tell them apart. The second input is a negative
// value that is flushed, where the sign could survive.
TEST(MakeSingle, HasOneZero) {
  EXPECT_FALSE(std::signbit(makeSingle(-0.0).value));
  EXPECT_FALSE(std::signbit(makeSingle(-1e-45).value));
  EXPECT_FALSE(std::signbit((makeSingle(-0.5) + makeSingle(0.5)).value));
}

TEST(MakeSingle, RaisesOverflowBeyondTheLargest) {
  // NaN is neither above nor below any limit, so a plain "greater than the largest" test would let
  // it through; it must raise overflow as well.
  const double inputs[] = {
      kLargestSingle + std::ldexp(1, 102),  // the tie rounds up to 2^127
      -(kLargestSingle + std::ldexp(1, 102)),
      std::ldexp(1, 127),
      1e39,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double input : inputs) {
    EXPECT_EQ(raisedCode([&] { makeSingle(input); }), code::kOverflow) << input;
  }
}

// 65535 is beyond a signed 16-bit integer but, like the others, well below 2^24, so nothing is
// rounded.
TEST(ToSingle, IsExactForIntegersAndLocations) {
  EXPECT_EQ(toSingle(0).value, 0);
  EXPECT_EQ(toSingle(-32768).value, -32768);
  EXPECT_EQ(toSingle(32767).value, 32767);
  EXPECT_EQ(toSingle(65535).value, 65535);
}

TEST(SingleAddition, IsExactForWholeNumbersAndRoundsOtherwise) {
  EXPECT_EQ((toSingle(57) + toSingle(1)).value, 58);
  EXPECT_EQ((toSingle(5) + toSingle(-60)).value, -55);
  EXPECT_EQ((makeSingle(kTwoTo24) + toSingle(1)).value, kTwoTo24);
  EXPECT_EQ((makeSingle(kTwoTo24) + toSingle(3)).value, kTwoTo24 + 4);
  // A sum below the smallest magnitude becomes 0.
  const Single smallest = makeSingle(kSmallestSingle);
  const Single next = makeSingle(kSmallestSingle * (1 + std::ldexp(1, -23)));
  // The two differ by one step, 2^-151, which is below the smallest Single. Unequal numbers can
  // thus have a difference of 0.
  EXPECT_EQ((next + makeSingle(-kSmallestSingle)).value, 0);
  EXPECT_EQ((smallest + smallest).value, 2 * kSmallestSingle);
}

// A reference rounding to 24 bits, ties to even, written apart from makeSingle's: the significand
// scaled to a whole number, rounded, and scaled back.
double roundedTo24Bits(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(fraction, 24)), exponent - 24);
}

TEST(SingleAddition, CountsByOneExactlyUpTo2To24AndThenStays) {
  // Past 2^24 a Single steps by 2, and + 1 from 2^24 is a tie that keeps the even 2^24.
  Single counter = makeSingle(kTwoTo24 - 3);
  const double expected[] = {kTwoTo24 - 2, kTwoTo24 - 1, kTwoTo24, kTwoTo24, kTwoTo24};
  for (double value : expected) {
    counter = counter + toSingle(1);
    EXPECT_EQ(counter.value, value);
  }
  Single down = makeSingle(-kTwoTo24 + 2);
  for (double value : {-kTwoTo24 + 1, -kTwoTo24, -kTwoTo24}) {
    down = down + toSingle(-1);
    EXPECT_EQ(down.value, value);
  }
}

TEST(SingleAddition, WholeSumsRoundAsTheReferenceAcross2To24) {
  struct Case {
    double a;
    double b;
    double expected;
  };
  const double k25 = 2 * kTwoTo24;
  const Case cases[] = {
      {kTwoTo24 - 2, 1, kTwoTo24 - 1},
      {kTwoTo24 - 1, 1, kTwoTo24},
      {kTwoTo24 - 1, 2, kTwoTo24},  // 2^24 + 1: a tie, down to the even 2^24
      {kTwoTo24, 2, kTwoTo24 + 2},
      {kTwoTo24 + 2, 1, kTwoTo24 + 4},  // 2^24 + 3: a tie, up to the even 2^24 + 4
      {kTwoTo24 + 4, 1, kTwoTo24 + 4},  // 2^24 + 5: a tie, down to the even 2^24 + 4
      {kTwoTo24 + 6, 1, kTwoTo24 + 8},
      {k25, 1, k25},          // a quarter step
      {k25, 2, k25},          // half a step, to the even k25
      {k25, 3, k25 + 4},      // past the half
      {k25 + 4, 2, k25 + 8},  // half a step, to the even k25 + 8
      {-kTwoTo24, -1, -kTwoTo24},
      {-(kTwoTo24 + 2), -1, -(kTwoTo24 + 4)},
      {kTwoTo24, -1, kTwoTo24 - 1},
      {1500, -60, 1440},
  };
  for (const Case& c : cases) {
    const double sum = (makeSingle(c.a) + makeSingle(c.b)).value;
    EXPECT_EQ(sum, c.expected) << c.a << " + " << c.b;
    EXPECT_EQ(sum, roundedTo24Bits(c.a + c.b)) << c.a << " + " << c.b;
  }
}

TEST(MakeSingle, RoundsAsTheReferenceOverTheWholeRange) {
  // The edges where the rounding changes hands: 2^-126 and 2^126, and the Single's own ends.
  const double edges[] = {std::ldexp(1, -126),
                          std::nextafter(std::ldexp(1, -126), 0),
                          std::ldexp(1, -126) * (1 + std::ldexp(1, -24)),
                          std::ldexp(1, 126),
                          std::nextafter(std::ldexp(1, 126), 1e300),
                          std::ldexp(1, 126) * (1 - std::ldexp(1, -25)),
                          kSmallestSingle,
                          kLargestSingle,
                          kTwoTo24 + 1,
                          0.1,
                          12.6};
  for (double value : edges) {
    EXPECT_EQ(makeSingle(value).value, roundedTo24Bits(value)) << value;
    EXPECT_EQ(makeSingle(-value).value, -roundedTo24Bits(value)) << value;
  }
  // Whole numbers and any doubles, each magnitude from 2^-128 to 2^126 as likely.
  std::mt19937_64 random(24);
  std::uniform_real_distribution<double> power(-128, 126);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::exp2(power(random));
    const double whole = std::round(value);
    EXPECT_EQ(makeSingle(value).value, roundedTo24Bits(value)) << value;
    if (whole != 0) {
      EXPECT_EQ(makeSingle(whole).value, roundedTo24Bits(whole)) << whole;
    }
  }
}

TEST(SingleAddition, RaisesOverflowBeyondTheLargest) {
  const Single largest = makeSingle(kLargestSingle);
  EXPECT_EQ(raisedCode([&] { largest + largest; }), code::kOverflow);
  // 2^102 is half a step at the top of the range, and the tie rounds to 2^127, which overflows.
  // 2^101 is a quarter step and is rounded away.
  EXPECT_EQ(raisedCode([&] { largest + makeSingle(std::ldexp(1, 102)); }), code::kOverflow);
  EXPECT_EQ((largest + makeSingle(std::ldexp(1, 101))).value, kLargestSingle);
  EXPECT_EQ((largest + makeSingle(-kLargestSingle)).value, 0);
}

TEST(SingleComparison, OrdersByValue) {
  EXPECT_LT(toSingle(-1), toSingle(0));
  EXPECT_EQ(toSingle(5), makeSingle(5.0));
  EXPECT_GT(makeSingle(0.5), toSingle(0));
  EXPECT_LE(toSingle(64), toSingle(64));
}

TEST(RoundToInt, RoundsHalvesAwayFromZero) {
  struct Case {
    double input;
    int expected;
  };
  // Unlike the rounding to 24 bits, a half does not go to the even side here: 2.5 gives 3 and -2.5
  // gives -3.
  const Case cases[] = {
      {12.6, 13},         {12.5, 13},        {-12.5, -13},
      {0.49, 0},          {0.5, 1},          {-0.5, -1},
      {2.5, 3},           {-2.5, -3},        {0, 0},
      {-0.49, 0},         {32767.49, 32767}, {-32768.49, -32768},
      {-32767.5, -32768}, {32766.5, 32767},  {kSmallestSingle, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundToInt(makeSingle(c.input)), c.expected) << c.input;
  }
}

TEST(RoundToInt, RaisesOverflowOutsideTheIntegerRange) {
  // The limits hold for the rounded integer: 32767.5 would become 32768 and fails, while -32767.5
  // becomes -32768 and still fits.
  const double inputs[] = {32767.5, -32768.5, 40000, 32768, -32769, 1e38, -kLargestSingle};
  for (double input : inputs) {
    EXPECT_EQ(raisedCode([&] { roundToInt(makeSingle(input)); }), code::kOverflow) << input;
  }
}

}  // namespace
}  // namespace ridizudi

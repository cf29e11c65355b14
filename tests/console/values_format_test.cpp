// formatNumber: the digits, the 7-digit rounding decided on the scaled digits, fixed and
// exponent forms, and a comparison with exact decimal expansions of random Singles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "console/values.h"

namespace ridizudi {
namespace {

struct FormatCase {
  double input;  // rounded to the nearest Single first
  const char* expected;
};

void expectFormats(const FormatCase* begin, const FormatCase* end) {
  for (const FormatCase* c = begin; c != end; ++c) {
    EXPECT_EQ(formatNumber(makeSingle(c->input)), c->expected) << c->input;
  }
}

TEST(FormatNumber, DocumentedExamples) {
  const FormatCase cases[] = {
      {0, " 0"},
      {5, " 5"},
      {-1, "-1"},
      {65535, " 65535"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {2.75, " 2.75"},
      {12.6, " 12.6"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {10000000, " 1E+07"},
      {0.0000001, " .0000001"},
      {0.00000001, " 1E-08"},
      {0.00000015, " 1.5E-07"},
      {123456.75, " 123456.8"},
      {1234567.5, " 1234568"},
      {1234568.5, " 1234569"},
      {2.0 / 3.0, " .6666667"},
      {493.525146484375, " 493.5252"},
      {kLargestSingle, " 1.701412E+38"},
      {kSmallestSingle, " 2.938736E-39"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, SwitchesToExponentFormPastSevenDigitsEitherWay) {
  const FormatCase cases[] = {
      {9999999, " 9999999"},        // P = 7: still fixed
      {99999990, " 9.999999E+07"},  // P = 8
      {12345670, " 1.234567E+07"},   {1180, " 1180"},         {100, " 100"},
      {0.1234567, " .1234567"},       // E = -7
      {0.01234567, " 1.234567E-02"},  // E = -8, though P = -1
      {0.0123456, " .0123456"},       // E = -7 again with one digit less
      {0.0000002, " .0000002"},       // P = -6
      {0.00000012, " 1.2E-07"},       // E = -8
      {0.000000025, " 2.5E-08"},     {99999.99, " 99999.99"}, {1.1e-38, " 1.1E-38"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, RoundsOnTheEighthDigitOfTheScaledDigits) {
  const FormatCase cases[] = {
      // N = 100000047: the eighth digit 4 decides, the ninth does not round it up.
      {100000.046875, " 100000"},
      // The Single nearest 1E+28 lies below it by more than half a unit of the 7th digit.
      {1e28, " 9.999999E+27"},
      // 9999999 and an eighth digit of 5 or more carry into one more place.
      {0.01, " .01"},                         // N = 99999998
      {0.000001, " .000001"},                 // N = 99999997
      {9.999999462560281e-37, " 1E-36"},      // N = 99999995, exactly 5
      {1 - std::ldexp(1, -24), " .9999999"},  // N = 99999994
      {0.0999999940395, " 9.999999E-02"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, NegativeNumbersTakeAMinusInTheSignPlace) {
  const FormatCase cases[] = {
      {-2.75, "-2.75"},
      {-12345678, "-1.234568E+07"},
      {-0.00000001, "-1E-08"},
      {-0.0000001, "-.0000001"},
      {-kLargestSingle, "-1.701412E+38"},
      {-kSmallestSingle, "-2.938736E-39"},
      {-0.0, " 0"},
  };
  expectFormats(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, PowersOfTwoAcrossTheRange) {
  struct Case {
    int power;
    const char* expected;
  };
  const Case cases[] = {
      {-128, " 2.938736E-39"},
      {-127, " 5.877472E-39"},
      {-126, " 1.175494E-38"},
      {-100, " 7.888609E-31"},
      {-64, " 5.421011E-20"},
      {-24, " 5.960465E-08"},
      {-23, " 1.192093E-07"},
      {-20, " 9.536743E-07"},
      {-10, " 9.765625E-04"},
      {-1, " .5"},
      {0, " 1"},
      {1, " 2"},
      {10, " 1024"},
      {23, " 8388608"},
      {24, " 1.677722E+07"},
      {25, " 3.355443E+07"},
      {63, " 9.223372E+18"},
      {64, " 1.844674E+19"},
      {100, " 1.267651E+30"},
      {125, " 4.25353E+37"},
      {126, " 8.507059E+37"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(makeSingle(std::ldexp(1, c.power))), c.expected) << c.power;
  }
}

// " 1" with zeros, " .0…1", or " 1E+pp": what the Single nearest 10^p prints as by the rules.
std::string powerOfTenText(int p) {
  if (p >= 0 && p <= 6) return " 1" + std::string(p, '0');
  if (p < 0 && p >= -7) return " ." + std::string(-p - 1, '0') + "1";
  char text[16];
  std::snprintf(text, sizeof text, " 1E%c%02d", p < 0 ? '-' : '+', std::abs(p));
  return text;
}

TEST(FormatNumber, PowersOfTenAcrossTheRange) {
  for (int p = -38; p <= 38; ++p) {
    const std::string decimal = "1e" + std::to_string(p);
    const Single nearest = makeSingle(std::strtod(decimal.c_str(), nullptr));
    const std::string expected = p == 28 ? " 9.999999E+27" : powerOfTenText(p);
    EXPECT_EQ(formatNumber(nearest), expected) << decimal;
  }
}

TEST(FormatNumber, IntegersTakeTheFixedForm) {
  struct Case {
    int input;
    const char* expected;
  };
  const Case cases[] = {{0, " 0"},          {53, " 53"},       {255, " 255"},  {-1, "-1"},
                        {-32768, "-32768"}, {32767, " 32767"}, {1000, " 1000"}};
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.input), c.expected) << c.input;
}

TEST(FormatNumber, SingleBuiltByHandPrintsAsItsNearestSingle) {
  EXPECT_EQ(formatNumber(Single{12.6}), " 12.6");
  EXPECT_EQ(formatNumber(Single{1 + std::ldexp(1, -30)}), " 1");
}

TEST(ScaledDigits, RoundsTiesToTheEvenNumber) {
  // 2^20 <= x < 2^21 scales by 10^2, so a multiple of 1/8 ends in a tie.
  EXPECT_EQ(scaledDigits(makeSingle(1048576.125)).digits, 104857612u);
  EXPECT_EQ(scaledDigits(makeSingle(1048576.375)).digits, 104857638u);
  EXPECT_EQ(scaledDigits(makeSingle(1048576.125)).power, 2);
  EXPECT_EQ(scaledDigits(makeSingle(-1048576.375)).digits, 104857638u);
}

TEST(ScaledDigits, PowerFollowsTheBinaryExponent) {
  struct Case {
    double input;
    int power;
  };
  // The smallest k with 10^k >= 2^(24 - b): negative from 2^28 on.
  const Case cases[] = {{kSmallestSingle, 46},
                        {0.5, 8},
                        {1, 8},
                        {16777215, 1},
                        {16777216, 0},
                        {std::ldexp(1, 27), 0},
                        {std::ldexp(1, 28), -1},
                        {kLargestSingle, -30}};
  for (const Case& c : cases)
    EXPECT_EQ(scaledDigits(makeSingle(c.input)).power, c.power) << c.input;
}

// The reference: |x| x 10^k from the exact decimal expansion of x (glibc prints every digit of a
// double), rounded at the units place with ties to even.
ScaledDigits referenceScaledDigits(double x) {
  int exponent = 0;
  std::frexp(x, &exponent);
  const int binaryPower = exponent - 1;
  const int k = static_cast<int>(std::ceil((24 - binaryPower) * std::log10(2.0L)));
  char text[256];
  std::snprintf(text, sizeof text, "%.200e", std::fabs(x));
  std::string digits = std::string(1, text[0]) + std::string(text + 2, 200);
  const int decimalPower = std::atoi(text + 203);  // after "d.", 200 digits and 'e'
  const int whole = decimalPower + 1 + k;          // digits of |x| x 10^k before the point
  std::uint64_t n = std::stoull(digits.substr(0, whole));
  const char next = digits[whole];
  const bool restNonZero = digits.find_first_not_of('0', whole + 1) != std::string::npos;
  if (next > '5' || (next == '5' && (restNonZero || n % 2 == 1))) ++n;
  return ScaledDigits{n, k};
}

// The text formatNumber should give, in C's "%.6e" form: the first 7 digits of N, one more when
// the eighth digit is 5 or more.
std::string referenceSevenDigits(const ScaledDigits& scaled) {
  const std::string n = std::to_string(scaled.digits);
  std::uint64_t d = std::stoull(n.substr(0, 7)) + (n[7] >= '5' ? 1 : 0);
  int power = static_cast<int>(n.size()) - 7 - scaled.power + 6;
  if (d == 10000000) {
    d = 1000000;
    ++power;
  }
  const std::string ds = std::to_string(d);
  char text[32];
  std::snprintf(text, sizeof text, "%c.%se%+03d", ds[0], ds.c_str() + 1, power);
  return text;
}

TEST(FormatNumberProperty, MatchesExactDecimalExpansionsOfRandomSingles) {
  std::mt19937_64 random(20240607);
  std::uniform_int_distribution<std::int64_t> significand(1 << 23, (1 << 24) - 1);
  std::uniform_int_distribution<int> power(-128, 126);
  for (int i = 0; i < 10000; ++i) {
    const double x = std::ldexp(static_cast<double>(significand(random)), power(random) - 23) *
                     (i % 2 == 0 ? 1 : -1);
    if (std::fabs(x) > kLargestSingle) continue;
    const ScaledDigits expected = referenceScaledDigits(x);
    const ScaledDigits got = scaledDigits(makeSingle(x));
    ASSERT_EQ(got.digits, expected.digits) << x;
    ASSERT_EQ(got.power, expected.power) << x;
    ASSERT_GE(got.digits, 1u << 24);
    ASSERT_LT(got.digits, 10u << 25);

    const std::string text = formatNumber(makeSingle(x));
    ASSERT_EQ(text[0], x < 0 ? '-' : ' ') << text;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6Le", std::fabs(std::strtold(text.c_str(), nullptr)));
    ASSERT_EQ(shown, referenceSevenDigits(expected)) << x << " printed as " << text;
  }
}

}  // namespace
}  // namespace ridizudi

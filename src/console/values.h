// The program's values: Single numbers, 16-bit integers and byte texts.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace ridizudi {

// A number with a 24-bit significand; magnitudes from 2^-128 to (2 - 2^-23) * 2^126, one zero,
// no infinities. `value` always holds such a number exactly; build one with makeSingle.
struct Single {
  double value = 0;
  friend auto operator<=>(Single, Single) = default;
};

constexpr double kLargestSingle = 1.7014117331926443e38;   // (2 - 2^-23) * 2^126
constexpr double kSmallestSingle = 2.938735877055719e-39;  // 2^-128
constexpr double kLargestExactWhole = 16777216;  // 2^24: every whole number up to it is a Single

// Rounds to the nearest Single (ties to even); below the smallest magnitude gives 0,
// beyond the largest raises 6.
Single makeSingle(double value);
// The exact value of an integer or an error location (0 to 65535).
Single toSingle(long value);
// Sum rounded to the nearest Single; raises 6 beyond the largest magnitude.
Single operator+(Single a, Single b);
// To the nearest integer, halves away from zero; raises 6 outside -32768 to 32767.
int roundToInt(Single x);

// The digits formatNumber rounds from: |x| x 10^power rounded to a whole number (ties to even),
// where power is the smallest with 10^power >= 2^(24 - b) for 2^b <= |x| < 2^(b + 1); so digits
// has 8 or 9 decimal digits. Zero gives 0 and power 0.
struct ScaledDigits {
  std::uint64_t digits = 0;
  int power = 0;
};
ScaledDigits scaledDigits(Single x);

// The text of a number: a sign place ("-" or a blank), then up to 7 significant digits,
// in fixed or exponent form (" 57", "-.5", " 1.234568E+07").
std::string formatNumber(Single x);
std::string formatNumber(int x);
// The number at the start of a text; 0 when there is none; raises 6 out of range.
Single parseNumber(std::string_view text);

// Texts are byte strings of 0 to 32767 bytes; positions count from 1.
constexpr int kMaxTextLength = 32767;
int textLength(const std::string& s);
int charCode(const std::string& s);  // raises 5 for the empty text
std::string charText(int code);      // raises 5 outside 0 to 255
std::string leftText(const std::string& s, int count);
std::string rightText(const std::string& s, int count);
std::string midText(const std::string& s, int start, int count);
std::string joinText(const std::string& a, const std::string& b);  // raises 5 beyond 32767 bytes
bool sameText(const std::string& a, const std::string& b);

}  // namespace ridizudi

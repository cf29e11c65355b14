#include "console/values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "console/runerror.h"

namespace ridizudi {

namespace {

constexpr int kSignificandBits = 24;
constexpr int kShownDigits = 7;  // significant digits a number is printed with
constexpr int kLowestInt = -32768;
constexpr int kHighestInt = 32767;
// A float rounds as a Single does from its smallest magnitude with 24 bits up to a bound whose
// rounding stays below the largest Single.
constexpr double kSmallestFloat = 0x1p-126;
constexpr double kLargestFloatPower = 0x1p126;

// ---------------------------------------------------------------------------------------------
// Unsigned integers of any size: just what exact decimal and binary scaling needs.

struct BigUInt {
  std::vector<std::uint32_t> limbs;  // least significant first, no zero limb at the top
};

BigUInt bigFrom(std::uint64_t value) {
  BigUInt big;
  for (; value != 0; value >>= 32) big.limbs.push_back(static_cast<std::uint32_t>(value));
  return big;
}

void multiplyAdd(BigUInt& big, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : big.limbs) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) big.limbs.push_back(static_cast<std::uint32_t>(carry));
  while (!big.limbs.empty() && big.limbs.back() == 0) big.limbs.pop_back();
}

BigUInt shiftedLeft(const BigUInt& big, int bits) {
  if (big.limbs.empty()) return big;
  const int whole = bits / 32;
  const int part = bits % 32;
  BigUInt out;
  out.limbs.assign(whole, 0);
  std::uint32_t carry = 0;
  for (std::uint32_t limb : big.limbs) {
    out.limbs.push_back(part == 0 ? limb : (limb << part) | carry);
    carry = part == 0 ? 0 : limb >> (32 - part);
  }
  if (carry != 0) out.limbs.push_back(carry);
  return out;
}

int compare(const BigUInt& a, const BigUInt& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, where a >= b.
void subtract(BigUInt& a, const BigUInt& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::int64_t difference = std::int64_t{a.limbs[i]} - borrow;
    if (i < b.limbs.size()) difference -= b.limbs[i];
    borrow = difference < 0 ? 1 : 0;
    a.limbs[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
  }
  while (!a.limbs.empty() && a.limbs.back() == 0) a.limbs.pop_back();
}

int bitLength(const BigUInt& big) {
  if (big.limbs.empty()) return 0;
  const int top = 32 - std::countl_zero(big.limbs.back());
  return static_cast<int>(big.limbs.size() - 1) * 32 + top;
}

void multiplyByPowerOfTen(BigUInt& big, long long exponent) {
  for (; exponent >= 9; exponent -= 9) multiplyAdd(big, 1'000'000'000, 0);
  for (; exponent > 0; --exponent) multiplyAdd(big, 10, 0);
}

BigUInt powerOfTen(long long exponent) {
  BigUInt big = bigFrom(1);
  multiplyByPowerOfTen(big, exponent);
  return big;
}

BigUInt powerOfTwo(int exponent) {
  return shiftedLeft(bigFrom(1), exponent);
}

// The whole part of numerator / denominator, and how the part left over compares with one half.
struct Quotient {
  std::uint64_t whole = 0;
  int halfComparison = 0;  // below, at or above one half: -1, 0, 1
};

void shiftRightOne(BigUInt& big) {
  for (std::size_t i = 0; i < big.limbs.size(); ++i) {
    const std::uint32_t high = i + 1 < big.limbs.size() ? big.limbs[i + 1] << 31 : 0;
    big.limbs[i] = (big.limbs[i] >> 1) | high;
  }
  if (!big.limbs.empty() && big.limbs.back() == 0) big.limbs.pop_back();
}

// The quotient must be below 2^quotientBits (at most 63).
Quotient divide(const BigUInt& numerator, const BigUInt& denominator, int quotientBits) {
  BigUInt remainder = numerator;
  BigUInt part = shiftedLeft(denominator, quotientBits - 1);  // denominator x 2^bit
  Quotient quotient;
  for (int bit = quotientBits - 1; bit >= 0; --bit, shiftRightOne(part)) {
    if (compare(remainder, part) >= 0) {
      subtract(remainder, part);
      quotient.whole |= std::uint64_t{1} << bit;
    }
  }
  quotient.halfComparison = compare(shiftedLeft(remainder, 1), denominator);
  return quotient;
}

// To the nearest whole number, ties to the even one.
std::uint64_t roundedToEven(Quotient quotient) {
  const bool up =
      quotient.halfComparison > 0 || (quotient.halfComparison == 0 && (quotient.whole & 1) != 0);
  return quotient.whole + (up ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Number to text.

// The smallest k with 10^k >= 2^exponent.
int smallestPowerOfTenAtLeast(int exponent) {
  if (exponent >= 0) {
    const BigUInt target = powerOfTwo(exponent);
    int k = 0;
    for (BigUInt power = bigFrom(1); compare(power, target) < 0; multiplyAdd(power, 10, 0)) ++k;
    return k;
  }
  // 10^-j >= 2^exponent exactly when 10^j <= 2^-exponent: find the largest such j.
  const BigUInt target = powerOfTwo(-exponent);
  int j = 0;
  for (BigUInt power = bigFrom(10); compare(power, target) <= 0; multiplyAdd(power, 10, 0)) ++j;
  return -j;
}

// Built with append rather than operator+: g++ 12 at -O2 sees a false overlap in the latter.
std::string shownDigits(std::uint64_t digits, int exponent) {
  const std::string d = std::to_string(digits);
  const int count = static_cast<int>(d.size());
  const int point = exponent + count;  // digits before the decimal point
  std::string text;
  if (exponent >= -kShownDigits && point <= kShownDigits) {
    if (point >= count) {
      text.append(d).append(static_cast<std::size_t>(point - count), '0');
    } else if (point > 0) {
      text.append(d, 0, static_cast<std::size_t>(point)).append(1, '.');
      text.append(d, static_cast<std::size_t>(point));
    } else {
      text.append(1, '.').append(static_cast<std::size_t>(-point), '0').append(d);
    }
    return text;
  }
  text.append(1, d[0]);
  if (count > 1) text.append(1, '.').append(d, 1);
  const int power = point - 1;
  const int magnitude = std::abs(power);
  text.append(power >= 0 ? "E+" : "E-");
  text.append(1, static_cast<char>('0' + magnitude / 10));
  text.append(1, static_cast<char>('0' + magnitude % 10));
  return text;
}

// ---------------------------------------------------------------------------------------------
// Text to number.

constexpr int kKeptDigits = 200;                         // see decimalToSingle
constexpr long long kExponentCap = 1'000'000'000'000LL;  // keeps a long exponent from overflowing
constexpr int kDecimalOverflowExponent = 38;             // e - n above this fails at once

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Reads a text a character at a time, skipping blanks, tabs and line feeds wherever they are.
struct Reader {
  std::string_view text;
  std::size_t at = 0;

  char peek() {
    while (at < text.size() && isBlank(text[at])) ++at;
    return at < text.size() ? upper(text[at]) : '\0';
  }
  void take() { ++at; }
};

int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// After the "&": a 16-bit pattern in hexadecimal (&H) or octal (&O or no letter).
Single readPattern(Reader& reader) {
  int base = 8;
  if (reader.peek() == 'H') {
    base = 16;
    reader.take();
  } else if (reader.peek() == 'O') {
    reader.take();
  }
  long pattern = 0;
  for (int digit; (digit = digitValue(reader.peek(), base)) >= 0; reader.take()) {
    pattern = pattern * base + digit;
    if (pattern > 0xFFFF) raiseError(code::kOverflow);
  }
  return toSingle(pattern >= 0x8000 ? pattern - 0x10000 : pattern);
}

// The decimal digits of a number without its leading zeros: the first kKeptDigits of them, then
// one digit 1 when any later digit is not zero; `dropped` counts the digits not kept.
struct DigitString {
  std::string digits;
  long long dropped = 0;
  bool nonZeroDropped = false;

  void add(char digit) {
    if (digits.empty() && digit == '0') return;
    if (static_cast<int>(digits.size()) < kKeptDigits) {
      digits += digit;
    } else {
      ++dropped;
      nonZeroDropped = nonZeroDropped || digit != '0';
    }
  }
};

// digits x 10^exponent rounded to the nearest Single. Cutting the digits after the 200th to one
// digit 1 (or nothing when they are all zero) keeps the rounding: every halfway point between two
// Singles has fewer than 120 significant digits, so none lies between the cut and the full value.
Single decimalToSingle(const DigitString& number, long long exponent) {
  std::string digits = number.digits;
  exponent += number.dropped;
  if (number.nonZeroDropped) {
    digits += '1';
    --exponent;
  }
  if (digits.empty()) return Single{};
  const long long length = static_cast<long long>(digits.size());
  // The value lies in [10^(length - 1 + exponent), 10^(length + exponent)); 10^39 is beyond the
  // largest Single, and nothing below 10^-40 rounds up to the smallest.
  if (length - 1 + exponent >= 39) raiseError(code::kOverflow);
  if (length + exponent <= -40) return Single{};

  BigUInt numerator;
  for (char digit : digits) multiplyAdd(numerator, 10, static_cast<std::uint32_t>(digit - '0'));
  multiplyByPowerOfTen(numerator, std::max(exponent, 0LL));
  const BigUInt denominator = powerOfTen(std::max(-exponent, 0LL));
  // Scale by 2^shift so that the whole quotient has exactly 24 bits: the first guess leaves it
  // between 2^22 and 2^24.
  int shift = kSignificandBits - 1 - bitLength(numerator) + bitLength(denominator);
  constexpr std::uint64_t kLowestSignificand = std::uint64_t{1} << (kSignificandBits - 1);
  Quotient quotient;
  for (;; ++shift) {
    quotient = divide(shift > 0 ? shiftedLeft(numerator, shift) : numerator,
                      shift < 0 ? shiftedLeft(denominator, -shift) : denominator, kSignificandBits);
    if (quotient.whole >= kLowestSignificand) break;
  }
  return makeSingle(std::ldexp(static_cast<double>(roundedToEven(quotient)), -shift));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Single makeSingle(double value) {
  if (value == 0) return Single{};  // also turns a negative zero into the one zero
  // Between 2^-126 and 2^126 a float holds the same significands as a Single, so the processor's
  // own rounding to float (to nearest, ties to even) is the Single's, and far cheaper than below:
  // the program's counters add one to a Single for every line of a muse.
  const double magnitude = std::fabs(value);
  if (magnitude >= kSmallestFloat && magnitude <= kLargestFloatPower) {
    return Single{static_cast<double>(static_cast<float>(value))};
  }
  if (!std::isfinite(value)) raiseError(code::kOverflow);
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction x 2^exponent
  const double significand = std::nearbyint(std::ldexp(fraction, kSignificandBits));
  const double rounded = std::ldexp(significand, exponent - kSignificandBits);
  // The flush to zero looks at the rounded value, so one that rounds up to 2^-128 is kept.
  if (std::fabs(rounded) < kSmallestSingle) return Single{};
  if (std::fabs(rounded) > kLargestSingle) raiseError(code::kOverflow);
  return Single{rounded};
}

Single toSingle(long value) {
  return makeSingle(static_cast<double>(value));
}

// The double sum of two 24-bit values rounds to the same Single as the exact sum would.
Single operator+(Single a, Single b) {
  return makeSingle(a.value + b.value);
}

int roundToInt(Single x) {
  const double rounded = std::round(x.value);  // halves away from zero
  if (rounded < kLowestInt || rounded > kHighestInt) raiseError(code::kOverflow);
  return static_cast<int>(rounded);
}

ScaledDigits scaledDigits(Single x) {
  x = makeSingle(x.value);  // a Single built by hand may hold more bits
  if (x.value == 0) return ScaledDigits{};
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x.value), &exponent);
  const int power = exponent - 1;  // 2^power <= |x| < 2^(power + 1)
  const auto significand =
      static_cast<std::uint64_t>(std::ldexp(fraction, kSignificandBits));  // |x| = s x 2^(power-23)
  const int binaryScale = power - (kSignificandBits - 1);
  const int k = smallestPowerOfTenAtLeast(kSignificandBits - power);

  BigUInt numerator = bigFrom(significand);
  multiplyByPowerOfTen(numerator, std::max(k, 0));
  BigUInt denominator = powerOfTen(std::max(-k, 0));
  if (binaryScale >= 0) {
    numerator = shiftedLeft(numerator, binaryScale);
  } else {
    denominator = shiftedLeft(denominator, -binaryScale);
  }
  // |x| x 10^k lies below 10 x 2^25 < 2^29.
  return ScaledDigits{roundedToEven(divide(numerator, denominator, 29)), k};
}

std::string formatNumber(Single x) {
  x = makeSingle(x.value);
  if (x.value == 0) return " 0";
  const std::string sign = x.value < 0 ? "-" : " ";

  const ScaledDigits scaled = scaledDigits(x);
  const int count = static_cast<int>(std::to_string(scaled.digits).size());  // 8 or 9
  std::uint64_t eighthPlace = 1;                                             // 10^(count - 8)
  for (int i = kShownDigits + 1; i < count; ++i) eighthPlace *= 10;
  std::uint64_t digits = scaled.digits / (eighthPlace * 10);
  if ((scaled.digits / eighthPlace) % 10 >= 5) ++digits;  // the eighth digit; a ninth never counts
  int exponent = count - kShownDigits - scaled.power;
  for (; digits % 10 == 0; digits /= 10) ++exponent;
  return sign + shownDigits(digits, exponent);
}

std::string formatNumber(int x) {
  return formatNumber(toSingle(x));
}

Single parseNumber(std::string_view text) {
  Reader reader{text};
  if (reader.peek() == '&') {
    reader.take();
    return readPattern(reader);
  }
  bool negative = false;
  if (reader.peek() == '+' || reader.peek() == '-') {
    negative = reader.peek() == '-';
    reader.take();
  }
  DigitString number;
  bool anyDigit = false;
  bool seenPoint = false;
  long long afterPoint = 0;
  for (char c = reader.peek();; c = reader.peek()) {
    if (c >= '0' && c <= '9') {
      number.add(c);
      anyDigit = true;
      if (seenPoint) ++afterPoint;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    reader.take();
  }
  long long exponent = 0;
  if (reader.peek() == 'E' || reader.peek() == 'D') {
    reader.take();
    bool negativeExponent = false;
    if (reader.peek() == '+' || reader.peek() == '-') {
      negativeExponent = reader.peek() == '-';
      reader.take();
    }
    for (char c = reader.peek(); c >= '0' && c <= '9'; c = reader.peek()) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (c - '0');
      reader.take();
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (!anyDigit) return Single{};
  if (exponent - afterPoint > kDecimalOverflowExponent) raiseError(code::kOverflow);
  const Single magnitude = decimalToSingle(number, exponent - afterPoint);
  return negative ? makeSingle(-magnitude.value) : magnitude;
}

// ---------------------------------------------------------------------------------------------
// Texts.

int textLength(const std::string& s) {
  return static_cast<int>(s.size());
}

int charCode(const std::string& s) {
  if (s.empty()) raiseError(code::kIllegalFunctionCall);
  return static_cast<unsigned char>(s[0]);
}

std::string charText(int code) {
  if (code < 0 || code > 255) raiseError(code::kIllegalFunctionCall);
  return std::string(1, static_cast<char>(code));
}

std::string leftText(const std::string& s, int count) {
  if (count < 0) raiseError(code::kIllegalFunctionCall);
  return s.substr(0, static_cast<std::size_t>(count));
}

std::string rightText(const std::string& s, int count) {
  if (count < 0) raiseError(code::kIllegalFunctionCall);
  const auto n = static_cast<std::size_t>(count);
  return n >= s.size() ? s : s.substr(s.size() - n);
}

std::string midText(const std::string& s, int start, int count) {
  if (start < 1) raiseError(code::kIllegalFunctionCall);
  if (start == 1) return leftText(s, count);
  if (static_cast<std::size_t>(start) > s.size()) return {};
  // The program never asks for a negative count past the first byte; it gives the empty text.
  if (count < 0) return {};
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::string joinText(const std::string& a, const std::string& b) {
  if (a.size() + b.size() > static_cast<std::size_t>(kMaxTextLength)) {
    raiseError(code::kIllegalFunctionCall);
  }
  try {
    return a + b;
  } catch (const std::bad_alloc&) {
    raiseError(code::kOutOfStringSpace);
  }
}

bool sameText(const std::string& a, const std::string& b) {
  return a == b;
}

}  // namespace ridizudi

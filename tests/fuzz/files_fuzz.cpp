// Fuzz target: the file layer's readers and the number texts, on any bytes.
//
// - parseNumber gives a Single or raises 6, and gives the same for the text with blanks, tabs and
//   line feeds taken out, in capitals, or with a letter appended that no number takes.
// - formatNumber, of every Single the input names, gives the fixed or exponent form with at most
//   seven digits, which parses back to within a unit of the seventh digit; roundToInt rounds
//   halves away from zero or raises 6 exactly outside the integer range.
// - readLine, readNumber and atEnd, in the order the input chooses, give on a file of the bytes
//   what a plain byte-by-byte reader following the record view gives: lines of at most 255
//   characters with no NUL, each read taking at least one byte, so the reading ends; a file
//   read byte for byte has taken as many bytes after each read (bytesTaken) as that reader.
// - skipLines, in place of a read, passes over the lines that as many readLine calls would read,
//   stopping where they stop: at a caret line when it looks for one, at the end when the caller
//   tests atEnd between lines, or else with the code the first read past the end raises.
//
// - Read as the data file (openDataFile), the bytes read as their transformation in the form
//   they show (LF ends, UTF-8) read through the plain reader: the same lines, skips and atEnd;
//   and that transformation, fed whole, is the one fed a byte at a time.
//
// The input: byte 0 is kAcrossChunk or kDataFileAcrossChunk, then one byte more, or kDataFile,
// or any other value; the next byte is the
// number of choice bytes that follow (1 to 8: bit 0 asks atEnd before the read, bit 1 reads a
// number, not a line, bit 2 skips lines in place of the read, testing atEnd between lines when
// bit 0 is set, bit 3 makes the skip stop after a caret line, and bits 4 to 7 are the number of
// lines to skip, less one); the rest is the text and the file's bytes. After kAcrossChunk the file
// holds filler lines first, so that the text starts up to 255 bytes before the end of the first
// read chunk (for the data file, filler lines in UTF-8 with LF ends). See run_fuzz.cpp for how to
// build and run the fuzzers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/runerror.h"
#include "console/values.h"
#include "files/seqfile.h"
#include "fuzz/fuzz_support.h"
#include "support/plain_reader.h"
#include "support/transform_data.h"
#include "text/dataform.h"
#include "text/pagechoice.h"
#include "text/rawends.h"

namespace ridizudi::fuzzing {

namespace {

using testing::PlainReader;

constexpr std::uint8_t kAcrossChunk = 0xA5;
constexpr std::uint8_t kDataFile = 0xD1;
constexpr std::uint8_t kDataFileAcrossChunk = 0xD2;
constexpr std::size_t kChunkSize = 64 * 1024;   // the file layer reads this much at a time
constexpr std::size_t kFillerLineLength = 254;  // with CR LF, two records a line
constexpr std::size_t kMaxChoices = 8;
constexpr std::uint8_t kTestEndFirst = 0x01;
constexpr std::uint8_t kReadNumber = 0x02;
constexpr std::uint8_t kSkipLines = 0x04;
constexpr std::uint8_t kSkipToCaret = 0x08;
constexpr int kSkipCountShift = 4;

constexpr std::size_t kMaxLineLength = 255;
constexpr char kEndMark = '\x1a';
constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kNul = '\0';

constexpr double kLargestInteger = 32767.5;    // roundToInt raises 6 from here up
constexpr double kSmallestInteger = -32768.5;  // and from here down
constexpr double kSeventhDigit = 1e-6;         // the printed form's relative precision, with room
constexpr double kTopOfRange = 1.70141e38;     // printed, the largest Singles read back as too big
constexpr int kSignificandBits = 24;
constexpr int kLowestExponent = -128;
constexpr int kHighestExponent = 126;

// The value, or nothing for code 6; any other code is a fault.
std::optional<double> parseOutcome(std::string_view text) {
  try {
    return parseNumber(text).value;
  } catch (const RunError& error) {
    require(error.code == code::kOverflow, "parseNumber raised a code other than 6");
    return std::nullopt;
  }
}

bool isSingle(double v) {
  if (!std::isfinite(v)) return false;
  if (v == 0) return !std::signbit(v);
  int exponent = 0;
  double significand = std::frexp(std::fabs(v), &exponent);
  double scaled = std::ldexp(significand, kSignificandBits);
  return scaled == std::floor(scaled) && std::fabs(v) >= kSmallestSingle &&
         std::fabs(v) <= kLargestSingle;
}

std::string withoutSkippedBytes(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != kLF) kept += c;
  }
  return kept;
}

std::string inCapitals(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return capitals;
}

void checkParse(std::string_view text) {
  const std::optional<double> value = parseOutcome(text);
  if (value) require(isSingle(*value), "parseNumber gave no Single");
  require(parseOutcome(withoutSkippedBytes(text)) == value,
          "parseNumber does not skip blanks, tabs and line feeds");
  require(parseOutcome(inCapitals(text)) == value, "parseNumber minds the case of letters");
  require(parseOutcome(std::string(text) + "x") == value,
          "parseNumber read past the end of the number");
}

bool allDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool startsNonZero(std::string_view digits) {
  return !digits.empty() && digits.front() != '0';
}
bool endsNonZero(std::string_view digits) {
  return !digits.empty() && digits.back() != '0';
}

// "1.234568E+07": a digit, maybe more after a point, then E, a sign and two digits.
void checkExponentForm(std::string_view form) {
  const std::size_t e = form.find('E');
  const std::string_view mantissa = form.substr(0, e);
  const std::string_view exponent = form.substr(e + 1);
  require(exponent.size() == 3 && (exponent[0] == '+' || exponent[0] == '-') &&
              allDigits(exponent.substr(1)),
          "formatNumber's exponent is not a sign and two digits");
  std::string digits(mantissa.substr(0, 1));
  if (mantissa.size() > 1) {
    require(mantissa[1] == '.' && endsNonZero(mantissa.substr(2)),
            "formatNumber's mantissa is malformed");
    digits += mantissa.substr(2);
  }
  require(allDigits(digits) && startsNonZero(digits) && digits.size() <= 7,
          "formatNumber's mantissa has other than 1 to 7 digits");
  const int power = std::atoi(std::string(exponent).c_str());
  require(power >= -39 && power <= 38, "formatNumber's exponent is out of the Single range");
  const int lastDigitPower = power + 1 - static_cast<int>(digits.size());
  require(power + 1 > 7 || lastDigitPower < -7, "formatNumber used the exponent form needlessly");
}

// "1180", "12.6", ".0000001": at most seven digits, no point without digits after it.
void checkFixedForm(std::string_view form) {
  const std::size_t point = form.find('.');
  if (point == std::string_view::npos) {
    require(allDigits(form) && startsNonZero(form) && form.size() <= 7,
            "formatNumber's whole number is malformed");
    return;
  }
  const std::string_view whole = form.substr(0, point);
  const std::string_view fraction = form.substr(point + 1);
  require(allDigits(whole) && allDigits(fraction) && endsNonZero(fraction),
          "formatNumber's fraction is malformed");
  if (whole.empty()) {
    require(fraction.size() <= 7, "formatNumber shows more than 7 places");
  } else {
    require(startsNonZero(whole) && whole.size() + fraction.size() <= 7,
            "formatNumber shows more than 7 digits");
  }
}

void checkRounding(double x) {
  try {
    const double r = roundToInt(Single{x});
    require(x > kSmallestInteger && x < kLargestInteger, "roundToInt took a value out of range");
    const double off = std::fabs(r - x);
    require(off < 0.5 || (off == 0.5 && std::fabs(r) > std::fabs(x)),
            "roundToInt does not round to nearest, halves away from zero");
  } catch (const RunError& error) {
    require(error.code == code::kOverflow, "roundToInt raised a code other than 6");
    require(x >= kLargestInteger || x <= kSmallestInteger, "roundToInt refused a value in range");
  }
}

void checkFormat(double x) {
  const std::string text = formatNumber(Single{x});
  require(text.size() >= 2 && text[0] == (x < 0 ? '-' : ' '), "formatNumber's sign place is wrong");
  const std::string_view form = std::string_view(text).substr(1);
  if (x == 0) {
    require(text == " 0", "formatNumber of zero is not \" 0\"");
  } else if (form.find('E') != std::string_view::npos) {
    checkExponentForm(form);
  } else {
    checkFixedForm(form);
  }
  const std::optional<double> back = parseOutcome(text);
  if (!back) {
    require(std::fabs(x) >= kTopOfRange, "formatNumber's text does not read back");
  } else {
    require(std::fabs(*back - x) <= kSeventhDigit * std::fabs(x),
            "formatNumber's text reads back as another number");
  }
  checkRounding(x);
}

// Any Single from four bytes: a sign, an exponent, 23 bits of the significand.
double singleFromBytes(std::string_view four) {
  std::uint32_t bits = 0;
  for (char c : four) bits = bits << 8 | static_cast<unsigned char>(c);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) + kLowestExponent;
  if (exponent > kHighestExponent) return 0;
  const double significand = 1.0 + static_cast<double>(bits & 0x7FFFFF) / (1 << 23);
  const double magnitude = std::ldexp(significand, exponent);
  return (bits >> 31) != 0 ? -magnitude : magnitude;
}

void checkIntegerFormat(std::string_view two) {
  const auto value = static_cast<std::int16_t>(static_cast<unsigned char>(two[0]) << 8 |
                                               static_cast<unsigned char>(two[1]));
  const std::string text = formatNumber(int{value});
  require(text == formatNumber(toSingle(value)), "the two formatNumbers differ on an integer");
}

// What one read gave: the line's text or the number's value, or the code it raised.
struct ReadResult {
  int code = 0;
  std::string line;
  double number = 0;
  friend bool operator==(const ReadResult&, const ReadResult&) = default;
};
ReadResult raised(int code) {
  return {code, {}, 0};
}
ReadResult lineRead(std::string line) {
  return {0, std::move(line), 0};
}
ReadResult numberRead(double value) {
  return {0, {}, value};
}

ReadResult readPlain(PlainReader& plain, bool number) {
  const std::optional<std::string> item = plain.readItem(number);
  if (!item) return raised(code::kInputPastEnd);
  if (!number) return lineRead(*item);
  const std::optional<double> value = parseOutcome(*item);
  if (!value) return raised(code::kOverflow);
  return numberRead(*value);
}

ReadResult readReal(FileTable& files, bool number) {
  try {
    if (number) return numberRead(readNumber(files, 1).value);
    return lineRead(readLine(files, 1));
  } catch (const RunError& error) {
    return raised(error.code);
  }
}

void checkLine(const std::string& line) {
  require(line.size() <= kMaxLineLength, "a line is longer than 255 characters");
  for (std::size_t i = 0; i < line.size(); ++i) {
    require(line[i] != kNul && line[i] != kEndMark, "a line holds a NUL or the end mark");
    if (line[i] == kCR) require(i > 0 && line[i - 1] == kLF, "a line holds a CR not after an LF");
  }
}

// What a skip of up to `most` lines gave: how many it passed over, whether it stopped on the
// caret line, and the code it raised.
struct SkipResult {
  int code = 0;
  std::uint64_t count = 0;
  bool found = false;
  friend bool operator==(const SkipResult&, const SkipResult&) = default;
};

// One line at a time, as the program did before it skipped many lines at once.
SkipResult skipPlain(PlainReader& plain, std::uint64_t most, bool testEnd, bool toCaret) {
  SkipResult result;
  while (result.count < most && !(testEnd && plain.atEnd())) {
    const std::optional<std::string> line = plain.readItem(false);
    if (!line) return {code::kInputPastEnd, result.count, false};
    if (toCaret && *line == "^") {
      result.found = true;
      break;
    }
    ++result.count;
  }
  return result;
}

SkipResult skipReal(FileTable& files, std::uint64_t most, bool testEnd, bool toCaret) {
  SkipResult result;
  try {
    while (result.count < most && !(testEnd && atEnd(files, 1))) {
      const SkippedLines skipped = toCaret ? skipLines(files, 1, most - result.count, "^")
                                           : skipLines(files, 1, most - result.count);
      require(skipped.count <= most - result.count, "skipLines passed more lines than asked");
      require(skipped.count > 0 || skipped.found, "skipLines made no progress");
      result.count += skipped.count;
      if (skipped.found) {
        result.found = true;
        break;
      }
    }
  } catch (const RunError& error) {
    result.code = error.code;
  }
  return result;
}

// The decoder fed the whole file gives what it gives fed a byte at a time, which puts no run of
// characters at once: the same bytes, the same characters told, and the same file's bytes behind
// each byte but a CR before an LF (which a run of ASCII puts with its own end).
void checkDecoderByteByByte(std::string_view data, DataForm form) {
  if (form.isPc()) return;
  const CodePage page = form.utf8 ? choosePage(data).page : CodePage::k437;
  struct Fed {
    std::string out;
    RawEnds behind;
    std::vector<std::string> told;
  };
  const auto feed = [&](bool byByte) {
    Fed fed;
    FormDecoder decoder(form, page, [&fed](const DecodedCluster& c) {
      fed.told.push_back(std::string(c.text) + "|" + std::string(c.codes) + "|" +
                         std::to_string(static_cast<int>(c.fate)) + (c.wellFormed ? "" : "k") +
                         (c.continued ? "c" : "") + std::to_string(c.end));
    });
    for (std::size_t at = 0; at < data.size(); at += byByte ? 1 : data.size()) {
      decoder.feed(data.substr(at, byByte ? 1 : data.size()), fed.out, &fed.behind);
    }
    decoder.finish(fed.out, &fed.behind);
    return fed;
  };
  const Fed whole = feed(false);
  const Fed bytes = feed(true);
  require(whole.out == bytes.out, "the decoder fed whole puts what it puts byte by byte");
  require(whole.told == bytes.told, "the decoder fed whole tells what it tells byte by byte");
  require(whole.behind.size() == whole.out.size() && bytes.behind.size() == bytes.out.size(),
          "the decoder gives bytes behind each byte");
  for (std::size_t k = 0; k < whole.out.size(); ++k) {
    if (whole.out[k] == '\r' && k + 1 < whole.out.size() && whole.out[k + 1] == '\n') continue;
    require(whole.behind[k] == bytes.behind[k],
            "the decoder fed whole gives the bytes behind that it gives byte by byte");
  }
}

void checkReaders(std::string_view data, std::string_view choices, bool asDataFile) {
  const std::string& directory = freshDirectory();
  writeFile(directory + "/DATA", data);
  FileTable files(directory);
  if (asDataFile) {
    openDataFile(files, 1, "DATA");
  } else {
    openFile(files, 1, "DATA", FileMode::Input);
  }
  const std::string read =
      asDataFile ? transformData(data, decideDataForm(data)) : std::string(data);
  if (asDataFile) checkDecoderByteByByte(data, decideDataForm(data));
  PlainReader plain(read);
  const bool hasEndMark = read.find(kEndMark) != std::string::npos;
  // Every read takes a byte, so there are at most as many reads as bytes, and one more at the end.
  for (std::size_t step = 0;; ++step) {
    require(step <= plain.bytes.size() + 1, "the readers do not come to the end");
    const auto choice = static_cast<std::uint8_t>(choices[step % choices.size()]);
    if (choice & kSkipLines) {
      const std::uint64_t most = (choice >> kSkipCountShift) + 1u;
      const bool testEnd = (choice & kTestEndFirst) != 0;
      const bool toCaret = (choice & kSkipToCaret) != 0;
      const SkipResult real = skipReal(files, most, testEnd, toCaret);
      require(real == skipPlain(plain, most, testEnd, toCaret),
              "a skip differs from reading line by line");
      require(atEnd(files, 1) == plain.atEnd(), "atEnd after a skip differs from the record view");
      if (real.code == code::kInputPastEnd || plain.atEnd()) return;  // every read now gives 62
      continue;
    }
    if (choice & kTestEndFirst) {
      require(atEnd(files, 1) == plain.atEnd(), "atEnd differs from the record view");
    }
    const bool number = (choice & kReadNumber) != 0;
    const ReadResult real = readReal(files, number);
    require(real == readPlain(plain, number), "a read differs from the byte-by-byte reader");
    // The plain reader holds the bytes before the end mark; the file layer counts the mark as
    // taken once a read took it.
    require(asDataFile || bytesTaken(files, 1) == plain.next + (plain.ended && hasEndMark ? 1 : 0),
            "bytesTaken after a read differs from the byte-by-byte reader");
    if (!number && real.code == 0) checkLine(real.line);
    if (number && real.code == 0) checkFormat(real.number);
    if (real.code == code::kInputPastEnd) {
      require(atEnd(files, 1), "atEnd is no after input past end");
      return;
    }
  }
}

}  // namespace

}  // namespace ridizudi::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace ridizudi::fuzzing;
  InputBytes input{bytes, size};
  const std::uint8_t first = input.byte();
  const bool asDataFile = first == kDataFile || first == kDataFileAcrossChunk;
  const bool acrossChunk = first == kAcrossChunk || first == kDataFileAcrossChunk;
  const std::size_t beforeChunkEnd = acrossChunk ? input.byte() : 0;
  const std::size_t choiceCount = input.byte() % kMaxChoices + 1;
  std::string choices(input.take(choiceCount));
  if (choices.empty()) choices.assign(1, '\0');
  const std::string_view text = input.rest();

  checkParse(text);
  if (const std::optional<double> value = parseOutcome(text)) checkFormat(*value);
  if (text.size() >= 4) checkFormat(singleFromBytes(text.substr(0, 4)));
  if (text.size() >= 2) checkIntegerFormat(text.substr(0, 2));

  std::string data;
  if (acrossChunk) {
    const std::string line = asDataFile
                                 ? "\xC3\xA9" + std::string(kFillerLineLength - 1, 'x') + "\n"
                                 : std::string(kFillerLineLength, 'x') + "\r\n";
    while (data.size() < kChunkSize) data += line;
    data.resize(kChunkSize - beforeChunkEnd);
  }
  data += text;
  checkReaders(data, choices, asDataFile);
  return 0;
}

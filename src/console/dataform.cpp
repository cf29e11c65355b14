#include "console/dataform.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <optional>
#include <utility>

#include "console/cp437.h"
#include "console/rulebytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ridizudi {

namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr std::string_view kByteOrderMarkBytes = "\xEF\xBB\xBF";
constexpr char kUnknown = '?';

// Codes that the line reader or the screen acts on (NUL, bell, tab, line feed, form feed, CR,
// the end mark, the cursor moves): no character of a UTF-8 file becomes one of them, so that a
// bullet never rings the bell and an arrow never ends the file.
constexpr std::array<int, 9> kActedOnCodes = {kNul, 7, 9, kLF, 12, kCR, kEndMark, 28, 29};

struct GlyphCode {
  char32_t glyph;
  char code;
};

// Every code but the acted-on ones, by its glyph, for a search by glyph.
const std::vector<GlyphCode>& codesByGlyph() {
  static const std::vector<GlyphCode> table = [] {
    std::vector<GlyphCode> codes;
    for (int code = 1; code < 256; ++code) {
      if (std::find(kActedOnCodes.begin(), kActedOnCodes.end(), code) != kActedOnCodes.end()) {
        continue;
      }
      codes.push_back({kCp437Glyphs[static_cast<std::size_t>(code)], static_cast<char>(code)});
    }
    std::sort(codes.begin(), codes.end(),
              [](const GlyphCode& a, const GlyphCode& b) { return a.glyph < b.glyph; });
    return codes;
  }();
  return table;
}

std::optional<char> codeOf(char32_t glyph) {
  const auto& codes = codesByGlyph();
  auto it = std::lower_bound(codes.begin(), codes.end(), glyph,
                             [](const GlyphCode& entry, char32_t g) { return entry.glyph < g; });
  if (it == codes.end() || it->glyph != glyph) return std::nullopt;
  return it->code;
}

struct PlainForm {
  char32_t character;
  std::string_view form;
};

// Plain forms of the characters a writer's editor or keyboard puts in for ASCII ones, none longer
// than the character's own UTF-8 bytes, so that a line never grows by its transformation. Sorted.
constexpr PlainForm kPlainForms[] = {
    {0x00D7, "x"},    // multiplication sign
    {0x2002, " "},    // en space
    {0x2003, " "},    // em space
    {0x2009, " "},    // thin space
    {0x200A, " "},    // hair space
    {0x2010, "-"},    // hyphen
    {0x2011, "-"},    // non-breaking hyphen
    {0x2012, "-"},    // figure dash
    {0x2013, "-"},    // en dash
    {0x2014, "-"},    // em dash
    {0x2015, "-"},    // horizontal bar
    {0x2018, "'"},    // left single quotation mark
    {0x2019, "'"},    // right single quotation mark
    {0x201A, "'"},    // single low-9 quotation mark
    {0x201B, "'"},    // single high-reversed-9 quotation mark
    {0x201C, "\""},   // left double quotation mark
    {0x201D, "\""},   // right double quotation mark
    {0x201E, "\""},   // double low-9 quotation mark
    {0x201F, "\""},   // double high-reversed-9 quotation mark
    {0x2022, "*"},    // bullet (its glyph's code rings the bell)
    {0x2026, "..."},  // horizontal ellipsis
    {0x202F, " "},    // narrow no-break space
    {0x2032, "'"},    // prime
    {0x2033, "\""},   // double prime
    {0x2039, "<"},    // single left-pointing angle quotation mark
    {0x203A, ">"},    // single right-pointing angle quotation mark
    {0x20AC, "EUR"},  // euro sign
    {0x2122, "TM"},   // trade mark sign
    {0x2192, "->"},   // rightwards arrow (its glyph's code ends the file)
    {0x2194, "<->"},  // left right arrow (its glyph's code moves the cursor)
    {0x2212, "-"},    // minus sign
    {0x25CB, "o"},    // white circle (its glyph's code is the tab)
};

std::optional<std::string_view> plainFormOf(char32_t character) {
  auto it =
      std::lower_bound(std::begin(kPlainForms), std::end(kPlainForms), character,
                       [](const PlainForm& entry, char32_t c) { return entry.character < c; });
  if (it == std::end(kPlainForms) || it->character != character) return std::nullopt;
  return it->form;
}

// The one code point of a text of exactly one; none for any other text.
std::optional<char32_t> onlyCodePoint(std::string_view utf8) {
  utf8proc_int32_t cp = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  const utf8proc_ssize_t length =
      utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(utf8.size()), &cp);
  if (length <= 0 || static_cast<std::size_t>(length) != utf8.size()) return std::nullopt;
  return static_cast<char32_t>(cp);
}

// The character's canonical composition (NFC), by the Unicode library.
std::string composed(std::string_view utf8) {
  utf8proc_uint8_t* result = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &result,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  std::string text;
  if (length >= 0)
    text.assign(reinterpret_cast<const char*>(result), static_cast<std::size_t>(length));
  std::free(result);
  return text;
}

// The first code point of the canonical decomposition (NFD) of `cp`: the letter without its marks.
char32_t baseOf(char32_t cp) {
  std::array<utf8proc_int32_t, 32> parts{};
  const utf8proc_ssize_t count = utf8proc_decompose_char(
      static_cast<utf8proc_int32_t>(cp), parts.data(), static_cast<utf8proc_ssize_t>(parts.size()),
      UTF8PROC_DECOMPOSE, nullptr);
  return count > 0 ? static_cast<char32_t>(parts[0]) : cp;
}

using ClusterCodes = FormDecoder::Codes;

// One character, of code points `points` and bytes `utf8`: its code, else its plain form, else
// the code of the letter it decomposes to, else '?'.
ClusterCodes codesOf(const std::vector<char32_t>& points, std::string_view utf8) {
  std::optional<char32_t> single;
  if (points.size() == 1) {
    if (auto code = codeOf(points[0])) return {std::string(1, *code), GlyphFate::Exact};
  }
  single = onlyCodePoint(composed(utf8));
  if (single) {
    if (auto code = codeOf(*single)) return {std::string(1, *code), GlyphFate::Exact};
    if (auto plain = plainFormOf(*single)) return {std::string(*plain), GlyphFate::Plain};
  }
  const char32_t base = baseOf(points[0]);
  if (auto code = codeOf(base)) return {std::string(1, *code), GlyphFate::Unmarked};
  if (auto plain = plainFormOf(base)) return {std::string(*plain), GlyphFate::Plain};
  return {std::string(1, kUnknown), GlyphFate::Unknown};
}

bool isAscii(char32_t cp) {
  return cp < 0x80;
}

// An ASCII control: a character on its own, with a break after it (CR waits for its LF).
bool endsItsCluster(char32_t cp) {
  return (cp < 0x20 && cp != U'\r') || cp == 0x7F;
}

// How long the UTF-8 sequence that `lead` starts is, 0 for a byte that starts none; and the range
// its second byte must lie in, which rules out overlong forms, surrogates and code points past
// U+10FFFF.
struct SequenceStart {
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};
inline SequenceStart sequenceStart(unsigned char lead) {
  if (lead < 0x80) return {1};
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  return {0};
}

bool continues(const std::string& sequence, unsigned char next) {
  if (sequence.size() == 1) {
    const SequenceStart start = sequenceStart(static_cast<unsigned char>(sequence[0]));
    return next >= start.low && next <= start.high;
  }
  return next >= 0x80 && next <= 0xBF;
}

char32_t codePointOf(const std::string& sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  char32_t cp = sequence.size() == 2   ? lead & 0x1Fu
                : sequence.size() == 3 ? lead & 0x0Fu
                                       : lead & 0x07u;
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
  }
  return cp;
}

// Whether the window's bytes from 0x80 up all belong to well-formed sequences (one cut off by
// the window's end counts), and whether it holds any.
struct HighBytes {
  bool any = false;
  bool wellFormed = true;
};
HighBytes highBytesOf(std::string_view window) {
  HighBytes high;
  for (std::size_t i = 0; i < window.size();) {
    const auto lead = static_cast<unsigned char>(window[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    high.any = true;
    const SequenceStart start = sequenceStart(lead);
    if (start.length == 0) return {true, false};
    std::string sequence(1, window[i]);
    std::size_t j = i + 1;
    for (; j < window.size() && sequence.size() < start.length; ++j) {
      if (!continues(sequence, static_cast<unsigned char>(window[j]))) return {true, false};
      sequence.push_back(window[j]);
    }
    i = j;
  }
  return high;
}

}  // namespace

namespace {

// Characters from U+2000 to U+2FFF may have plain forms of more than one character (an ellipsis,
// an arrow); every other character becomes one at most, whether alone or with marks after it.
constexpr char32_t kWideFrom = 0x2000;
constexpr char32_t kWideTo = 0x2FFF;

// How many characters one of them becomes at most, alone or as the first of several.
[[gnu::noinline]] std::uint8_t widestFormWorkedOut(char32_t cp) {
  // Alone it becomes its code or a plain form; with marks after it, at most one code or the
  // plain form of its letter (no character with a plain form is a composition of others).
  std::string alone;
  appendUtf8(alone, cp);
  const std::size_t one = codesOf({cp}, alone).codes.size();
  const std::size_t base = plainFormOf(baseOf(cp)).value_or("").size();
  return static_cast<std::uint8_t>(std::max<std::size_t>({1, one, base}));
}

// The same by the low six bits of the second and third bytes of its UTF-8 sequence (E2 ..
// ..), worked out the first time each is met: a text holds few of them, and working out all
// 4,096 would cost a run more than its reading.
inline std::size_t widestFormOf(unsigned char second, unsigned char third) {
  static std::array<std::uint8_t, kWideTo - kWideFrom + 1> widths{};  // 0: not yet worked out
  const std::size_t index = (static_cast<std::size_t>(second & 0x3F) << 6) | (third & 0x3F);
  std::uint8_t& width = widths[index];
  if (width == 0) width = widestFormWorkedOut(kWideFrom + static_cast<char32_t>(index));
  return width;
}

}  // namespace

namespace {

// The bound character by character, for text with bytes outside well-formed UTF-8 too.
std::size_t widthBoundByCharacter(std::string_view bytes) {
  static const auto starts = [] {
    std::array<SequenceStart, 256> table{};
    for (int b = 0; b < 256; ++b)
      table[static_cast<std::size_t>(b)] = sequenceStart(static_cast<unsigned char>(b));
    return table;
  }();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t width = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char lead = p[i];
    // An ASCII byte, or a byte kept as it is: one character.
    ++width;
    const SequenceStart& start = starts[lead];
    if (start.length < 2 || i + start.length > n || p[i + 1] < start.low || p[i + 1] > start.high ||
        (start.length > 2 && (p[i + 2] & 0xC0) != 0x80) ||
        (start.length > 3 && (p[i + 3] & 0xC0) != 0x80)) {
      ++i;
      continue;
    }
    if (lead == 0xE2) {  // U+2000 to U+2FFF
      width += widestFormOf(p[i + 1], p[i + 2]) - 1u;
    }
    i += start.length;
  }
  return width;
}

#if defined(__SSE2__)
constexpr std::size_t kBlock = 64;

// One bit a byte of a block of 64, for what checking UTF-8 needs.
struct Utf8Masks {
  std::uint64_t continuation = 0;  // 80-BF
  std::uint64_t lead2 = 0;         // C2-DF
  std::uint64_t lead3 = 0;         // E0-EF
  std::uint64_t lead4 = 0;         // F0-F4
  std::uint64_t bad = 0;           // C0, C1, F5-FF: in no well-formed sequence
  std::uint64_t e0 = 0, ed = 0, f0 = 0, f4 = 0, e2 = 0;
  std::uint64_t from90 = 0, fromA0 = 0;  // bytes of 90 or A0 and up
};

std::uint64_t bitsOf(__m128i hits) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
}

// Bytes from `low` to `high`, as signed compares of the bytes moved down by 0x80.
__m128i inRange(__m128i biased, unsigned char low, unsigned char high) {
  const __m128i lo = _mm_set1_epi8(static_cast<char>(low ^ 0x80));
  const __m128i hi = _mm_set1_epi8(static_cast<char>(high ^ 0x80));
  return _mm_andnot_si128(_mm_or_si128(_mm_cmplt_epi8(biased, lo), _mm_cmpgt_epi8(biased, hi)),
                          _mm_set1_epi8(-1));
}

Utf8Masks utf8Masks(const unsigned char* block) {
  Utf8Masks m;
  for (int part = 0; part < 4; ++part) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + std::ptrdiff_t{16} * part));
    const __m128i b = _mm_xor_si128(v, _mm_set1_epi8(static_cast<char>(0x80)));
    const int shift = 16 * part;
    const auto is = [&b](unsigned char value) {
      return _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(value ^ 0x80)));
    };
    m.continuation |= bitsOf(inRange(b, 0x80, 0xBF)) << shift;
    m.lead2 |= bitsOf(inRange(b, 0xC2, 0xDF)) << shift;
    m.lead3 |= bitsOf(inRange(b, 0xE0, 0xEF)) << shift;
    m.lead4 |= bitsOf(inRange(b, 0xF0, 0xF4)) << shift;
    m.bad |= bitsOf(_mm_or_si128(inRange(b, 0xC0, 0xC1), inRange(b, 0xF5, 0xFF))) << shift;
    m.e0 |= bitsOf(is(0xE0)) << shift;
    m.ed |= bitsOf(is(0xED)) << shift;
    m.f0 |= bitsOf(is(0xF0)) << shift;
    m.f4 |= bitsOf(is(0xF4)) << shift;
    m.e2 |= bitsOf(is(0xE2)) << shift;
    m.from90 |= bitsOf(inRange(b, 0x90, 0xFF)) << shift;
    m.fromA0 |= bitsOf(inRange(b, 0xA0, 0xFF)) << shift;
  }
  return m;
}

// The bound 64 bytes at a time, for text that is well-formed UTF-8 throughout: a character for
// each byte that is no continuation byte, more for the few wide plain forms. None when the text
// holds anything else.
template <bool kHardwareCount>
[[gnu::always_inline]] inline std::optional<std::size_t> widthBoundOfUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t width = 0;
  std::uint64_t owed = 0;  // continuation bytes that the last block's leads ask of this one
  std::uint64_t narrowCarried = 0;  // its last byte an E0, ED, F0 or F4 (bits 0 to 3)
  std::array<unsigned char, kBlock> tail{};
  for (std::size_t at = 0; at < n; at += kBlock) {
    const std::size_t count = std::min(kBlock, n - at);
    const unsigned char* block = p + at;
    if (count < kBlock) {
      tail.fill(0);
      std::copy(block, block + count, tail.begin());
      block = tail.data();
    }
    const Utf8Masks m = utf8Masks(block);
    const std::uint64_t asked = (m.lead2 << 1) | (m.lead3 << 1) | (m.lead3 << 2) | (m.lead4 << 1) |
                                (m.lead4 << 2) | (m.lead4 << 3) | owed;
    // The leads whose second byte has a narrower range than 80-BF: shortest forms, no
    // surrogates, nothing past U+10FFFF; a lead in the last byte is checked in the next block.
    const std::uint64_t needA0 = (m.e0 << 1) | (narrowCarried & 1);
    const std::uint64_t belowA0 = (m.ed << 1) | (narrowCarried >> 1 & 1);
    const std::uint64_t need90 = (m.f0 << 1) | (narrowCarried >> 2 & 1);
    const std::uint64_t below90 = (m.f4 << 1) | (narrowCarried >> 3 & 1);
    const bool secondsFit = (needA0 & ~m.fromA0) == 0 && (belowA0 & m.fromA0) == 0 &&
                            (need90 & ~m.from90) == 0 && (below90 & m.from90) == 0;
    if (m.bad != 0 || asked != m.continuation || !secondsFit) return std::nullopt;
    narrowCarried = (m.e0 >> 63) | (m.ed >> 63) << 1 | (m.f0 >> 63) << 2 | (m.f4 >> 63) << 3;
    owed = (m.lead2 >> 63) | (m.lead3 >> 63) | (m.lead3 >> 62) | (m.lead4 >> 63) | (m.lead4 >> 62) |
           (m.lead4 >> 61);
    const std::uint64_t inText =
        count == kBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    std::uint64_t starts = ~m.continuation & inText;
    if constexpr (kHardwareCount) {
      width += static_cast<std::size_t>(std::popcount(starts));
    } else {
      for (; starts != 0; starts &= starts - 1) ++width;
    }
    for (std::uint64_t e2 = m.e2; e2 != 0; e2 &= e2 - 1) {
      const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(e2));
      if (i + 2 >= n) return std::nullopt;  // cut off by the end of the text
      width += widestFormOf(p[i + 1], p[i + 2]) - 1u;
    }
  }
  if (owed != 0) return std::nullopt;  // a sequence cut off by the end of the text
  return width;
}

[[gnu::target("popcnt")]] std::optional<std::size_t> widthBoundCounted(std::string_view bytes) {
  return widthBoundOfUtf8<true>(bytes);
}
#endif

#if defined(__x86_64__)
#define RIDIZUDI_UTF8_AVX2 1
#endif

#if defined(RIDIZUDI_UTF8_AVX2)
// UTF-8 checked 32 bytes at a time by three lookups, by the high and the low four bits of each
// byte's predecessor and by the high four bits of the byte itself, whose AND holds a bit for each
// fault that the pair shows (the method of Keiser and Lemire); the bytes two and three back tell
// which continuation bytes a sequence of three or four asks for. Bit 6 stands for two faults
// that no pair shows together.
namespace pair_fault {
constexpr char kTooShort = 1 << 0;                         // a lead, then no continuation
constexpr char kTooLong = 1 << 1;                          // ASCII, then a continuation
constexpr char kOverlong3 = 1 << 2;                        // E0 80-9F
constexpr char kTooLarge = 1 << 3;                         // F4 90-BF, F5-FF 90-BF
constexpr char kSurrogate = 1 << 4;                        // ED A0-BF
constexpr char kOverlong2 = 1 << 5;                        // C0-C1, then a continuation
constexpr char kTooLarge1000 = 1 << 6;                     // F5-FF 80-8F
constexpr char kOverlong4 = 1 << 6;                        // F0 80-8F
constexpr char kTwoConts = static_cast<char>(1 << 7);      // a continuation after a continuation
constexpr char kCarry = kTooShort | kTooLong | kTwoConts;  // faults the low bits do not decide
}  // namespace pair_fault

[[gnu::target("avx2")]] __m256i bothLanes(const std::array<char, 16>& t) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
  return _mm256_broadcastsi128_si256(half);
}

[[gnu::target("avx2")]] __m256i highNibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The 32 bytes that end `back` bytes before those of `v`, `before` holding the 32 before `v`.
template <int kBack>
[[gnu::target("avx2")]] __m256i bytesBack(__m256i v, __m256i before) {
  return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(before, v, 0x21), 16 - kBack);
}

// A byte not 0 wherever a byte of `v` breaks UTF-8, given the 32 bytes before it.
[[gnu::target("avx2")]] __m256i utf8Faults(__m256i v, __m256i before) {
  using namespace pair_fault;
  static constexpr std::array<char, 16> kByHighOfFirst = {
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTooLong,
      kTwoConts,
      kTwoConts,
      kTwoConts,
      kTwoConts,
      kTooShort | kOverlong2,
      kTooShort,
      kTooShort | kOverlong3 | kSurrogate,
      kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
  constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
  static constexpr std::array<char, 16> kByLowOfFirst = {
      kCarry | kOverlong3 | kOverlong2 | kOverlong4,
      kCarry | kOverlong2,
      kCarry,
      kCarry,
      kCarry | kTooLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge,
      kLarge | kSurrogate,
      kLarge,
      kLarge};
  constexpr char k80 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4;
  constexpr char k90 = kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge;
  constexpr char kA0 = kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge;
  static constexpr std::array<char, 16> kByHighOfSecond = {
      kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
      k80,       k90,       kA0,       kA0,       kTooShort, kTooShort, kTooShort, kTooShort};
  const __m256i prev1 = bytesBack<1>(v, before);
  const __m256i pairs = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(bothLanes(kByHighOfFirst), highNibbles(prev1)),
                       _mm256_shuffle_epi8(bothLanes(kByLowOfFirst),
                                           _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
      _mm256_shuffle_epi8(bothLanes(kByHighOfSecond), highNibbles(v)));
  // A third byte after E0-EF, a fourth after F0-FF, must be a continuation (kTwoConts above).
  const __m256i third = _mm256_subs_epu8(bytesBack<2>(v, before), _mm256_set1_epi8(0xE0 - 0x80));
  const __m256i fourth = _mm256_subs_epu8(bytesBack<3>(v, before), _mm256_set1_epi8(0xF0 - 0x80));
  const __m256i asked =
      _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
  return _mm256_xor_si256(asked, pairs);
}

// The characters from U+2000 to U+2FFF that become more than one, as bits of four tables by the
// high and low four bits of their second and third bytes (each after E2): a bit for each
// character, set in each table where its bytes have those bits, so the AND of the four lookups
// holds its bit exactly where its bytes stand. `extraOne` and `extraTwo` hold the bits of those
// that become two and three. None when there are more than eight of them.
struct WideLookup {
  std::array<char, 16> bySecondHigh{}, bySecondLow{}, byThirdHigh{}, byThirdLow{};
  char extraOne = 0, extraTwo = 0;
};

// A character becomes more than one only through a plain form of more than one: its own, its
// composition's (a character of the same decomposition), or its letter's (the first of its
// decomposition); only those are worked out.
// The canonical decomposition of a character, when it is of four code points at most; most
// characters have none, which their properties tell without decomposing.
struct Decomposition {
  std::array<utf8proc_int32_t, 4> parts{};
  std::size_t size = 0;  // 0 for one of more than four
  friend bool operator==(const Decomposition&, const Decomposition&) = default;
};

Decomposition decompositionOf(char32_t cp) {
  Decomposition d;
  const auto point = static_cast<utf8proc_int32_t>(cp);
  if (utf8proc_get_property(point)->decomp_seqindex == UINT16_MAX) {
    d.parts[0] = point;
    d.size = 1;
    return d;
  }
  std::array<utf8proc_int32_t, 32> parts{};
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(point, parts.data(), static_cast<utf8proc_ssize_t>(parts.size()),
                              UTF8PROC_DECOMPOSE, nullptr);
  d.parts[0] = count > 0 ? parts[0] : point;
  if (count < 1 || static_cast<std::size_t>(count) > d.parts.size()) return d;
  std::copy(parts.begin(), parts.begin() + count, d.parts.begin());
  d.size = static_cast<std::size_t>(count);
  return d;
}

std::optional<WideLookup> wideLookupOf() {
  std::vector<Decomposition> longForms;
  for (const PlainForm& entry : kPlainForms) {
    if (entry.form.size() > 1) longForms.push_back(decompositionOf(entry.character));
  }
  WideLookup lookup;
  int bit = 0;
  for (char32_t cp = kWideFrom; cp <= kWideTo; ++cp) {
    const Decomposition parts = decompositionOf(cp);
    const bool mayBeWide =
        std::any_of(longForms.begin(), longForms.end(), [&parts](const Decomposition& form) {
          // A form of one code point is the same decomposition or the letter exactly when it
          // starts this one.
          return form.size == 1 ? form.parts[0] == parts.parts[0] : form.size != 0 && form == parts;
        });
    if (!mayBeWide) continue;
    const std::uint8_t width = widestFormWorkedOut(cp);
    if (width <= 1) continue;
    if (bit == 8 || width > 3) return std::nullopt;
    const char mark = static_cast<char>(1 << bit++);
    const auto second = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    const auto third = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    lookup.bySecondHigh[second >> 4] |= mark;
    lookup.bySecondLow[second & 0xF] |= mark;
    lookup.byThirdHigh[third >> 4] |= mark;
    lookup.byThirdLow[third & 0xF] |= mark;
    (width == 2 ? lookup.extraOne : lookup.extraTwo) |= mark;
  }
  return lookup;
}

const std::optional<WideLookup>& wideLookup() {
  static const std::optional<WideLookup> lookup = wideLookupOf();
  return lookup;
}

// A bit for each byte of `v` that holds any of the bits of `marks`.
[[gnu::target("avx2")]] std::uint32_t bytesHolding(__m256i v, char marks) {
  return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(marks)), _mm256_setzero_si256())));
}

// One pass 32 bytes at a time: the rule bytes end the text; a byte of 80-BF is a continuation,
// every other byte starts a character; the faults of UTF-8 are looked for up to and with the byte
// that ends the text, where a sequence cut off shows. Bytes past `to` are taken as NULs, in a copy.
[[gnu::target("avx2,popcnt")]] LineMeasure measureLineAvx2(const char* from, const char* to,
                                                           const WideLookup& wide) {
  static_assert((kNul & 0xF) == 0x0 && (kEndMark & 0xF) == 0xA && (kCR & 0xF) == 0xD);
  constexpr char kNone = static_cast<char>(0xFF);
  const __m256i ruleByLow = bothLanes({static_cast<char>(kNul), kNone, kNone, kNone, kNone, kNone,
                                       kNone, kNone, kNone, kNone, static_cast<char>(kEndMark),
                                       kNone, kNone, static_cast<char>(kCR), kNone, kNone});
  const __m256i bySecondHigh = bothLanes(wide.bySecondHigh);
  const __m256i bySecondLow = bothLanes(wide.bySecondLow);
  const __m256i byThirdHigh = bothLanes(wide.byThirdHigh);
  const __m256i byThirdLow = bothLanes(wide.byThirdLow);
  const char extraOne = wide.extraOne;
  const char extraTwo = wide.extraTwo;
  std::size_t width = 0;
  __m256i faultsBefore = _mm256_setzero_si256();  // those of the blocks before, all text
  __m256i before = _mm256_setzero_si256();        // a line starts after an LF, or at the start
  alignas(32) std::array<char, 32> tail{};
  for (const char* p = from;; p += 32) {
    __m256i v;
    if (to - p >= 32) {
      v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    } else {
      tail.fill(0);
      std::copy(p, to, tail.begin());
      v = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail.data()));
    }
    const __m256i rule = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(ruleByLow, v), v),
                                         _mm256_cmpeq_epi8(v, _mm256_set1_epi8(kLF)));
    const auto ruleBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(rule));
    const __m256i faults = utf8Faults(v, before);
    const auto starts = ~static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(-64), v)));
    // The characters that become more than one, counted where their third byte stands, after an
    // E2 two bytes back.
    const __m256i prev1 = bytesBack<1>(v, before);
    const __m256i lookedUp = _mm256_and_si256(
        _mm256_and_si256(
            _mm256_shuffle_epi8(bySecondHigh, highNibbles(prev1)),
            _mm256_shuffle_epi8(bySecondLow, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_and_si256(
            _mm256_shuffle_epi8(byThirdHigh, highNibbles(v)),
            _mm256_shuffle_epi8(byThirdLow, _mm256_and_si256(v, _mm256_set1_epi8(0x0F)))));
    const __m256i matched = _mm256_and_si256(
        lookedUp,
        _mm256_cmpeq_epi8(bytesBack<2>(v, before), _mm256_set1_epi8(static_cast<char>(0xE2))));
    const std::uint32_t becomeTwo = bytesHolding(matched, extraOne);
    const std::uint32_t becomeThree = bytesHolding(matched, extraTwo);
    if (ruleBits == 0) {
      faultsBefore = _mm256_or_si256(faultsBefore, faults);
      width += static_cast<std::size_t>(std::popcount(starts) + std::popcount(becomeTwo) +
                                        2 * std::popcount(becomeThree));
      before = v;
      continue;
    }
    // The text ends in this block: its faults are looked for up to and with the byte that ends
    // it, where a sequence cut off shows.
    const auto textEnd = static_cast<unsigned>(std::countr_zero(ruleBits));
    const std::uint32_t inText = (std::uint32_t{1} << textEnd) - 1;
    width += static_cast<std::size_t>(std::popcount(starts & inText) +
                                      std::popcount(becomeTwo & inText) +
                                      2 * std::popcount(becomeThree & inText));
    const std::uint32_t faultBits = bytesHolding(faults, static_cast<char>(0xFF));
    const bool wellFormed = _mm256_testz_si256(faultsBefore, faultsBefore) != 0 &&
                            (faultBits & ((inText << 1) | 1)) == 0;
    const char* end = p + textEnd;
    if (!wellFormed) width = widthBoundByCharacter({from, static_cast<std::size_t>(end - from)});
    return {end, width};
  }
}
#endif

}  // namespace

LineMeasure measureLine(const char* from, const char* to) {
#if defined(RIDIZUDI_UTF8_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  if (avx2 && wideLookup()) return measureLineAvx2(from, to, *wideLookup());
#endif
  const char* end = from;
  while (end < to && !isLineRuleByte(static_cast<unsigned char>(*end))) ++end;
  return {end, widthBound({from, static_cast<std::size_t>(end - from)})};
}

std::size_t widthBound(std::string_view bytes) {
#if defined(__SSE2__)
  static const bool hardwareCount = __builtin_cpu_supports("popcnt");
  if (auto width = hardwareCount ? widthBoundCounted(bytes) : widthBoundOfUtf8<false>(bytes)) {
    return *width;
  }
#endif
  return widthBoundByCharacter(bytes);
}

DataForm decideDataForm(std::string_view head) {
  std::string_view window = head.substr(0, std::min(head.size(), kFormWindow));
  window = window.substr(0, std::min(window.size(), window.find(static_cast<char>(kEndMark))));
  DataForm form;
  form.lfEnds = window.find(static_cast<char>(kLF)) != std::string_view::npos &&
                window.find(static_cast<char>(kCR)) == std::string_view::npos;
  const HighBytes high = highBytesOf(window);
  if (high.any && high.wellFormed) {
    bool readable = window.starts_with(kByteOrderMarkBytes);
    // A lead byte cut off by the window's end is kept as a byte of its own: no character.
    FormDecoder decoder(DataForm{false, true}, [&readable](const DecodedCluster& cluster) {
      if (cluster.wellFormed &&
          (cluster.fate == GlyphFate::Exact || cluster.fate == GlyphFate::Plain))
        readable = true;
    });
    // A piece at a time, to stop at the first character that has a code or a plain form.
    constexpr std::size_t kPiece = 1024;
    std::string decoded;
    for (std::size_t at = 0; !readable && at < window.size(); at += kPiece) {
      decoded.clear();
      decoder.feed(window.substr(at, kPiece), decoded);
    }
    if (!readable) decoder.finish(decoded);
    form.utf8 = readable;
  }
  return form;
}

// Where the decoder puts its bytes, and beside each byte the file's bytes behind it.
struct FormDecoder::Sink {
  std::string& out;
  std::vector<std::uint64_t>* rawEnds;
};

FormDecoder::FormDecoder(DataForm form, std::function<void(const DecodedCluster&)> tell)
    : form_(form), tell_(std::move(tell)) {}

void FormDecoder::putOne(char byte, std::uint64_t behind, Sink& sink) {
  // A line ended by LF alone ends as a PC line does.
  const auto code = static_cast<unsigned char>(byte);
  if (form_.lfEnds && code == kLF && !lastWasCR_) {
    sink.out.push_back(static_cast<char>(kCR));
    if (sink.rawEnds != nullptr) sink.rawEnds->push_back(behind - 1);
  }
  sink.out.push_back(byte);
  if (sink.rawEnds != nullptr) sink.rawEnds->push_back(behind);
  lastWasCR_ = code == kCR;
  lastWasLF_ = code == kLF;
}

// Most characters are one code point, and a text holds few different ones: what each became is
// kept, so the Unicode library is asked once for each.
constexpr std::size_t kMostKept = 4096;
const FormDecoder::Codes& FormDecoder::codesOfOne(char32_t cp, std::string_view utf8) {
  if (single_.size() >= kMostKept) single_.clear();  // a file of very many different ones
  auto [it, added] = single_.try_emplace(cp);
  if (added) it->second = codesOf({cp}, utf8);
  return it->second;
}

const FormDecoder::Codes& FormDecoder::codesOfCluster() {
  if (clusterPoints_.size() == 1) return codesOfOne(clusterPoints_[0], cluster_);
  multiple_ = codesOf(clusterPoints_, cluster_);
  return multiple_;
}

// A code point of these classes is a character on its own beside ASCII and beside any other of
// them: the segmentation joins it to nothing without a mark, a joiner or a second regional
// indicator, which are of other classes.
namespace {
bool standsAlone(char32_t cp) {
  const auto boundClass = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp))->boundclass;
  return boundClass == UTF8PROC_BOUNDCLASS_OTHER ||
         boundClass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}
}  // namespace

std::optional<std::size_t> FormDecoder::widthOfPlainLine(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t width = 0;
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      if (isLineRuleByte(p[i])) return std::nullopt;
      ++width;
      ++i;
      continue;
    }
    const SequenceStart start = sequenceStart(p[i]);
    if (start.length == 0 || i + start.length > n) return std::nullopt;
    char32_t cp = p[i] & (0x7Fu >> start.length);
    for (std::size_t k = 1; k < start.length; ++k) {
      const unsigned char next = p[i + k];
      if (k == 1 ? next < start.low || next > start.high : (next & 0xC0) != 0x80) {
        return std::nullopt;
      }
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (!standsAlone(cp)) return std::nullopt;
    width += codesOfOne(cp, text.substr(i, start.length)).codes.size();
    i += start.length;
  }
  return width;
}

void FormDecoder::closeCluster(Sink& sink) {
  if (clusterPoints_.empty()) return;
  const bool ascii = std::all_of(clusterPoints_.begin(), clusterPoints_.end(), isAscii);
  if (ascii) {
    for (char byte : cluster_) putOne(byte, clusterEnd_, sink);
  } else if (clusterPoints_.size() != 1 || clusterPoints_[0] != kByteOrderMark) {
    const ClusterCodes& codes = codesOfCluster();
    for (char byte : codes.codes) putOne(byte, clusterEnd_, sink);
    if (tell_) tell_({cluster_, codes.codes, codes.fate, true});
  }
  cluster_.clear();
  clusterPoints_.clear();
}

void FormDecoder::takeCodePoint(char32_t cp, std::uint64_t behind, Sink& sink) {
  if (!clusterPoints_.empty()) {
    const char32_t last = clusterPoints_.back();
    bool breaks = false;
    if (isAscii(last) && isAscii(cp)) {
      // Between two ASCII characters there is a break but in CR LF; the library's state then
      // starts again from the second.
      breaks = !(last == U'\r' && cp == U'\n');
      breakState_ = 0;
    } else {
      breaks = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(last),
                                                static_cast<utf8proc_int32_t>(cp), &breakState_);
    }
    if (breaks) closeCluster(sink);
  } else {
    breakState_ = 0;
  }
  clusterPoints_.push_back(cp);
  appendUtf8(cluster_, cp);
  clusterEnd_ = behind;
  if (endsItsCluster(cp)) closeCluster(sink);
}

// A byte outside any well-formed sequence stays as it is, a character on its own.
void FormDecoder::keepByte(char byte, std::uint64_t behind, Sink& sink) {
  closeCluster(sink);
  putOne(byte, behind, sink);
  if (tell_) {
    const std::string_view kept(&sink.out.back(), 1);
    tell_({kept, kept, GlyphFate::Exact, false});
  }
  breakState_ = 0;
}

// The bytes of a sequence begun and not completed: its lead byte is kept as it is, and what
// followed the lead is taken again on its own. `behind` is the file's bytes behind the last.
void FormDecoder::dropSequence(std::uint64_t behind, Sink& sink) {
  const std::string held = std::exchange(sequence_, std::string());
  std::uint64_t end = behind - held.size() + 1;
  keepByte(held[0], end, sink);
  for (std::size_t i = 1; i < held.size(); ++i)
    take(static_cast<unsigned char>(held[i]), ++end, sink);
}

void FormDecoder::take(unsigned char byte, std::uint64_t behind, Sink& sink) {
  if (!form_.utf8) {
    putOne(static_cast<char>(byte), behind, sink);
    return;
  }
  if (!sequence_.empty() && !continues(sequence_, byte)) dropSequence(behind - 1, sink);
  if (sequence_.empty()) {
    const SequenceStart start = sequenceStart(byte);
    if (start.length == 1) {
      takeCodePoint(byte, behind, sink);
    } else if (start.length == 0) {
      keepByte(static_cast<char>(byte), behind, sink);
    } else {
      sequence_.assign(1, static_cast<char>(byte));
      sequenceLength_ = start.length;
    }
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  if (sequence_.size() == sequenceLength_) {
    const char32_t cp = codePointOf(sequence_);
    sequence_.clear();
    takeCodePoint(cp, behind, sink);
  }
}

void FormDecoder::feed(std::string_view raw, std::string& out,
                       std::vector<std::uint64_t>* rawEnds) {
  Sink sink{out, rawEnds};
  if (!form_.utf8) {
    for (char c : raw) putOne(c, ++rawTaken_, sink);
    return;
  }
  for (std::size_t i = 0; i < raw.size();) {
    // A run of ASCII: its first character may still join the one gathered and its last one may
    // take marks after it, but each between is a character of its own and stays as it is.
    std::size_t run = 0;
    if (sequence_.empty()) {
      while (i + run < raw.size() && static_cast<unsigned char>(raw[i + run]) < 0x80) ++run;
    }
    take(static_cast<unsigned char>(raw[i]), ++rawTaken_, sink);
    if (run < 3) {
      ++i;
      continue;
    }
    closeCluster(sink);
    for (std::size_t k = i + 1; k < i + run - 1; ++k) putOne(raw[k], ++rawTaken_, sink);
    take(static_cast<unsigned char>(raw[i + run - 1]), ++rawTaken_, sink);
    i += run;
  }
}

void FormDecoder::flush(Sink& sink) {
  // A sequence cut off by the end of the file is no character.
  if (!sequence_.empty()) dropSequence(rawTaken_, sink);
  closeCluster(sink);
}

void FormDecoder::finish(std::string& out, std::vector<std::uint64_t>* rawEnds) {
  Sink sink{out, rawEnds};
  flush(sink);
  putOne(static_cast<char>(kEndMark), rawTaken_, sink);
}

bool FormDecoder::atLineStart() const {
  return sequence_.empty() && clusterPoints_.empty() && lastWasLF_;
}

void FormDecoder::passOver(std::uint64_t count) {
  rawTaken_ += count;
  lastWasCR_ = false;
  lastWasLF_ = true;
  breakState_ = 0;
}

std::string decodeUtf8Text(std::string_view text,
                           const std::function<void(const DecodedCluster&)>& each) {
  // As in a UTF-8 file with CR LF ends, which changes no line end; with no end mark.
  FormDecoder decoder(DataForm{false, true}, each);
  std::string out;
  FormDecoder::Sink sink{out, nullptr};
  for (char c : text) decoder.take(static_cast<unsigned char>(c), ++decoder.rawTaken_, sink);
  decoder.flush(sink);
  return out;
}

std::string transformData(std::string_view bytes, DataForm form) {
  if (form.isPc()) return std::string(bytes);
  FormDecoder decoder(form);
  std::string out;
  decoder.feed(bytes, out);
  decoder.finish(out);
  return out;
}

}  // namespace ridizudi

#include "text/pagechoice.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/dataform.h"
#include "text/formdecision.h"
#include "text/plainforms.h"
#include "text/rulebytes.h"
#include "text/unicodeclass.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

using PageMask = std::uint8_t;  // bit i: page kCodePages[i] shows the letter as written
static_assert(kCodePages.size() <= 8);

std::vector<char32_t> codePointsOf(std::string_view utf8) {
  std::vector<char32_t> points;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = sequenceStart(bytes[i]).length;
    points.push_back(codePointOf(bytes + i, length));
    i += length;
  }
  return points;
}

// Which pages show a character as written, or none when it is no letter.
std::optional<PageMask> pagesShowing(std::string_view utf8) {
  const std::vector<char32_t> points = codePointsOf(utf8);
  if (points.empty() || !isLetter(points[0])) return std::nullopt;
  PageMask mask = 0;
  for (std::size_t i = 0; i < kCodePages.size(); ++i) {
    if (codesOf(points, utf8, kCodePages[i]).fate == GlyphFate::Exact)
      mask = static_cast<PageMask>(mask | (1U << i));
  }
  return mask;
}

// The code points from 0x80 up of a line (its LF last, or the window's end) when each of them is
// well-formed and stands alone beside any other, as the segmentation takes them: then each is a
// character of its own. False for any other line.
bool plainPointsOf(std::string_view line, std::vector<char32_t>& points) {
  points.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n;) {
    i += asciiLength(bytes + i, n - i);
    if (i == n) break;
    const SequenceStart start = sequenceStart(bytes[i]);
    if (start.length == 0 || start.length > n - i || !isWholeSequence(bytes + i, start)) {
      return false;
    }
    const char32_t cp = codePointOf(bytes + i, start.length);
    if (!standsAlone(cp)) return false;
    points.push_back(cp);
    i += start.length;
  }
  return true;
}

}  // namespace

PageChoice choosePage(std::string_view head) {
  const std::string_view window = formWindow(head);
  PageChoice choice;
  const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
  if (asciiLength(bytes, window.size()) == window.size()) return choice;

  // How often each character stands in the window. Most lines hold only code points that stand
  // alone beside their neighbours (no mark, joiner or selector after one), each a character of
  // its own, tallied by its code point; a line with any other goes through the decoder's
  // segmentation, its characters tallied by their bytes. Each different one is looked up once.
  std::unordered_map<char32_t, std::size_t> singles;
  std::unordered_map<std::string, std::size_t> clusters;
  FormDecoder decoder(DataForm{false, true}, CodePage::k437, [&](const DecodedCluster& cluster) {
    if (cluster.wellFormed && !cluster.continued) ++clusters[std::string(cluster.text)];
  });
  std::vector<char32_t> points;
  std::string decoded;
  for (std::size_t at = 0; at < window.size();) {
    const std::size_t lineFeed = window.find('\n', at);
    const std::size_t end = lineFeed == std::string_view::npos ? window.size() : lineFeed + 1;
    const std::string_view line = window.substr(at, end - at);
    at = end;
    if (plainPointsOf(line, points)) {
      for (char32_t cp : points) ++singles[cp];
      continue;
    }
    decoded.clear();
    decoder.feed(line, decoded);
  }
  decoder.finish(decoded);

  // The letters that 437 shows and a page does not, by page.
  std::array<std::size_t, kCodePages.size()> lost{};
  const auto countLetters = [&](std::string_view utf8, std::size_t times) {
    const std::optional<PageMask> mask = pagesShowing(utf8);
    if (!mask) return;
    choice.letters += times;
    for (std::size_t i = 0; i < kCodePages.size(); ++i) {
      const bool shows = (*mask & (1U << i)) != 0;
      if (shows) choice.exact[i] += times;
      if ((*mask & 1U) != 0 && !shows) lost[i] += times;
    }
  };
  std::string utf8;
  for (const auto& [cp, times] : singles) {
    utf8.clear();
    appendUtf8(utf8, cp);
    countLetters(utf8, times);
  }
  for (const auto& [text, times] : clusters) countLetters(text, times);

  const std::size_t in437 = choice.exactIn(CodePage::k437);
  std::size_t best = in437;
  for (std::size_t i = 0; i < kCodePages.size(); ++i) {
    if (lost[i] == 0 && choice.exact[i] > best) {
      best = choice.exact[i];
      choice.page = kCodePages[i];
    }
  }
  return choice;
}

}  // namespace ridizudi

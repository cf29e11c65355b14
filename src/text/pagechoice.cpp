#include "text/pagechoice.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/dataform.h"
#include "text/formdecision.h"
#include "text/plainforms.h"
#include "text/rulebytes.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

using PageMask = std::uint8_t;  // bit i: page kCodePages[i] shows the letter as written
static_assert(kCodePages.size() <= 8);

bool isLetter(char32_t cp) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
      return true;
    default:
      return false;
  }
}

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

}  // namespace

PageChoice choosePage(std::string_view head) {
  // The window the form is decided from.
  std::string_view window = head.substr(0, std::min(head.size(), kFormWindow));
  window = window.substr(0, std::min(window.size(), window.find(static_cast<char>(kEndMark))));
  PageChoice choice;
  const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
  if (asciiLength(bytes, window.size()) == window.size()) return choice;

  // The letters that 437 shows and a page does not, by page.
  std::array<std::size_t, kCodePages.size()> lost{};
  // A text holds few different letters: each is looked up once. A window of more different
  // characters than this holds few of each, so the table starts again.
  constexpr std::size_t kMostKept = 4096;
  std::unordered_map<std::string, std::optional<PageMask>> known;
  const auto count = [&](const DecodedCluster& cluster) {
    if (!cluster.wellFormed || cluster.continued) return;
    if (known.size() >= kMostKept) known.clear();
    auto [it, added] = known.try_emplace(std::string(cluster.text));
    if (added) it->second = pagesShowing(cluster.text);
    if (!it->second) return;
    const PageMask mask = *it->second;
    ++choice.letters;
    for (std::size_t i = 0; i < kCodePages.size(); ++i) {
      const bool shows = (mask & (1U << i)) != 0;
      if (shows) ++choice.exact[i];
      if ((mask & 1U) != 0 && !shows) ++lost[i];
    }
  };
  FormDecoder decoder(DataForm{false, true}, CodePage::k437, count);
  std::string decoded;
  decoder.feed(window, decoded);
  decoder.finish(decoded);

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

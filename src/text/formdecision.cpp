#include "text/formdecision.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

#include "text/plainforms.h"
#include "text/rulebytes.h"
#include "text/unicodeclass.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

void keep(std::vector<std::uint64_t>& offsets, std::uint64_t at) {
  if (offsets.size() < kMostOffsetsKept) offsets.push_back(at);
}

bool isAsciiLetter(char32_t cp) {
  return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
}

// The letters of the scripts whose words are no runs of letters of one script alone: Han, kana
// and Hangul, in the Basic Multilingual Plane. The planes above it hold rare Han letters only,
// and a PC file's `≡` (F0) before three box or block bytes pairs into one of them.
bool isEastAsianLetter(char32_t cp) {
  struct Range {
    char32_t from;
    char32_t to;
  };
  static constexpr Range kRanges[] = {
      {0x1100, 0x11FF},  // Hangul Jamo
      {0x3005, 0x3007},  // the iteration mark, the closing mark, the number zero
      {0x3040, 0x30FF},  // Hiragana, Katakana
      {0x3130, 0x318F},  // Hangul Compatibility Jamo
      {0x31F0, 0x31FF},  // Katakana Phonetic Extensions
      {0x3400, 0x4DBF},  // CJK Unified Ideographs Extension A
      {0x4E00, 0x9FFF},  // CJK Unified Ideographs
      {0xA960, 0xA97F},  // Hangul Jamo Extended-A
      {0xAC00, 0xD7FF},  // Hangul Syllables, Hangul Jamo Extended-B
      {0xF900, 0xFAFF},  // CJK Compatibility Ideographs
      {0xFF66, 0xFFDC},  // halfwidth Katakana and Hangul
  };
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [cp](const Range& r) { return cp >= r.from && cp <= r.to; });
}

// The evidence of the well-formed sequences, gathered word by word: whether a letter or a mark
// is evidence by its word is known only once the word ends.
class Weigher {
 public:
  explicit Weigher(FormEvidence& evidence) : evidence_(evidence) {}

  void sequence(char32_t cp, std::string_view utf8, std::uint64_t at, bool cut) {
    ++evidence_.sequences;
    keep(evidence_.sequenceAt, at);
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    const bool letter = isLetterCategory(category);
    const bool mark = isMarkCategory(category);
    if (!letter && !mark) endWord();
    if (cut) return;  // no character: it is known only in part
    if (standsForItself(cp, utf8)) {
      count(at);
      if (letter) ++word_.letters;
      return;
    }
    if (letter) {
      ++word_.letters;
      word_.pending.push_back({at, false});
    } else if (mark) {
      word_.pending.push_back({at, true});
    }
  }

  void ascii(char32_t cp) {
    if (isAsciiLetter(cp)) {
      word_.asciiLetter = true;
    } else {
      endWord();
    }
  }

  void stray() { endWord(); }

  void endWord() {
    const bool asciiLetter = std::exchange(word_.asciiLetter, false);
    const std::size_t letters = std::exchange(word_.letters, 0);
    std::vector<std::uint64_t>& at = evidence_.evidenceAt;
    if (!word_.pending.empty()) {
      for (const Pending& p : word_.pending) {
        const std::size_t others = letters - (p.mark ? 0 : 1);
        if (asciiLetter || others >= 2) count(p.at);
      }
      word_.pending.clear();
      std::sort(at.begin(), at.end());
    }
    // What a later word counts lies after all that is kept, so the first few are known.
    if (at.size() > kMostOffsetsKept) at.resize(kMostOffsetsKept);
  }

 private:
  struct Pending {
    std::uint64_t at;
    bool mark;
  };
  struct Word {
    bool asciiLetter = false;
    std::size_t letters = 0;  // of 0x80 or above
    std::vector<Pending> pending;
  };

  // Kept beyond the first few until the word ends, since a word's letters are counted at its end.
  void count(std::uint64_t at) {
    ++evidence_.evidence;
    evidence_.evidenceAt.push_back(at);
  }

  // Evidence by the character alone, whatever word it stands in.
  bool standsForItself(char32_t cp, std::string_view utf8) {
    if (cp == kByteOrderMark) return true;
    const auto* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
    if (property->boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC ||
        property->boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR) {
      return true;
    }
    if (isEastAsianLetter(cp) &&
        isLetterCategory(static_cast<utf8proc_category_t>(property->category)))
      return true;
    auto [it, added] = known_.try_emplace(cp, false);
    if (added) {
      const GlyphFate fate = codesOf({cp}, utf8, CodePage::k437).fate;
      it->second = fate != GlyphFate::Unknown && fate != GlyphFate::Unmarked;
    }
    return it->second;
  }

  FormEvidence& evidence_;
  Word word_;
  std::unordered_map<char32_t, bool> known_;
};

// Counts the lines of the window that are a lone `^` or a lone `%`; a line ends at an LF (with
// the CR before it, if any), and the window's last bytes are a line too.
void countLoneLines(std::string_view window, FormEvidence& evidence) {
  std::size_t start = evidence.byteOrderMark ? kByteOrderMarkBytes.size() : 0;
  while (start <= window.size()) {
    std::size_t end = window.find(static_cast<char>(kLF), start);
    const std::size_t next = end == std::string_view::npos ? window.size() + 1 : end + 1;
    if (end == std::string_view::npos) end = window.size();
    if (end > start && window[end - 1] == static_cast<char>(kCR) && end < window.size()) --end;
    const std::string_view line = window.substr(start, end - start);
    if (line == "^") ++evidence.caretLines;
    if (line == "%") ++evidence.percentLines;
    start = next;
  }
}

}  // namespace

std::string_view formWindow(std::string_view head) {
  const std::string_view window = head.substr(0, std::min(head.size(), kFormWindow));
  return window.substr(0, std::min(window.size(), window.find(static_cast<char>(kEndMark))));
}

FormEvidence weighDataForm(std::string_view head) {
  const std::string_view window = formWindow(head);
  FormEvidence evidence;
  evidence.window = window.size();
  evidence.byteOrderMark = window.starts_with(kByteOrderMarkBytes);
  Weigher weigher(evidence);
  const auto* p = reinterpret_cast<const unsigned char*>(window.data());
  const std::size_t n = window.size();
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      // A run of ASCII at once: its line ends, and its letters where they touch a word with
      // letters of 0x80 or above, at its two ends.
      const std::size_t end = i + asciiLength(p + i, n - i);
      for (const unsigned char* lf = p + i;
           (lf = static_cast<const unsigned char*>(std::memchr(lf, kLF, end - (lf - p)))) !=
           nullptr;
           ++lf) {
        if (lf > p && lf[-1] == kCR) {
          ++evidence.crLf;
        } else {
          ++evidence.lfAlone;
        }
      }
      std::size_t k = i;
      while (k < end && isAsciiLetter(p[k])) weigher.ascii(p[k++]);
      if (k < end) {
        weigher.ascii(p[k]);  // not a letter: the word ends
        std::size_t last = end;
        while (last > k + 1 && isAsciiLetter(p[last - 1])) --last;
        if (last < end) weigher.ascii(p[last]);
      }
      i = end;
      continue;
    }
    const SequenceStart start = sequenceStart(p[i]);
    // A sequence cut by the window's end is well-formed as far as it goes.
    const std::size_t length = std::min(start.length, n - i);
    std::size_t whole = start.length == 0 ? 0 : 1;
    for (; whole > 0 && whole < length; ++whole) {
      const bool continues = whole == 1 ? p[i + 1] >= start.low && p[i + 1] <= start.high
                                        : (p[i + whole] & 0xC0) == 0x80;
      if (!continues) break;
    }
    if (whole == 0 || whole < length) {
      ++evidence.strayBytes;
      keep(evidence.strayAt, i);
      weigher.stray();
      ++i;
      continue;
    }
    const bool cut = length < start.length;
    const char32_t cp = cut ? 0 : codePointOf(p + i, length);
    weigher.sequence(cp, window.substr(i, length), i, cut);
    i += length;
  }
  weigher.endWord();
  countLoneLines(window, evidence);

  DataForm& form = evidence.form;
  form.utf8 =
      evidence.byteOrderMark || (evidence.evidence > 0 && evidence.strayBytes <= evidence.evidence);
  form.lfEnds = evidence.lfAlone > evidence.crLf;
  form.fortune = evidence.caretLines == 0 && evidence.percentLines > 0;
  return evidence;
}

DataForm decideDataForm(std::string_view head) {
  return weighDataForm(head).form;
}

}  // namespace ridizudi

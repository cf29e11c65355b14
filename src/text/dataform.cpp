#include "text/dataform.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <optional>
#include <utility>

#include "text/codepage.h"
#include "text/plainforms.h"
#include "text/rulebytes.h"
#include "text/utf8sequence.h"

namespace ridizudi {

namespace {

bool isAscii(char32_t cp) {
  return cp < 0x80;
}

// An ASCII control: a character on its own, with a break after it (CR waits for its LF).
bool endsItsCluster(char32_t cp) {
  return (cp < 0x20 && cp != U'\r') || cp == 0x7F;
}

bool continues(const std::string& sequence, unsigned char next) {
  if (sequence.size() == 1) {
    const SequenceStart start = sequenceStart(static_cast<unsigned char>(sequence[0]));
    return next >= start.low && next <= start.high;
  }
  return next >= 0x80 && next <= 0xBF;
}

}  // namespace

// Where the decoder puts its bytes, and beside each byte the file's bytes behind it.
struct FormDecoder::Sink {
  std::string& out;
  RawEnds* rawEnds;
};

FormDecoder::FormDecoder(DataForm form, CodePage page,
                         std::function<void(const DecodedCluster&)> tell)
    : form_(form), page_(page), tell_(std::move(tell)), fortuneToStart_(form.fortune) {}

// Follows the lines put out as the line reader will read them: a CR ends one (with the LF after
// it), a NUL is passed over, any other byte is text.
void FormDecoder::track(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (code == kCR) {
    lastLineCaret_ = lineLength_ == 1 && lineFirst_ == '^';
    lineLength_ = 0;
  } else if ((code != kLF || !lastWasCR_) && code != kNul) {
    if (lineLength_++ == 0) lineFirst_ = byte;
  }
}

void FormDecoder::putOne(char byte, std::uint64_t behind, Sink& sink) {
  // A line ended by LF alone ends as a PC line does.
  const auto code = static_cast<unsigned char>(byte);
  if (form_.lfEnds && code == kLF && !lastWasCR_) {
    track(static_cast<char>(kCR));
    lastWasCR_ = true;
    sink.out.push_back(static_cast<char>(kCR));
    if (sink.rawEnds != nullptr) sink.rawEnds->push_back(behind - 1);
  }
  track(byte);
  sink.out.push_back(byte);
  if (sink.rawEnds != nullptr) sink.rawEnds->push_back(behind);
  lastWasCR_ = code == kCR;
  lastWasLF_ = code == kLF;
}

// Bytes each a character of its own, put as putOne puts them one by one.
void FormDecoder::putBytes(std::string_view run, Sink& sink) {
  // Printable ASCII goes whole, told in passes of eight bytes at a time; each byte between the
  // pieces (a line end, a NUL, another control) goes as putOne puts it.
  const auto* bytes = reinterpret_cast<const unsigned char*>(run.data());
  std::size_t at = 0;
  while (at < run.size()) {
    const std::size_t printable = printableAsciiLength(bytes + at, run.size() - at);
    putPrintableRun(run.substr(at, printable), sink);
    at += printable;
    if (at < run.size()) putOne(run[at++], ++rawTaken_, sink);
  }
}

// Printable ASCII, put as putOne would put each of its bytes: no CR comes before any, and each
// is text of the line.
void FormDecoder::putPrintableRun(std::string_view run, Sink& sink) {
  if (run.empty()) return;
  if (lineLength_ == 0) lineFirst_ = run.front();
  lineLength_ += run.size();
  sink.out.append(run);
  if (sink.rawEnds != nullptr) sink.rawEnds->pushRun(rawTaken_ + 1, run.size());
  rawTaken_ += run.size();
  lastWasCR_ = false;
  lastWasLF_ = false;
}

// Most characters are one code point, and a text holds few different ones: what each became is
// kept, so the Unicode library is asked once for each.
constexpr std::size_t kMostKept = 4096;
const CharacterCodes& FormDecoder::codesOfOne(char32_t cp, std::string_view utf8) {
  if (single_.size() >= kMostKept) single_.clear();  // a file of very many different ones
  auto [it, added] = single_.try_emplace(cp);
  if (added) it->second = codesOf({cp}, utf8, page_);
  return it->second;
}

const CharacterCodes& FormDecoder::codesOfCluster() {
  if (clusterPoints_.size() == 1) return codesOfOne(clusterPoints_[0], cluster_);
  multiple_ = codesOf(clusterPoints_, cluster_, page_);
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

std::optional<std::size_t> FormDecoder::lengthOfPlainLine(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t length = 0;
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      if (isLineRuleByte(p[i])) return std::nullopt;
      ++length;
      ++i;
      continue;
    }
    const SequenceStart start = sequenceStart(p[i]);
    if (i + start.length > n || !isWholeSequence(p + i, start)) return std::nullopt;
    const char32_t cp = codePointOf(p + i, start.length);
    if (!standsAlone(cp)) return std::nullopt;
    length += codesOfOne(cp, text.substr(i, start.length)).codes.size();
    i += start.length;
  }
  return length;
}

namespace {
// A line every character of which is one code point that the segmentation joins to nothing:
// printable ASCII and well-formed code points that stand alone, and its LF last.
bool isPlainLine(std::string_view raw) {
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t n = raw.size();
  if (n == 0 || p[n - 1] != kLF) return false;
  for (std::size_t i = 0; i + 1 < n;) {
    i += printableAsciiLength(p + i, n - 1 - i);
    if (i + 1 == n) break;
    if (p[i] < 0x80) return false;
    const SequenceStart start = sequenceStart(p[i]);
    if (start.length == 0 || i + start.length >= n || !isWholeSequence(p + i, start) ||
        !standsAlone(codePointOf(p + i, start.length))) {
      return false;
    }
    i += start.length;
  }
  return true;
}
}  // namespace

// A plain line puts each character's codes as closeCluster would, the character closed by the
// next one, without asking where characters break.
bool FormDecoder::feedPlainLine(std::string_view raw, Sink& sink) {
  if (!sequence_.empty() || !clusterPoints_.empty() || !isPlainLine(raw)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t last = raw.size() - 1;
  for (std::size_t i = 0; i < last;) {
    const std::size_t run = asciiLength(p + i, last - i);
    putBytes(raw.substr(i, run), sink);
    i += run;
    if (i == last) break;
    const std::size_t length = sequenceStart(p[i]).length;
    const std::string_view text = raw.substr(i, length);
    const CharacterCodes& codes = codesOfOne(codePointOf(p + i, length), text);
    rawTaken_ += length;
    for (char byte : codes.codes) putOne(byte, rawTaken_, sink);
    if (tell_) tell_({text, codes.codes, codes.fate, true, false, rawTaken_});
    i += length;
  }
  putOne(static_cast<char>(kLF), ++rawTaken_, sink);
  breakState_ = 0;
  return true;
}

void FormDecoder::closeCluster(Sink& sink) {
  if (clusterPoints_.empty()) return;
  const bool ascii = std::all_of(clusterPoints_.begin(), clusterPoints_.end(), isAscii);
  if (ascii) {
    putCharacter(cluster_, clusterEnd_, sink);
  } else {
    // A character that shows as nothing is dropped without being told.
    const CharacterCodes& codes = codesOfCluster();
    putCharacter(codes.codes, clusterEnd_, sink);
    if (tell_ && !codes.codes.empty())
      tell_({cluster_, codes.codes, codes.fate, true, continued_, clusterEnd_});
  }
  continued_ = false;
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
    // A character at its longest ends there, and what would have joined it starts the next.
    const bool cut = !breaks && clusterPoints_.size() >= kLongestCharacter;
    if (breaks || cut) closeCluster(sink);
    if (cut) {
      continued_ = true;
      breakState_ = 0;
    }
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
  putCharacter(std::string_view(&byte, 1), behind, sink);
  if (tell_) {
    const std::string_view kept(&byte, 1);
    tell_({kept, kept, GlyphFate::Exact, false, false, behind});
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
    const auto pc = static_cast<char>(byte);
    putCharacter(std::string_view(&pc, 1), behind, sink);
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
    const char32_t cp =
        codePointOf(reinterpret_cast<const unsigned char*>(sequence_.data()), sequence_.size());
    sequence_.clear();
    takeCodePoint(cp, behind, sink);
  }
}

void FormDecoder::feed(std::string_view raw, std::string& out, RawEnds* rawEnds) {
  Sink sink{out, rawEnds};
  if (form_.fortune) {
    // A byte at a time: a backspace or a line end may still change the character before it.
    startFortune(sink);
    for (char c : raw) take(static_cast<unsigned char>(c), ++rawTaken_, sink);
    return;
  }
  if (!form_.utf8) {
    putBytes(raw, sink);
    return;
  }
  if (feedPlainLine(raw, sink)) return;
  for (std::size_t i = 0; i < raw.size();) {
    // A run of ASCII: its first character may still join the one gathered and its last one may
    // take marks after it, but each between is a character of its own and stays as it is.
    const std::size_t run =
        sequence_.empty()
            ? asciiLength(reinterpret_cast<const unsigned char*>(raw.data()) + i, raw.size() - i)
            : 0;
    take(static_cast<unsigned char>(raw[i]), ++rawTaken_, sink);
    if (run < 3) {
      ++i;
      continue;
    }
    closeCluster(sink);
    putBytes(raw.substr(i + 1, run - 2), sink);
    take(static_cast<unsigned char>(raw[i + run - 1]), ++rawTaken_, sink);
    i += run;
  }
}

void FormDecoder::flush(Sink& sink) {
  // A sequence cut off by the end of the file is no character.
  if (!sequence_.empty()) dropSequence(rawTaken_, sink);
  closeCluster(sink);
}

void FormDecoder::finish(std::string& out, RawEnds* rawEnds) {
  Sink sink{out, rawEnds};
  flush(sink);
  if (form_.fortune) closeFortune(sink);
  putOne(static_cast<char>(kEndMark), rawTaken_, sink);
}

bool FormDecoder::atLineStart() const {
  return sequence_.empty() && clusterPoints_.empty() && held_.empty() && !fortuneToStart_ &&
         lastWasLF_;
}

void FormDecoder::passOver(std::uint64_t count) {
  rawTaken_ += count;
  lastWasCR_ = false;
  lastWasLF_ = true;
  lineLength_ = 0;
  breakState_ = 0;
}

void FormDecoder::passOverLines(std::uint64_t count, bool lastIsCaret) {
  passOver(count);
  if (count > 0) lastLineCaret_ = lastIsCaret;
}

// A character's codes as they are put out; in a fortune collection each is held until the next.
void FormDecoder::putCharacter(std::string_view codes, std::uint64_t behind, Sink& sink) {
  if (!form_.fortune) {
    for (char byte : codes) putOne(byte, behind, sink);
    return;
  }
  if (codes.empty()) return;
  if (codes == "\b") {  // overstruck: the later character is kept
    held_.clear();
    return;
  }
  if (codes == std::string_view("\x1A", 1)) {
    closeFortune(sink);
    putOne(codes[0], behind, sink);
    return;
  }
  const bool lineEnd = codes == "\r" || codes == "\n" || codes == "\r\n";
  putPending(lineEnd, sink);
  if (lineEnd) {
    for (char byte : codes) putOne(byte, behind, sink);
  } else {
    held_.assign(codes);
    heldBehind_ = behind;
  }
}

// The character held, a lone `%` on its line put as a `^` where a line end follows.
void FormDecoder::putPending(bool beforeLineEnd, Sink& sink) {
  if (held_.empty()) return;
  if (beforeLineEnd && lineLength_ == 0 && held_ == "%") held_ = "^";
  for (char byte : held_) putOne(byte, heldBehind_, sink);
  held_.clear();
}

// A fortune collection reads as if it began with an empty header closed by a caret line.
void FormDecoder::startFortune(Sink& sink) {
  if (!std::exchange(fortuneToStart_, false)) return;
  for (char byte : std::string_view("^\r\n")) putOne(byte, rawTaken_, sink);
}

// The end of a fortune collection closes its last fortune, unless a lone `%` closed it.
void FormDecoder::closeFortune(Sink& sink) {
  if (std::exchange(fortuneClosed_, true)) return;
  startFortune(sink);
  putPending(true, sink);
  if (lineLength_ > 0) {
    for (char byte : std::string_view("\r\n")) putOne(byte, rawTaken_, sink);
  }
  if (!lastLineCaret_) {
    for (char byte : std::string_view("^\r\n")) putOne(byte, rawTaken_, sink);
  }
}

std::string FormDecoder::decodeText(std::string_view text) {
  std::string out;
  feed(text, out);
  Sink sink{out, nullptr};
  flush(sink);
  return out;
}

std::string decodeUtf8Text(std::string_view text, CodePage page,
                           const std::function<void(const DecodedCluster&)>& each) {
  // As in a UTF-8 file with CR LF ends, which changes no line end; with no end mark.
  return FormDecoder(DataForm{false, true}, page, each).decodeText(text);
}

}  // namespace ridizudi

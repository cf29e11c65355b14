#include "text/dataform.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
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
    : form_(form),
      page_(page),
      tell_(std::move(tell)),
      single_(page),
      fortuneToStart_(form.fortune) {}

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

FormDecoder::Became FormDecoder::codesOfCluster() {
  if (clusterPoints_.size() == 1) {
    const CodePointCodes& codes = single_.of(clusterPoints_[0]);
    return {codes.codesText(), codes.fate};
  }
  multiple_ = codesOf(clusterPoints_, cluster_, page_);
  return {multiple_.codes, multiple_.fate};
}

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
    const CodePointCodes& codes = single_.of(codePointOf(p + i, start.length));
    if (!codes.standsAlone) return std::nullopt;
    length += codes.length;
    i += start.length;
  }
  return length;
}

namespace {
// Room after the bytes put for a word stored whole: a character's codes are no longer than its
// bytes, and ASCII is copied a word at a time.
constexpr std::size_t kStoreSlack = 8;

// Copies the printable ASCII of `raw` from `at` on to `to`, a word at a time, and gives how much
// there was. Up to a word more than that is stored.
std::size_t copyPrintable(std::string_view raw, std::size_t at, char* to) {
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t left = raw.size() - at;
  std::size_t k = 0;
  for (; k + 8 <= left; k += 8) {
    const std::uint64_t word = wordAt(p + at + k);
    std::memcpy(to + k, &word, sizeof word);
    const std::uint64_t marks = unprintableMarks(word);
    if (marks != 0) return k + bytesBeforeMark(p + at + k, marks, isPrintableAsciiByte);
  }
  if constexpr (std::endian::native == std::endian::little) {
    if (k < left && raw.size() >= 8) {
      // The last word of `raw` with the bytes before `at + k` shifted out and zeros, which are
      // not printable, shifted in after its end.
      const std::uint64_t word = wordAt(p + raw.size() - 8) >> (8 * (8 - (left - k)));
      std::memcpy(to + k, &word, sizeof word);
      return k + bytesBeforeMark(p + at + k, unprintableMarks(word), isPrintableAsciiByte);
    }
  }
  for (; k < left && isPrintableAsciiByte(p[at + k]); ++k) to[k] = static_cast<char>(p[at + k]);
  return k;
}
}  // namespace

// What putOne does for text put at once: `written`, none of it a line end or a NUL, for
// `taken` bytes of the file.
void FormDecoder::putText(std::size_t taken, std::string_view written) {
  rawTaken_ += taken;
  if (written.empty()) return;
  if (lineLength_ == 0) lineFirst_ = written.front();
  lineLength_ += written.size();
  lastWasCR_ = false;
  lastWasLF_ = false;
}

namespace {
// The file's bytes behind the codes of a character of one code point and behind the `ascii`
// bytes after it, once the next shows that nothing joins it; `behind` is the file's bytes behind
// its last.
void pushAlone(RawEnds& rawEnds, std::size_t codes, std::uint64_t behind, std::size_t ascii) {
  if (codes == 1) {
    rawEnds.pushRun(behind, 1 + ascii);  // one code, and the next bytes of the file
  } else {
    rawEnds.pushSame(behind, codes);
    rawEnds.pushRun(behind + 1, ascii);
  }
}
}  // namespace

// Where the characters that stand alone end, `taken` bytes of the file put as `written`, and the
// LF after them if they end at one: gives the bytes taken.
std::size_t FormDecoder::endStandingAlone(std::size_t taken, std::string_view written, bool lineEnd,
                                          Sink& sink) {
  putText(taken, written);
  sink.out.append(written);
  if (!lineEnd) return taken;
  putOne(static_cast<char>(kLF), ++rawTaken_, sink);
  breakState_ = 0;
  return taken + 1;
}

// With nothing held back, the characters at the start of `raw` that are each one code point
// standing alone (printable ASCII among them) are put as closeCluster would put them, each
// closed by the next, without asking where characters break; an LF after them is put too. The
// last of them before any other byte, or before the end of `raw`, may still be joined by what
// follows, and is left with the rest to the byte-by-byte path: gives how many bytes were put.
std::size_t FormDecoder::feedStandingAlone(std::string_view raw, Sink& sink) {
  const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
  const std::size_t n = raw.size();
  const std::uint64_t before = rawTaken_;
  // Stored first in a buffer that only grows, so that no call costs more than the bytes it puts.
  if (stored_.size() < n + kStoreSlack) stored_.resize(n + kStoreSlack);
  char* const start = stored_.data();
  char* to = start;
  std::size_t at = 0;
  // The last character not ASCII: its codes are stored, its end not yet given.
  std::size_t heldAt = 0;
  std::size_t heldLength = 0;
  CodePointCodes held;
  for (;;) {
    std::size_t ascii = copyPrintable(raw, at, to);
    at += ascii;
    to += ascii;
    char32_t cp = 0;
    const std::size_t length = at < n ? longSequenceAt(p + at, n - at, cp) : 0;
    const CodePointCodes* codes = length > 0 ? &single_.of(cp) : nullptr;
    const bool goesOn = codes != nullptr && codes->standsAlone;
    const bool lineEnd = at < n && p[at] == kLF;
    if (!goesOn && !lineEnd) {
      // The last character is left: the last byte of the ASCII, else the one held.
      if (ascii > 0) {
        --ascii;
        --at;
        --to;
      } else if (heldLength > 0) {
        at = heldAt;
        to -= held.length;
        heldLength = 0;
      }
    }
    const std::uint64_t asciiBehind = before + at - ascii;
    if (heldLength > 0) {
      if (sink.rawEnds != nullptr) pushAlone(*sink.rawEnds, held.length, asciiBehind, ascii);
      // One that shows as nothing is not told.
      if (tell_ && held.length > 0) {
        tell_({raw.substr(heldAt, heldLength), held.codesText(), held.fate, true, false,
               asciiBehind});
      }
    } else if (sink.rawEnds != nullptr) {
      sink.rawEnds->pushRun(asciiBehind + 1, ascii);
    }
    if (!goesOn) {
      return endStandingAlone(at, {start, static_cast<std::size_t>(to - start)}, lineEnd, sink);
    }
    std::memcpy(to, codes->codes.data(), codes->codes.size());
    held = *codes;
    heldAt = at;
    heldLength = length;
    to += codes->length;
    at += length;
  }
}

void FormDecoder::closeCluster(Sink& sink) {
  if (clusterPoints_.empty()) return;
  const bool ascii = std::all_of(clusterPoints_.begin(), clusterPoints_.end(), isAscii);
  if (ascii) {
    putCharacter(cluster_, clusterEnd_, sink);
  } else {
    // A character that shows as nothing is dropped without being told.
    const Became codes = codesOfCluster();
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
  for (std::size_t i = 0; i < raw.size();) {
    if (sequence_.empty() && clusterPoints_.empty()) {
      i += feedStandingAlone(raw.substr(i), sink);
      if (i == raw.size()) break;
    }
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

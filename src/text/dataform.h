// The forms a data file is read in: as its writer saved it on Linux (LF line ends, UTF-8 text, or
// both), or as a PC file. Each form is a transformation of the file's bytes into PC text, which
// the line reader then reads by its own rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/codepointcache.h"
#include "text/formdecision.h"
#include "text/plainforms.h"
#include "text/rawends.h"

namespace ridizudi {

// A character of the text as the decoder met it: its bytes and the bytes it became.
struct DecodedCluster {
  std::string_view text;   // its UTF-8 bytes, or the one byte that is not UTF-8
  std::string_view codes;  // what it became: its code, its plain form, or '?'
  GlyphFate fate = GlyphFate::Exact;
  bool wellFormed = true;  // false for a byte outside any well-formed sequence, kept as it is
  // The rest of a character longer than kLongestCharacter, taken as a character of its own.
  bool continued = false;
  std::uint64_t end = 0;  // where its last byte ends among the bytes fed
};

// The most code points one character holds: a letter and 30 marks, as much as Unicode's
// stream-safe text lets one have. A character that goes on past them goes on as a new one, so
// that work and memory stay bounded for each byte of a hostile file.
constexpr std::size_t kLongestCharacter = 31;

// Turns UTF-8 text (a line, or any run of bytes taken as a whole) into code page `page`, as a
// data file in the UTF-8 form is read, and tells `each` of every character that holds a byte of
// 0x80 or more, in order; ASCII characters stay as they are and are not told. A byte-order mark,
// every U+FEFF and every other character that shows as nothing are dropped without being told.
std::string decodeUtf8Text(std::string_view text, CodePage page,
                           const std::function<void(const DecodedCluster&)>& each = {});

// The same transformation taken a piece of the file at a time, with what a later byte may still
// change held back: a UTF-8 sequence or a character cut by the piece's end, a CR that an LF may
// follow.
class FormDecoder {
 public:
  // Characters become their codes in `page`; `tell`, when given, hears of each character as
  // decodeUtf8Text tells of it.
  FormDecoder(DataForm form, CodePage page, std::function<void(const DecodedCluster&)> tell = {});

  // Appends the transformed bytes of the next `raw` bytes of the file to `out`; with `rawEnds`,
  // appends beside each byte how many of the file's bytes lie behind it.
  void feed(std::string_view raw, std::string& out, RawEnds* rawEnds = nullptr);
  // At the end of the file: what was held back, then the 0x1A. Nothing is fed after it.
  void finish(std::string& out, RawEnds* rawEnds = nullptr);
  // Nothing held back, and the last byte given an LF: a line that follows in the file may be
  // counted in its own bytes.
  bool atLineStart() const;
  // Moves on over `count` bytes of the file that the caller passed over itself, from a line
  // start to just after an LF, with no CR, NUL or 0x1A among them.
  void passOver(std::uint64_t count);
  // How many bytes a line of the file (its text, with no CR, LF, NUL or 0x1A) becomes, told
  // without transforming it, when every character in it is one code point that stands alone
  // beside any other (no mark, joiner, flag or byte-order mark) and the text is well-formed
  // UTF-8; none otherwise. Changes nothing of what is fed.
  std::optional<std::size_t> lengthOfPlainLine(std::string_view text);
  // Decodes `text` as a whole of its own, as decodeUtf8Text does, and tells of its characters;
  // what each character became is kept for the next text. For a decoder of UTF-8 text with CR LF
  // ends that is given whole texts only.
  std::string decodeText(std::string_view text);
  // The file's bytes fed so far, those held back included.
  std::uint64_t rawTaken() const { return rawTaken_; }
  // Whether the last line put out is a lone `^` (in a fortune collection, a lone `%` too).
  bool lastLineIsCaret() const { return lastLineCaret_; }
  // Moves on over `count` bytes as passOver does, the last of the lines among them a lone caret
  // line or not.
  void passOverLines(std::uint64_t count, bool lastIsCaret);
  // From now on `tell` hears of each character in place of the one given at the start.
  void tellTo(std::function<void(const DecodedCluster&)> tell) { tell_ = std::move(tell); }

 private:
  struct Sink;
  void take(unsigned char byte, std::uint64_t behind, Sink& sink);
  void takeCodePoint(char32_t cp, std::uint64_t behind, Sink& sink);
  void keepByte(char byte, std::uint64_t behind, Sink& sink);
  void dropSequence(std::uint64_t behind, Sink& sink);
  void closeCluster(Sink& sink);
  struct Became {
    std::string_view codes;
    GlyphFate fate;
  };
  Became codesOfCluster();
  void flush(Sink& sink);
  void putOne(char byte, std::uint64_t behind, Sink& sink);
  void track(char byte);
  void putCharacter(std::string_view codes, std::uint64_t behind, Sink& sink);
  void putPending(bool beforeLineEnd, Sink& sink);
  void startFortune(Sink& sink);
  void closeFortune(Sink& sink);
  void putBytes(std::string_view run, Sink& sink);
  void putPrintableRun(std::string_view run, Sink& sink);
  void putText(std::size_t taken, std::string_view written);
  std::size_t endStandingAlone(std::size_t taken, std::string_view written, bool lineEnd,
                               Sink& sink);
  std::size_t feedStandingAlone(std::string_view raw, Sink& sink);

  DataForm form_;
  CodePage page_;
  std::function<void(const DecodedCluster&)> tell_;
  std::uint64_t rawTaken_ = 0;
  // A UTF-8 sequence begun and not yet complete.
  std::string sequence_;
  std::size_t sequenceLength_ = 0;
  // The character being gathered: its bytes, its code points, where its last byte ends in the
  // file, and the segmentation's state.
  std::string cluster_;
  std::vector<char32_t> clusterPoints_;
  std::uint64_t clusterEnd_ = 0;
  std::int32_t breakState_ = 0;
  bool continued_ = false;  // the character gathered is the rest of one cut at its longest
  // What each character of one code point became, and what the last of several became.
  CodePointCache single_;
  CharacterCodes multiple_;
  // Where characters that stand alone are put before they go out.
  std::string stored_;
  bool lastWasCR_ = false;
  bool lastWasLF_ = true;  // the file starts as a line does
  // The line being put out: its length and first byte; and whether the last one was a caret line.
  std::size_t lineLength_ = 0;
  char lineFirst_ = 0;
  bool lastLineCaret_ = false;
  // In a fortune collection: the empty header not yet put, the collection closed, and the last
  // character, held until the next shows it is no backspace (which drops it) or a line end
  // (before which a lone `%` is a `^`).
  bool fortuneToStart_ = false;
  bool fortuneClosed_ = false;
  std::string held_;
  std::uint64_t heldBehind_ = 0;
};

}  // namespace ridizudi

// The skip: lines passed many bytes at a time, on the path linePath chose, and read one by one
// where the block pass stops.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "files/linebytes.h"
#include "files/openfile.h"
#include "files/seqfile.h"
#include "text/dataform.h"
#include "text/linelength.h"
#include "text/rulebytes.h"

namespace ridizudi {

using namespace filetable;

namespace {

// Whether atEnd, between lines, would fetch more of the file or say yes; what a data file in a new
// form holds fetched is transformed to tell.
bool endsBeforeLine(SeqFile& f) {
  if (f.ended) return true;
  if (f.pos == f.limit && (!f.form || !decodeInHand(f))) return true;
  return static_cast<unsigned char>(f.bytes[f.pos]) == kEndMark;
}

// What is left of the fetched bytes from `from` starts a line that is whole, has fewer than 255
// characters once transformed and no byte with a rule: one with a fragment of the next chunk.
bool isLineCutByChunkEnd(const FormReading& r, std::string_view rest) {
  if (rest.empty() || rest.find(static_cast<char>(kLF)) != std::string_view::npos) return false;
  if (findLineRuleByte(rest.data(), rest.data() + rest.size()) != rest.data() + rest.size()) {
    return false;
  }
  return (r.form.utf8 ? lengthBound(rest) : rest.size()) < kMaxItemLength;
}

// A line the block pass left at `from`, of 255 bytes or more or at the end of the bytes fetched,
// counted where that can be told without transforming it: how many lines it reads as (pieces of
// 255 and then the rest, which may be none), and where the next one starts. None where it cannot.
struct CountedLine {
  std::uint64_t pieces = 1;
  const char* next = nullptr;
};
std::optional<CountedLine> countLeftLine(FormReading& r, const char* from, const char* to) {
  // Its UTF-8 characters may still make it shorter than the cut once they are PC ones: counted
  // by an upper bound on what it becomes, found in the same pass as its end.
  // With LF ends the first byte with a rule must be the line's LF; with CR LF ends, the CR.
  const LineMeasure measured = r.form.utf8 ? measureLineOn(linePath(), from, to) : LineMeasure{};
  const char* textEnd = r.form.utf8 ? measured.end : findLineRuleByte(from, to);
  if (textEnd == to) return std::nullopt;
  const char* lf = textEnd;
  if (r.form.lfEnds) {
    if (*textEnd != static_cast<char>(kLF)) return std::nullopt;
  } else {
    if (*textEnd != static_cast<char>(kCR) || to - textEnd < 2 ||
        textEnd[1] != static_cast<char>(kLF)) {
      return std::nullopt;
    }
    ++lf;
  }
  const std::string_view text(from, static_cast<std::size_t>(textEnd - from));
  // Under 255 bytes, a line is under 255 characters too.
  CountedLine line{1, lf + 1};
  if (text.size() >= kMaxItemLength && (!r.form.utf8 || measured.lengthBound >= kMaxItemLength)) {
    // A backspace in a fortune collection drops the character before it.
    if (r.form.fortune && text.find('\b') != std::string_view::npos) return std::nullopt;
    const std::optional<std::size_t> length =
        r.form.utf8 ? r.decoder.lengthOfPlainLine(text) : text.size();
    if (!length) return std::nullopt;
    line.pieces = *length / kMaxItemLength + 1;
  }
  return line;
}

// Passes the lines of the fetched bytes from `from`, up to `most` of them less `passed`, which it
// adds to; where it stopped.
const char* passFetchedLines(FormReading& r, const char* from, const char* to, std::uint64_t most,
                             std::uint64_t& passed) {
  const LineEnds ends = r.form.lfEnds ? LineEnds::LfAlone : LineEnds::CrLf;
  for (;;) {
    const PassedLines lines = passLines(ends, from, to, most - passed, kMaxItemLength);
    passed += lines.count;
    from = lines.next;
    if (passed == most) return from;
    const std::optional<CountedLine> line = countLeftLine(r, from, to);
    if (!line || line->pieces > most - passed) return from;
    passed += line->pieces;
    from = line->next;
  }
}

// Whether a line's text, passed in its own bytes, is read as a caret line.
bool isCaretText(const FormReading& r, std::string_view text) {
  if (text == "^" || (r.form.fortune && text == "%")) return true;
  if (!r.form.utf8 || text.find_first_of("^%") == std::string_view::npos) return false;
  // Characters that are dropped may stand around it; the page changes no ASCII code.
  const std::string decoded = decodeUtf8Text(text, CodePage::k437);
  return decoded == "^" || (r.form.fortune && decoded == "%");
}

// The lines passed at the end of [start, from) that are empty and may run on to the end of the
// file are left to the reading, which does not read them there; where the lines passed end.
const char* leaveEmptyLinesAtTheEnd(SeqFile& f, const char* start, const char* from,
                                    std::uint64_t& passed) {
  FormReading& r = *f.form;
  const char* text = from;
  while (text > start && (text[-1] == static_cast<char>(kCR) || text[-1] == static_cast<char>(kLF)))
    --text;
  // The empty lines start after the line end of the last line with text.
  const char* empty = text;
  if (text > start) {
    const void* lf = std::memchr(text, kLF, static_cast<std::size_t>(from - text));
    empty = lf == nullptr ? from : static_cast<const char*>(lf) + 1;
  }
  if (empty >= from || !emptyLinesEndFile(f, static_cast<std::size_t>(from - r.raw.get())))
    return from;
  passed -= static_cast<std::uint64_t>(std::count(empty, from, static_cast<char>(kLF)));
  return empty;
}

// Whether the last of the lines passed in [start, from), if any, is a caret line.
bool lastPassedIsCaret(const FormReading& r, const char* start, const char* from) {
  const char* end = from - 1;  // its LF
  if (end > start && end[-1] == static_cast<char>(kCR)) --end;
  const std::string_view before(start, static_cast<std::size_t>(end - start));
  const std::size_t lf = before.rfind(static_cast<char>(kLF));
  return isCaretText(r, lf == std::string_view::npos ? before : before.substr(lf + 1));
}

// The transformation starts again after the `count` bytes passed.
void restartAfterPassed(SeqFile& f, std::size_t count) {
  FormReading& r = *f.form;
  const char* start = r.raw.get() + r.rawPos;
  r.rawPos += count;
  r.decoder.passOverLines(count, count > 0 && lastPassedIsCaret(r, start, start + count));
  if (count > 0) {
    r.decoded.clear();
    r.behind.clear();
    r.behindFirst = r.decoder.rawTaken();
    f.pos = f.limit = 0;
  }
}

// Moves the line cut by the end of the bytes fetched, `rest`, to the front and fetches what
// follows it; false when the file has no more bytes.
bool fetchAfterCutLine(SeqFile& f, std::string_view rest) {
  FormReading& r = *f.form;
  std::memmove(r.raw.get(), rest.data(), rest.size());
  r.rawPos = 0;
  r.rawLimit = rest.size();
  const std::size_t got =
      fetchChunk(f, r.raw.get() + rest.size(), r.rawNext, kChunkSize - rest.size());
  r.rawNext += got;
  r.rawLimit += got;
  return got > 0;
}

// Passes over the data file's lines of the commonest shape in its own bytes, before they are
// transformed: a line of fewer than 255 bytes with no CR, NUL or 0x1A is, transformed, one line of
// no more characters (no character becomes more bytes than its own, nor a byte with a rule), so
// it is counted as it stands; a longer one is counted by a bound on what it becomes, or by what
// it becomes exactly. The transformation starts again after the last line passed.
std::uint64_t passOwnLines(SeqFile& f, std::uint64_t most) {
  FormReading& r = *f.form;
  std::uint64_t passed = 0;
  for (;;) {
    const char* start = r.raw.get() + r.rawPos;
    const char* to = r.raw.get() + r.rawLimit;
    std::uint64_t passedHere = 0;
    const char* from = passFetchedLines(r, start, to, most - passed, passedHere);
    from = leaveEmptyLinesAtTheEnd(f, start, from, passedHere);
    passed += passedHere;
    restartAfterPassed(f, static_cast<std::size_t>(from - start));
    // A line cut by the end of the bytes fetched: reading it would fetch the next chunk, so that
    // is done here, with the line's start moved to the front, and the counting goes on.
    const std::string_view rest(from, static_cast<std::size_t>(to - from));
    if (passed == most || rest.size() > kChunkSize / 2 || !isLineCutByChunkEnd(r, rest)) break;
    if (!fetchAfterCutLine(f, rest)) break;
  }
  return passed;
}

}  // namespace

SkippedLines skipLines(FileTable& files, int number, std::uint64_t most,
                       std::optional<std::string_view> stopAt) {
  SeqFile& f = inputFile(files, number);
  SkippedLines skipped;
  while (skipped.count < most) {
    if (!stopAt && !f.ended && f.form && f.pos == f.limit && f.form->decoder.atLineStart()) {
      const std::uint64_t passed = passOwnLines(f, most - skipped.count);
      skipped.count += passed;
      if (passed > 0) continue;
    }
    // Between lines, atEnd would fetch more of the file or say yes: that is the caller's to test.
    if (skipped.count > 0 && endsBeforeLine(f)) break;
    // Once ended, what lies after the end mark in the chunk is never data.
    if (!stopAt && !f.ended) {
      const char* from = f.bytes + f.pos;
      const PassedLines plain =
          passLines(LineEnds::CrLf, from, f.bytes + f.limit, most - skipped.count, kMaxItemLength);
      f.pos += static_cast<std::size_t>(plain.next - from);
      skipped.count += plain.count;
      if (plain.count > 0) continue;
    }
    if (readLineIs(f, stopAt)) {
      skipped.found = true;
      break;
    }
    ++skipped.count;
  }
  return skipped;
}

}  // namespace ridizudi

// The empty lines at the end of a data file in a new form, which are not read: nano and vim leave
// one after a final Enter, and no one means an empty muse there. A PC file keeps every line.
#include <array>
#include <cstdint>

#include "files/openfile.h"
#include "files/seqfile.h"
#include "text/rulebytes.h"

namespace ridizudi::filetable {

namespace {

bool isLineEndByte(char c) {
  return c == static_cast<char>(kCR) || c == static_cast<char>(kLF);
}

// What a run of line ends meets first, and where: text, the end, or the end of the bytes looked at.
enum class Meets { Text, End, More };
struct RunEnd {
  Meets meets;
  std::uint64_t at;
};
RunEnd endOfRun(const char* from, std::size_t count, std::uint64_t offset) {
  for (std::size_t i = 0; i < count; ++i) {
    if (isLineEndByte(from[i])) continue;
    return {from[i] == static_cast<char>(kEndMark) ? Meets::End : Meets::Text, offset + i};
  }
  return {Meets::More, offset + count};
}

}  // namespace

bool emptyLinesEndFile(SeqFile& f, std::size_t at) {
  FormReading& r = *f.form;
  const std::uint64_t fetchedFrom = r.rawNext - r.rawLimit;
  if (fetchedFrom + at < r.textFollowsUntil) return false;
  if (fetchedFrom + at >= r.emptyToTheEndFrom) return true;
  RunEnd end = endOfRun(r.raw.get() + at, r.rawLimit - at, fetchedFrom + at);
  // Past the bytes fetched, a piece at a time, leaving those fetched as they are.
  std::array<char, 4096> ahead{};
  while (end.meets == Meets::More) {
    const std::size_t got = fetchChunk(f, ahead.data(), end.at, ahead.size());
    if (got == 0) {
      end.meets = Meets::End;
    } else {
      end = endOfRun(ahead.data(), got, end.at);
    }
  }
  // Either way no later start in this run needs a look.
  if (end.meets == Meets::Text) {
    r.textFollowsUntil = end.at;
    return false;
  }
  r.emptyToTheEndFrom = fetchedFrom + at;
  return true;
}

bool readingEndsHere(SeqFile& f) {
  FormReading& r = *f.form;
  if (!r.decoder.atLineStart() || !isLineEndByte(r.raw[r.rawPos])) return false;
  if (!r.form.fortune && !r.decoder.lastLineIsCaret()) return false;
  return emptyLinesEndFile(f, r.rawPos);
}

}  // namespace ridizudi::filetable

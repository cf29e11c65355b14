// Reading a file of the table: fetching its records, or its transformation in a form of its
// writer's, and the item reader that lines and numbers are read by.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/runerror.h"
#include "console/values.h"
#include "files/linebytes.h"
#include "files/openfile.h"
#include "files/seqfile.h"
#include "text/dataform.h"
#include "text/pagechoice.h"
#include "text/rulebytes.h"

namespace ridizudi {

using namespace filetable;

namespace {

constexpr unsigned char kComma = 0x2C;
constexpr int kEnd = -1;  // what taking a byte gives once the data has ended

// Bytes that the item reader appends without a rule of their own, so a run of them goes in whole.
using ByteSet = std::array<bool, 256>;
constexpr ByteSet rulelessBytes(bool forNumber) {
  ByteSet ruleless{};
  for (auto& b : ruleless) b = true;
  for (unsigned char special : {kCR, kLF, kNul, kEndMark}) ruleless[special] = false;
  if (forNumber) ruleless[kBlank] = ruleless[kComma] = false;
  return ruleless;
}
constexpr ByteSet kRulelessInLine = rulelessBytes(false);
constexpr ByteSet kRulelessInNumber = rulelessBytes(true);

}  // namespace

namespace filetable {

std::size_t fetchChunk(SeqFile& f, char* to, std::uint64_t offset, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = f.fs.pread(f.fd, to + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      raiseStorageError();  // nothing is passed, so the next take reads the same chunk again
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Puts in hand the transformation of the file's next line among the bytes fetched, fetching
// nothing; false when that gives no bytes, once the bytes in hand are taken.
bool decodeInHand(SeqFile& f) {
  FormReading& r = *f.form;
  if (!r.behind.empty()) r.behindFirst = r.behind.back();
  r.decoded.clear();
  r.behind.clear();
  while (r.decoded.empty() && r.rawPos < r.rawLimit) {
    if (readingEndsHere(f)) {
      r.decoder.finish(r.decoded, &r.behind);
      r.finished = true;
      r.rawPos = r.rawLimit;
      break;
    }
    const char* from = r.raw.get() + r.rawPos;
    const char* end = r.raw.get() + r.rawLimit;
    const void* lf = std::memchr(from, kLF, static_cast<std::size_t>(end - from));
    const char* stop = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
    r.decoder.feed({from, static_cast<std::size_t>(stop - from)}, r.decoded, &r.behind);
    r.rawPos = static_cast<std::size_t>(stop - r.raw.get());
  }
  f.bytes = r.decoded.data();
  f.pos = 0;
  f.limit = r.decoded.size();
  return !r.decoded.empty();
}

}  // namespace filetable

namespace {

// Transforms the file's next line, or what is left of its bytes when they end, and puts the
// result in hand; false once the end mark has been given.
bool loadDecoded(SeqFile& f) {
  FormReading& r = *f.form;
  while (!decodeInHand(f)) {
    if (r.finished) return false;
    const std::size_t got = fetchChunk(f, r.raw.get(), r.rawNext);
    r.rawNext += got;
    r.rawPos = 0;
    r.rawLimit = got;
    if (got == 0) {
      r.decoder.finish(r.decoded, &r.behind);
      r.finished = true;
      f.bytes = r.decoded.data();
      f.limit = r.decoded.size();
      return true;
    }
  }
  return true;
}

// Fetches the next chunk of records; false when the file has no more bytes. A data file's first
// chunk holds its window, which decides the form it is read in.
bool loadChunk(SeqFile& f) {
  if (f.form) return loadDecoded(f);
  const std::uint64_t left = f.readLimit - std::min(f.readLimit, f.nextOffset);
  const std::size_t got = left == 0 ? 0
                                    : fetchChunk(f, f.chunk.get(), f.nextOffset,
                                                 std::min<std::uint64_t>(left, kChunkSize));
  if (std::exchange(f.formToDecide, false)) {
    static_assert(kChunkSize >= kFormWindow);
    const std::string_view window(f.chunk.get(), got);
    const DataForm form = decideDataForm(window);
    // A PC file's page is 437; UTF-8 text's is the one its letters choose.
    std::optional<CodePage>& page = *f.runPage;
    if (!page) page = form.utf8 ? choosePage(window).page : CodePage::k437;
    if (!form.isPc()) {
      f.form = std::make_unique<FormReading>(form, *page);
      f.form->raw = std::move(f.chunk);
      f.form->rawLimit = got;
      f.form->rawNext = got;
      return loadDecoded(f);
    }
  }
  if (got == 0) return false;
  std::size_t padded = (got + kRecordSize - 1) / kRecordSize * kRecordSize;
  std::memset(f.chunk.get() + got, 0, padded - got);
  f.nextOffset += padded;  // the next record starts after the padding, even if the file grows
  f.bytes = f.chunk.get();
  f.pos = 0;
  f.limit = padded;
  return true;
}

// The one step all reading goes through: a byte, or kEnd.
int takeByte(SeqFile& f) {
  if (f.ended) return kEnd;
  if (f.pos == f.limit && !loadChunk(f)) {
    f.ended = true;
    return kEnd;
  }
  auto c = static_cast<unsigned char>(f.bytes[f.pos++]);
  if (c == kEndMark) {
    f.ended = true;
    return kEnd;
  }
  return c;
}

// Only ever the byte just taken, so it is still in the chunk.
void pushBack(SeqFile& f) {
  --f.pos;
}

// Takes the byte after a CR: an LF belongs to the line end, anything else is left for later.
void takeLineFeedAfterCR(SeqFile& f) {
  int c = takeByte(f);
  if (c != kLF && c != kEnd) pushBack(f);
}

// The end of the run of bytes without a rule from `p`, at most `end`.
const char* rulelessRunEnd(const char* p, const char* end, const ByteSet& ruleless,
                           bool forNumber) {
  if (!forNumber) return findLineRuleByte(p, end);
  while (p < end && ruleless[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Where the item reader puts what it appends: the text, or for a skipped line only its length
// and whether it is still the text looked for.
struct ItemText {
  std::string& text;
  std::size_t size() const { return text.size(); }
  void append(const char* from, std::size_t count) { text.append(from, count); }
};

struct SkippedLine {
  std::optional<std::string_view> wanted;
  std::size_t length = 0;
  bool same = true;

  std::size_t size() const { return length; }
  void append(const char* from, std::size_t count) {
    if (same) {
      same = wanted && length + count <= wanted->size() &&
             std::memcmp(wanted->data() + length, from, count) == 0;
    }
    length += count;
  }
  bool isWanted() const { return wanted && same && length == wanted->size(); }
};

// Moves the bytes without a rule that follow into `item`, as many as fit, not one by one.
template <typename Item>
void appendRulelessRun(SeqFile& f, Item& item, const ByteSet& ruleless, bool forNumber) {
  const char* begin = f.bytes + f.pos;
  const char* end = begin + std::min(f.limit - f.pos, kMaxItemLength - item.size());
  const char* p = rulelessRunEnd(begin, end, ruleless, forNumber);
  item.append(begin, static_cast<std::size_t>(p - begin));
  f.pos += static_cast<std::size_t>(p - begin);
}

// The commonest line in one step: its text, shorter than the cut, and its CR LF in hand, or a
// piece of 255 characters with no byte of a rule. False takes nothing and leaves the line to the
// item reader's own steps, which read it the same.
template <typename Item>
bool takenInOneStep(SeqFile& f, Item& item) {
  if (f.ended) return false;
  const char* text = f.bytes + f.pos;
  const std::size_t inHand = f.limit - f.pos;
  const auto length = static_cast<std::size_t>(
      findLineRuleByte(text, text + std::min(inHand, kMaxItemLength)) - text);
  std::size_t taken = length;
  if (length != kMaxItemLength) {
    if (inHand - length < 2 || text[length] != static_cast<char>(kCR) ||
        text[length + 1] != static_cast<char>(kLF)) {
      return false;
    }
    taken += 2;
  }
  item.append(text, length);
  f.pos += taken;
  return true;
}

// The item reader shared by readLine, readNumber and skipLines; an item ends at its 255th
// character at once.
template <typename Item>
void readItem(SeqFile& f, bool forNumber, Item& item) {
  const ByteSet& ruleless = forNumber ? kRulelessInNumber : kRulelessInLine;
  auto appendIsFull = [&item](int c) {
    const char byte = static_cast<char>(c);
    item.append(&byte, 1);
    return item.size() == kMaxItemLength;
  };

  if (!forNumber && takenInOneStep(f, item)) return;
  int c = takeByte(f);
  if (forNumber) {
    while (c == kBlank) c = takeByte(f);
  }
  if (c == kEnd) raiseError(code::kInputPastEnd);

  for (;;) {
    if (c == kEnd) return;
    if (c == kCR) {
      takeLineFeedAfterCR(f);
      return;
    }
    if (c == kLF) {
      // An LF on its own stays in the text; so does a CR right after LFs, except in a number.
      while (c == kLF) {
        if (appendIsFull(c)) return;
        c = takeByte(f);
      }
      if (c == kCR) {
        if (!forNumber && appendIsFull(c)) return;
        c = takeByte(f);
      }
      continue;
    }
    if (c == kNul) {
      c = takeByte(f);
      continue;
    }
    if (forNumber && c == kComma) return;
    if (forNumber && c == kBlank) {
      do c = takeByte(f);
      while (c == kBlank);
      if (c == kCR) {
        takeLineFeedAfterCR(f);
      } else if (c != kComma && c != kEnd) {
        pushBack(f);
      }
      return;
    }
    // The byte and the run after it in one append.
    pushBack(f);
    appendRulelessRun(f, item, ruleless, forNumber);
    if (item.size() == kMaxItemLength) return;
    c = takeByte(f);
  }
}

}  // namespace

namespace filetable {

bool readLineIs(SeqFile& f, std::optional<std::string_view> wanted) {
  SkippedLine line{wanted};
  readItem(f, false, line);
  return line.isWanted();
}

}  // namespace filetable

void readAtMost(FileTable& files, int number, std::uint64_t most) {
  SeqFile& f = inputFile(files, number);
  f.readLimit = most / kRecordSize * kRecordSize;
}

CodePage runCodePage(const FileTable& files) {
  return files.codePage.value_or(CodePage::k437);
}

DataForm dataFormOf(FileTable& files, int number) {
  atEnd(files, number);  // fetches the window if no read has yet
  const SeqFile& f = inputFile(files, number);
  return f.form ? f.form->form : DataForm{};
}

bool atEnd(FileTable& files, int number) {
  SeqFile* f = findFile(files, number);
  if (f == nullptr) raiseError(code::kBadFileNumber);
  if (f->mode != FileMode::Input) raiseError(code::kBadFileMode);
  if (f->ended) return true;
  if (f->pos == f->limit && !loadChunk(*f)) {
    f->ended = true;
    return true;
  }
  // Only the end mark counts; a NUL of the padding is data still to come.
  return static_cast<unsigned char>(f->bytes[f->pos]) == kEndMark;
}

std::uint64_t bytesTaken(FileTable& files, int number) {
  const SeqFile& f = inputFile(files, number);
  if (f.form) return f.pos > 0 ? f.form->behind[f.pos - 1] : f.form->behindFirst;
  return f.nextOffset - f.limit + f.pos;  // the chunk in hand starts at nextOffset - limit
}

std::uint64_t hearCharacters(FileTable& files, int number,
                             std::function<void(const DecodedCluster&)> hear) {
  SeqFile& f = inputFile(files, number);
  if (!f.form) return 0;
  f.form->decoder.tellTo(std::move(hear));
  return f.form->decoder.rawTaken();
}

std::string readLine(FileTable& files, int number) {
  std::string text;
  readLine(files, number, text);
  return text;
}

void readLine(FileTable& files, int number, std::string& text) {
  text.clear();
  ItemText line{text};
  readItem(inputFile(files, number), false, line);
}

Single readNumber(FileTable& files, int number) {
  std::string text;
  ItemText item{text};
  readItem(inputFile(files, number), true, item);
  return parseNumber(text);
}

}  // namespace ridizudi

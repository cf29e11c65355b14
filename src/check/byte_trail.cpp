#include "check/byte_trail.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "files/linebytes.h"
#include "files/seqfile.h"
#include "text/rulebytes.h"

namespace ridizudi::check {

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// More than the bytes of any 255 characters (each of 31 code points at most); only byte-order
// marks, which the reader drops, make a line longer, and what lies past is not kept.
constexpr std::size_t kMostKept = std::size_t{64} * 1024;

// How many of `raw`'s bytes come before a UTF-8 sequence cut off at its end by the cap.
std::size_t withoutCutSequence(std::string_view raw) {
  for (std::size_t back = 1; back <= 4 && back <= raw.size(); ++back) {
    const auto byte = static_cast<unsigned char>(raw[raw.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? raw.size() - back : raw.size();
  }
  return raw.size();
}

}  // namespace

ByteTrail::ByteTrail(int fd, std::uint64_t size, bool transformed)
    : fd_(fd), transformed_(transformed), size_(size), buffer_(kBufferSize) {}

bool ByteTrail::refill() {
  ssize_t got = 0;
  do {
    got = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(readTo_));
  } while (got < 0 && errno == EINTR);
  bufferEnd_ = got > 0 ? static_cast<std::size_t>(got) : 0;
  bufferPos_ = 0;
  readTo_ += bufferEnd_;
  return bufferEnd_ > 0;
}

int ByteTrail::take() {
  if (bufferPos_ == bufferEnd_ && !refill()) return -1;
  return static_cast<unsigned char>(buffer_[bufferPos_++]);
}

LineBytes ByteTrail::next(std::uint64_t end, const std::string& text) {
  LineBytes line;
  line.start = offset_;
  line.padding = offset_ >= size_;
  std::uint64_t marks = 0;
  const std::uint64_t stop = std::min(end, size_);
  if (!transformed_ && passLineEnd(stop, text.size())) {
    line.taken = stop - line.start;
    line.ending = pcEnding(line.taken - text.size(), text.size());
    offset_ = std::max(offset_, end);
    return line;
  }
  while (offset_ < stop) {
    if (bufferPos_ == bufferEnd_ && !refill()) break;
    const std::size_t count = std::min<std::uint64_t>(bufferEnd_ - bufferPos_, stop - offset_);
    const char* const from = buffer_.data() + bufferPos_;
    const char* const to = from + count;
    if (transformed_) {
      if (offset_ == line.start) line.first = static_cast<unsigned char>(*from);
      passWriterBytes(from, to, line);
      before_ = count >= 2 ? static_cast<unsigned char>(to[-2]) : last_;
      last_ = static_cast<unsigned char>(to[-1]);
    } else {
      for (const char* p = findLineRuleByte(from, to); p != to; p = findLineRuleByte(p + 1, to)) {
        if (*p == kNul) {
          ++line.nuls;
        } else if (*p == kEndMark) {
          if (!mark_) mark_ = offset_ + static_cast<std::uint64_t>(p - from);
          ++marks;
        }
      }
    }
    bufferPos_ += count;
    offset_ += count;
  }
  const std::uint64_t taken = offset_ - line.start;
  line.taken = taken;
  offset_ = std::max(offset_, end);
  if (transformed_) {
    if (taken > 0) line.ending = endingOf(text.size());
    line.keptWhole = taken < kMostKept || keptBytes(line).size() == taken;
    return line;
  }
  line.ending = pcEnding(taken - line.nuls - marks - text.size(), text.size());
  return line;
}

// In a form of its writer's a line's end is told by its last bytes, so only its NULs and the
// first 0x1A are looked for, each kind by memchr, the bytes of text and line ends passed at once.
void ByteTrail::passWriterBytes(const char* from, const char* to, LineBytes& line) {
  const auto find = [&](const char* at, unsigned char byte) {
    return static_cast<const char*>(std::memchr(at, byte, static_cast<std::size_t>(to - at)));
  };
  for (const char* p = find(from, kNul); p != nullptr; p = find(p + 1, kNul)) ++line.nuls;
  if (mark_) return;
  if (const char* mark = find(from, kEndMark)) {
    mark_ = offset_ + static_cast<std::uint64_t>(mark - from);
  }
}

// The reader keeps every byte but NUL and 0x1A in the text, except those of the line end: CR,
// or CR and LF.
LineEnd ByteTrail::pcEnding(std::uint64_t endBytes, std::size_t textSize) {
  if (endBytes == 2) return LineEnd::CrLf;
  if (endBytes == 1) return LineEnd::LoneCr;
  return textSize == kMaxItemLength ? LineEnd::Cut : LineEnd::EndOfData;
}

// A PC line in hand whose bytes beyond its text are only its line end holds no NUL and no 0x1A,
// so its bytes need no search: the reader keeps every byte but NUL, 0x1A and the CR (and an LF
// after it) that ends the line, and keeps no CR in the text.
bool ByteTrail::passLineEnd(std::uint64_t stop, std::size_t textSize) {
  if (stop <= offset_) return false;
  const std::uint64_t taken = stop - offset_;
  if (taken > bufferEnd_ - bufferPos_ || taken < textSize || taken > textSize + 2) return false;
  const char* const to = buffer_.data() + bufferPos_ + taken;
  const std::uint64_t extra = taken - textSize;
  if ((extra >= 1 && to[-static_cast<std::ptrdiff_t>(extra)] != static_cast<char>(kCR)) ||
      (extra == 2 && to[-1] != static_cast<char>(kLF))) {
    return false;
  }
  bufferPos_ += taken;
  offset_ = stop;
  return true;
}

std::string ByteTrail::keptBytes(const LineBytes& line) const {
  std::string kept(std::min<std::uint64_t>(line.taken, kMostKept), '\0');
  std::size_t got = 0;
  while (got < kept.size()) {
    const ssize_t n =
        ::pread(fd_, kept.data() + got, kept.size() - got, static_cast<off_t>(line.start + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  kept.resize(line.taken >= kMostKept ? withoutCutSequence({kept.data(), got}) : got);
  return kept;
}

// In a file read in a form of its writer's the reader took the line's bytes up to its line end,
// or 255 characters of it, or up to the end.
LineEnd ByteTrail::endingOf(std::size_t textSize) const {
  if (last_ == kLF) return before_ == kCR ? LineEnd::CrLf : LineEnd::Lf;
  if (last_ == kCR) return LineEnd::LoneCr;
  return textSize == kMaxItemLength ? LineEnd::Cut : LineEnd::EndOfData;
}

// Line ends alone after the mark lose nothing: an editor or `sed -i 's/\r*$/\r/'` puts a CR or
// an LF after a final 0x1A.
std::uint64_t ByteTrail::bytesAfterMark() {
  std::uint64_t count = 0;
  bool text = false;
  for (int c = take(); c >= 0; c = take(), ++offset_) {
    if (mark_) {
      if (c != kNul && c != kEndMark) ++count;
      if (!isLineRuleByte(static_cast<unsigned char>(c))) text = true;
    } else if (c == kEndMark) {
      mark_ = offset_;  // after the last line: the end test met it without taking it
    }
  }
  return text ? count : 0;
}

}  // namespace ridizudi::check

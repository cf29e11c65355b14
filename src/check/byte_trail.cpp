#include "check/byte_trail.h"

namespace ridizudi::check {

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
constexpr std::size_t kBytesKept = 300;  // a little more than the longest line the reader gives
constexpr char kEndMark = 0x1A;

}  // namespace

ByteTrail::ByteTrail(const std::string& path) : in_(path, std::ios::binary), buffer_(kBufferSize) {
  if (!in_) return;
  in_.seekg(0, std::ios::end);
  const auto end = in_.tellg();
  size_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
  in_.seekg(0, std::ios::beg);
}

int ByteTrail::take() {
  if (bufferPos_ == bufferEnd_) {
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bufferEnd_ = static_cast<std::size_t>(in_.gcount());
    bufferPos_ = 0;
    if (bufferEnd_ == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[bufferPos_++]);
}

LineBytes ByteTrail::next(std::uint64_t end, const std::string& text) {
  LineBytes line;
  line.start = offset_;
  line.padding = offset_ >= size_;
  std::uint64_t kept = 0;  // bytes that are neither NUL nor the mark
  for (; offset_ < end && offset_ < size_; ++offset_) {
    const int c = take();
    if (c < 0) break;
    if (c == 0) {
      ++line.nuls;
    } else if (c == kEndMark) {
      if (!mark_) mark_ = offset_;
    } else {
      ++kept;
      if (line.bytes.size() < kBytesKept) line.bytes.push_back(static_cast<char>(c));
    }
  }
  offset_ = end;
  // The reader keeps every such byte in the text but those of the line end: CR, or CR and LF.
  const std::uint64_t endBytes = kept - text.size();
  if (endBytes == 2) {
    line.ending = LineEnd::CrLf;
  } else if (endBytes == 1) {
    line.ending = LineEnd::LoneCr;
  } else if (text.size() == 255) {
    line.ending = LineEnd::Cut;
  }
  if (line.bytes.size() >= endBytes) line.bytes.resize(line.bytes.size() - endBytes);
  return line;
}

std::uint64_t ByteTrail::bytesAfterMark() {
  std::uint64_t count = 0;
  for (int c = take(); c >= 0; c = take(), ++offset_) {
    if (mark_) {
      if (c != 0 && c != kEndMark) ++count;
    } else if (c == kEndMark) {
      mark_ = offset_;  // after the last line: the end test met it without taking it
    }
  }
  return count;
}

}  // namespace ridizudi::check

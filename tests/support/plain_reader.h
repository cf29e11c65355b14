// The file as the record view shows it, read one byte at a time, step by step as the readers are
// described: the reference beside the file layer, which reads whole runs of bytes at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ridizudi::testing {

struct PlainReader {
  static constexpr std::size_t kRecordSize = 128;
  static constexpr std::size_t kMaxLineLength = 255;
  static constexpr int kEnd = -1;
  static constexpr char kEndMark = '\x1a';
  static constexpr char kCR = '\r';
  static constexpr char kLF = '\n';
  static constexpr char kNul = '\0';

  std::string bytes;  // up to the first end mark, NUL-padded to whole records
  std::size_t next = 0;
  bool ended = false;

  explicit PlainReader(std::string_view data) : bytes(data) {
    bytes.resize((bytes.size() + kRecordSize - 1) / kRecordSize * kRecordSize, kNul);
    bytes = bytes.substr(0, bytes.find(kEndMark));
  }
  int take() {
    if (ended || next == bytes.size()) {
      ended = true;
      return kEnd;
    }
    return static_cast<unsigned char>(bytes[next++]);
  }
  void pushBack() { --next; }
  bool atEnd() const { return ended || next == bytes.size(); }
  void takeLineFeedAfterCR() {
    int c = take();
    if (c != kLF && c != kEnd) pushBack();
  }

  // The text of one item, or nothing for code 62.
  std::optional<std::string> readItem(bool forNumber) {
    std::string text;
    auto appendIsFull = [&text](int c) {
      text += static_cast<char>(c);
      return text.size() == kMaxLineLength;
    };
    int c = take();
    while (forNumber && c == ' ') c = take();
    if (c == kEnd) return std::nullopt;
    for (;;) {
      if (c == kEnd) return text;
      if (c == kCR) {
        takeLineFeedAfterCR();
        return text;
      }
      if (c == kLF) {
        if (appendIsFull(c)) return text;
        c = take();
        while (c == kLF) {
          if (appendIsFull(c)) return text;
          c = take();
        }
        if (c == kCR) {
          if (!forNumber && appendIsFull(c)) return text;
          c = take();
        }
      } else if (c == kNul) {
        c = take();
      } else if (forNumber && c == ',') {
        return text;
      } else if (forNumber && c == ' ') {
        do c = take();
        while (c == ' ');
        if (c == kCR) {
          takeLineFeedAfterCR();
        } else if (c != ',' && c != kEnd) {
          pushBack();
        }
        return text;
      } else {
        if (appendIsFull(c)) return text;
        c = take();
      }
    }
  }

  // Every line the file gives, in order, up to the point where atEnd says yes.
  std::vector<std::string> allLines() {
    std::vector<std::string> lines;
    while (!atEnd()) lines.push_back(*readItem(false));
    return lines;
  }
};

}  // namespace ridizudi::testing

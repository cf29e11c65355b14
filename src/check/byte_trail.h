// The data file's own bytes, read alongside the program's line reader: for each line it gives,
// how it ended in the file and which bytes the reader dropped from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ridizudi::check {

// How a line ended in the file.
enum class LineEnd {
  CrLf,       // CR LF, as the program writes it
  LoneCr,     // a CR with no LF after it
  Lf,         // an LF alone, in a file read with LF ends
  Cut,        // at its 255th character: the rest of the physical line is the next line
  EndOfData,  // the data ended, or its 0x1A was taken
};

struct LineBytes {
  std::uint64_t start = 0;  // where its bytes begin in the record view
  LineEnd ending = LineEnd::EndOfData;
  std::uint64_t nuls = 0;   // NUL bytes of the file itself that the reader dropped
  bool padding = false;     // made only of the NUL padding after the file's last byte
  std::uint64_t taken = 0;  // how many of the file's own bytes it holds
  // In a file read in a form of its writer's: all of them are kept, none left past the cap.
  bool keptWhole = false;
  int first = -1;  // in such a file, its first byte; -1 for none, and in a PC file
};

class ByteTrail {
 public:
  // Reads the open file `fd` from its start; it stays the caller's to close. `transformed`: the
  // reader reads the file in a form of its writer's, so a line's text is no count of its bytes;
  // its end is told by its last bytes, and they can be read again by the caller.
  ByteTrail(int fd, std::uint64_t size, bool transformed = false);
  std::uint64_t size() const { return size_; }
  // The line whose text is `text` and whose bytes run from the end of the last one to `end`.
  LineBytes next(std::uint64_t end, const std::string& text);
  // The line's own bytes in the file, up to a cap, read again when asked for: most lines are
  // told by what the reader heard, and need none.
  std::string keptBytes(const LineBytes& line) const;
  // Once every line has been read: how many bytes other than NUL and 0x1A follow the first 0x1A,
  // which the program never reads; none when they are only CRs and LFs.
  std::uint64_t bytesAfterMark();
  // Where the first 0x1A lies, once bytesAfterMark has looked at the rest.
  std::optional<std::uint64_t> markAt() const { return mark_; }

 private:
  int fd_;
  bool transformed_;
  unsigned char last_ = 0;    // the last byte looked at
  unsigned char before_ = 0;  // the one before it
  std::uint64_t size_ = 0;
  std::uint64_t offset_ = 0;  // the next byte of the file to look at
  std::optional<std::uint64_t> mark_;
  std::uint64_t readTo_ = 0;  // where the next read of the file starts
  std::vector<char> buffer_;
  std::size_t bufferPos_ = 0;
  std::size_t bufferEnd_ = 0;

  bool refill();  // false after the file's last byte
  LineEnd endingOf(std::size_t textSize) const;
  static LineEnd pcEnding(std::uint64_t endBytes, std::size_t textSize);
  // Passes a PC line of the buffer that holds no byte with a rule but its line end.
  bool passLineEnd(std::uint64_t stop, std::size_t textSize);
  // Counts the NULs of [from, to), bytes of the buffer from offset_ on, and finds a first 0x1A.
  void passWriterBytes(const char* from, const char* to, LineBytes& line);
  int take();  // the next byte of the file, or -1 after its last
};

}  // namespace ridizudi::check

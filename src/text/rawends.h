// Beside each byte a transformation gives, how many of the file's bytes lie behind it. Most bytes
// given stand for the next byte of the file, so the counts are kept as runs: a run is its first
// count and how much each one after it adds (one, or none for the bytes of one character's plain
// form), and a line of ASCII costs one run, not a count a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ridizudi {

class RawEnds {
 public:
  void clear() {
    runs_.clear();
    size_ = 0;
  }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  // The count beside byte `k` (below size()): a search among the runs.
  std::uint64_t operator[](std::size_t k) const;
  std::uint64_t back() const { return (*this)[size_ - 1]; }
  void push_back(std::uint64_t behind);
  // `count` bytes with `first`, first + 1, ... behind them.
  void pushRun(std::uint64_t first, std::size_t count);

 private:
  struct Run {
    std::size_t from = 0;  // the first byte it is beside
    std::uint64_t first = 0;
    std::uint64_t step = 0;  // 0 or 1
  };
  std::vector<Run> runs_;
  std::size_t size_ = 0;
};

}  // namespace ridizudi

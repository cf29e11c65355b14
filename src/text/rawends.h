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
  // A count that goes on from the last run by its step joins it; a run of one takes the step of
  // the count after it. (Here, for the decoder pushes a few each character.)
  void push_back(std::uint64_t behind) {
    if (!runs_.empty()) {
      Run& run = runs_.back();
      const std::size_t length = size_ - run.from;
      const std::uint64_t last = run.first + run.step * (length - 1);
      if (length == 1 && behind - last <= 1) run.step = behind - last;
      if (behind == last + run.step) {
        ++size_;
        return;
      }
    }
    runs_.push_back({size_, behind, 0});
    ++size_;
  }
  // `count` bytes with `first`, first + 1, ... behind them.
  void pushRun(std::uint64_t first, std::size_t count) {
    if (count == 0) return;
    push_back(first);
    if (count == 1) return;
    Run& run = runs_.back();
    if (size_ - run.from == 1) run.step = 1;
    if (run.step != 1) runs_.push_back({size_, first + 1, 1});
    size_ += count - 1;
  }
  // `count` bytes with `behind` behind each, as the codes of one character have.
  void pushSame(std::uint64_t behind, std::size_t count) {
    if (count == 0) return;
    push_back(behind);
    if (count == 1) return;
    if (runs_.back().step != 0) runs_.push_back({size_, behind, 0});
    size_ += count - 1;
  }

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

#include "text/rawends.h"

#include <algorithm>

namespace ridizudi {

std::uint64_t RawEnds::operator[](std::size_t k) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), k,
                                      [](std::size_t at, const Run& run) { return at < run.from; });
  const Run& run = after[-1];
  return run.first + run.step * (k - run.from);
}

// A count that goes on from the last run by its step joins it; a run of one takes the step of
// the count after it.
void RawEnds::push_back(std::uint64_t behind) {
  if (!runs_.empty()) {
    Run& run = runs_.back();
    const std::size_t length = size_ - run.from;
    const std::uint64_t last = run.first + run.step * (length - 1);
    if (length == 1 && (behind == last || behind == last + 1)) {
      run.step = behind - last;
      ++size_;
      return;
    }
    if (length > 1 && behind == last + run.step) {
      ++size_;
      return;
    }
  }
  runs_.push_back({size_, behind, 0});
  ++size_;
}

void RawEnds::pushRun(std::uint64_t first, std::size_t count) {
  if (count == 0) return;
  push_back(first);
  if (count == 1) return;
  Run& run = runs_.back();
  if (size_ - run.from == 1) run.step = 1;
  if (run.step != 1) runs_.push_back({size_, first + 1, 1});
  size_ += count - 1;
}

}  // namespace ridizudi

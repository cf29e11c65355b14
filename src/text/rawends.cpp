#include "text/rawends.h"

#include <algorithm>

namespace ridizudi {

std::uint64_t RawEnds::operator[](std::size_t k) const {
  // Most often asked for: the last byte, after a line that ends what was decoded.
  const Run& last = runs_.back();
  if (k >= last.from) return last.first + last.step * (k - last.from);
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), k,
                                      [](std::size_t at, const Run& run) { return at < run.from; });
  const Run& run = after[-1];
  return run.first + run.step * (k - run.from);
}

}  // namespace ridizudi

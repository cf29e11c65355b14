#include "text/rawends.h"

#include <algorithm>

namespace ridizudi {

std::uint64_t RawEnds::operator[](std::size_t k) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), k,
                                      [](std::size_t at, const Run& run) { return at < run.from; });
  const Run& run = after[-1];
  return run.first + run.step * (k - run.from);
}

}  // namespace ridizudi

// What the checker keeps of the characters of a UTF-8 file between the reader's decoding and
// the lines they are told on: the characters heard, and those a line has told of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/dataform.h"

namespace ridizudi::check {

// The characters the reader's own decoding met that did not stay as they are, with their bytes
// kept in one buffer until their line is read: the reader may decode past the line read last.
class HeardCharacters {
 public:
  void hear(const DecodedCluster& cluster);
  // Hands each character kept that ends at `end` or before to `take`, in order, then drops it.
  // The views `take` gets last until the next call.
  template <typename Take>
  void passUpTo(std::uint64_t end, Take&& take) {
    for (; next_ < heard_.size() && heard_[next_].end <= end; ++next_) take(cluster(heard_[next_]));
    dropPassed();
  }

 private:
  struct Heard {
    std::uint64_t at;  // where its text starts, counted as bytesFrom_ is
    std::uint32_t textSize;
    std::uint32_t codesSize;  // its codes follow its text
    GlyphFate fate;
    bool wellFormed;
    bool continued;
    std::uint64_t end;
  };
  std::vector<Heard> heard_;  // from next_ on: those passed are dropped in batches
  std::size_t next_ = 0;
  std::string bytes_;
  std::uint64_t bytesFrom_ = 0;  // the offset among those of heard_ that bytes_ starts at

  DecodedCluster cluster(const Heard& heard) const;
  void dropPassed();
};

// The characters one line has told of, each to be told once a line. Most lines tell of a few
// short ones, kept as words and searched one by one; the rest are searched in a set.
class ToldCharacters {
 public:
  void clear();
  // True when `text` was told of already; else it is now.
  bool told(std::string_view text);

 private:
  static constexpr std::size_t kFew = 16;
  std::vector<std::uint64_t> short_;  // up to kFew of up to 7 bytes, each with its length
  std::vector<std::string> long_;     // the first of those that are longer, kept with their room
  std::size_t longCount_ = 0;
  std::unordered_set<std::string> many_;
};

}  // namespace ridizudi::check

// The table of character names that make_character_names writes from Unicode's data. Each array
// opens with one unused entry, so that none is empty where the data was missing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ridizudi::check::names {

constexpr std::size_t kNamesABlock = 16;  // names stored afresh, not against the one before

struct NamedRange {
  char32_t first;
  char32_t last;
  const char* prefix;  // the name is this and the code point in hex
};

extern const std::size_t kCount;
extern const char32_t kPoints[];  // kCount code points in order, from index 1
// Where each block of kNamesABlock names starts in kText, from index 1. Each name there is one
// byte of how many bytes it shares with the name before it in its block, the rest, and an LF.
extern const std::uint32_t kBlockStarts[];
extern const char kText[];
extern const std::size_t kRangeCount;
extern const NamedRange kRanges[];  // from index 1

}  // namespace ridizudi::check::names

#include "check/heard_characters.h"

#include <algorithm>
#include <optional>

namespace ridizudi::check {

namespace {

constexpr std::size_t kDroppedTogether = 1024;
constexpr std::size_t kLongestPacked = sizeof(std::uint64_t) - 1;

// Text of up to seven bytes as one word: its bytes, and its length in the top byte. Put in byte
// by byte: a copy of a few bytes would go through memory.
std::optional<std::uint64_t> packed(std::string_view text) {
  if (text.size() > kLongestPacked) return std::nullopt;
  std::uint64_t word = static_cast<std::uint64_t>(text.size()) << (kLongestPacked * 8);
  for (std::size_t k = 0; k < text.size(); ++k) {
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[k])) << (k * 8);
  }
  return word;
}

}  // namespace

void HeardCharacters::hear(const DecodedCluster& cluster) {
  if (cluster.wellFormed && !cluster.continued && cluster.fate == GlyphFate::Exact) return;
  heard_.push_back({bytesFrom_ + bytes_.size(), static_cast<std::uint32_t>(cluster.text.size()),
                    static_cast<std::uint32_t>(cluster.codes.size()), cluster.fate,
                    cluster.wellFormed, cluster.continued, cluster.end});
  bytes_.append(cluster.text).append(cluster.codes);
}

DecodedCluster HeardCharacters::cluster(const Heard& heard) const {
  const std::string_view bytes(bytes_);
  const std::size_t at = heard.at - bytesFrom_;
  return {bytes.substr(at, heard.textSize),
          bytes.substr(at + heard.textSize, heard.codesSize),
          heard.fate,
          heard.wellFormed,
          heard.continued,
          heard.end};
}

// At once when none is left, else in a batch: each is moved a bounded number of times.
void HeardCharacters::dropPassed() {
  if (next_ == heard_.size()) {
    heard_.clear();
    bytes_.clear();
    next_ = 0;
  } else if (next_ >= kDroppedTogether) {
    const std::uint64_t kept = heard_[next_].at;
    bytes_.erase(0, kept - bytesFrom_);
    bytesFrom_ = kept;
    heard_.erase(heard_.begin(), heard_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }
}

void ToldCharacters::clear() {
  short_.clear();
  longCount_ = 0;
  if (!many_.empty()) many_.clear();
}

bool ToldCharacters::told(std::string_view text) {
  if (const std::optional<std::uint64_t> word = packed(text)) {
    if (std::find(short_.begin(), short_.end(), *word) != short_.end()) return true;
    if (short_.size() < kFew) {
      short_.push_back(*word);
      return false;
    }
  } else {
    const auto few = long_.begin() + static_cast<std::ptrdiff_t>(longCount_);
    if (std::find(long_.begin(), few, text) != few) return true;
    if (longCount_ < kFew) {
      if (longCount_ == long_.size()) long_.emplace_back();
      long_[longCount_++].assign(text);
      return false;
    }
  }
  return !many_.emplace(text).second;
}

}  // namespace ridizudi::check

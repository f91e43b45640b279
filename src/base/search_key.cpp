#include "base/search_key.hpp"

#include <algorithm>
#include <bit>

namespace verdant {
namespace {

char FoldByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  const bool lower_letter = static_cast<unsigned char>(code - 'a') < 26;
  return static_cast<char>(code - (lower_letter ? 32 : 0));
}

// A search reads every record of the file: testing eight or sixteen start
// positions per step keeps the matching small beside the reading, and with
// a short key most of a long field is passed over in a few steps.
constexpr std::size_t kWordStarts = 8;
constexpr std::size_t kBlockStarts = 16;

}  // namespace

std::string FoldAsciiUpper(std::string_view text) {
  std::string folded(text.size(), '\0');
  std::transform(text.begin(), text.end(), folded.begin(), FoldByte);
  return folded;
}

SearchKey::SearchKey(std::string_view search_text) : key_(FoldAsciiUpper(search_text)) {
  if (key_.empty()) return;
  first_ = FoldedByte(key_.front());
  last_ = FoldedByte(key_.back());
}

bool SearchKey::MatchesAt(const char* start) const {
  for (std::size_t at = 0; at < key_.size(); ++at) {
    if (FoldByte(start[at]) != key_[at]) return false;
  }
  return true;
}

// Tests the first starts positions of bytes, at least kStarts of them, kStarts
// per step; the last step may overlap the one before it. A step marks the
// starts whose first and last bytes are the key's, and compares the whole key
// at each mark.
template <std::size_t kStarts, SearchKey::MatchBits kMatchBits>
bool SearchKey::FoundInSteps(const char* bytes, std::size_t starts) const {
  const std::size_t last_offset = key_.size() - 1;
  const char* const final_start = bytes + starts - kStarts;
  for (const char* start = bytes;; start += kStarts) {
    if (start > final_start) start = final_start;
    std::uint32_t marks = kMatchBits(start, first_) & kMatchBits(start + last_offset, last_);
    for (; marks != 0; marks &= marks - 1) {
      if (MatchesAt(start + std::countr_zero(marks))) return true;
    }
    if (start == final_start) return false;
  }
}

bool SearchKey::FoundIn(std::string_view field) const {
  if (key_.empty()) return true;
  if (field.size() < key_.size()) return false;
  const char* const bytes = field.data();
  const std::size_t starts = field.size() - key_.size() + 1;
  if (starts >= kBlockStarts) return FoundInSteps<kBlockStarts, FoldedMatchBits16>(bytes, starts);
  if (starts >= kWordStarts) return FoundInSteps<kWordStarts, FoldedMatchBits8>(bytes, starts);
  for (std::size_t start = 0; start < starts; ++start) {
    if (MatchesAt(bytes + start)) return true;
  }
  return false;
}

}  // namespace verdant

// Matching a typed text against record fields with the letters a to z folded
// to capitals; every other byte, those from 128 up included, compares exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_kernels.hpp"

namespace verdant {

std::string FoldAsciiUpper(std::string_view text);

// A search text, folded once, tested against any number of fields. Fields are
// folded as they are compared, never copied, so a read loop over a large file
// allocates nothing per record.
class SearchKey {
 public:
  explicit SearchKey(std::string_view search_text);

  const std::string& Text() const { return key_; }
  // Whether the field, folded, holds the key as a run of consecutive bytes.
  bool FoundIn(std::string_view field) const;

 private:
  // The kernel that tells which of kStarts bytes match a byte sought.
  using MatchBits = std::uint32_t (*)(const char* bytes, FoldedByte sought);

  bool MatchesAt(const char* start) const;
  template <std::size_t kStarts, MatchBits kMatchBits>
  bool FoundInSteps(const char* bytes, std::size_t starts) const;

  std::string key_;
  FoldedByte first_;  // the key's first byte
  FoldedByte last_;   // and its last byte
};

}  // namespace verdant

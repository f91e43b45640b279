// Matching a typed text against record fields with the letters a to z folded
// to capitals; every other byte, those from 128 up included, compares exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  // Finds the bytes equal to one key byte, eight at a time.
  struct WordProbe {
    WordProbe() = default;
    explicit WordProbe(char key_byte);
    // The high bit of each of the eight bytes from bytes on that may match.
    std::uint64_t Marks(const char* bytes) const;
    std::uint64_t case_bits = 0;
    std::uint64_t wanted = 0;
  };

  bool MatchesAt(const char* start) const;
  bool FoundInWord(const char* start) const;
  bool FoundInBlocks(const char* bytes, std::size_t starts) const;

  std::string key_;
  WordProbe first_;  // the key's first byte
  WordProbe last_;   // and its last byte
};

}  // namespace verdant

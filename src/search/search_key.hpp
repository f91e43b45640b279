// Matching a typed text against record fields with the letters a to z folded
// to capitals; every other byte, those from 128 up included, compares exactly.
#pragma once

#include <string>
#include <string_view>

namespace verdant {

std::string FoldAsciiUpper(std::string_view text);

// A search text, folded once, tested against any number of fields. Testing
// reuses one buffer, so a read loop over a large file allocates nothing per
// record once the buffer has grown to the longest field.
class SearchKey {
 public:
  explicit SearchKey(std::string_view search_text);

  const std::string& Text() const { return key_; }
  // Whether the field, folded, holds the key as a run of consecutive bytes.
  bool FoundIn(std::string_view field);

 private:
  std::string key_;
  std::string folded_field_;
};

}  // namespace verdant

#include "search/search_key.hpp"

#include <algorithm>

namespace verdant {
namespace {

// Branch-free, so the folding loop vectorises.
char FoldByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  const bool lower_letter = static_cast<unsigned char>(code - 'a') < 26;
  return static_cast<char>(code - (lower_letter ? 32 : 0));
}

}  // namespace

std::string FoldAsciiUpper(std::string_view text) {
  std::string folded(text.size(), '\0');
  std::transform(text.begin(), text.end(), folded.begin(), FoldByte);
  return folded;
}

SearchKey::SearchKey(std::string_view search_text) : key_(FoldAsciiUpper(search_text)) {}

bool SearchKey::FoundIn(std::string_view field) {
  if (field.size() < key_.size()) return false;
  folded_field_.resize(field.size());
  std::transform(field.begin(), field.end(), folded_field_.begin(), FoldByte);
  return std::string_view(folded_field_).find(key_) != std::string_view::npos;
}

}  // namespace verdant

// Words of the command line and what they stand for.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace verdant {

template <typename Value>
struct Named {
  std::string_view name;
  Value value;
};

// What the word names in the table, compared exactly; none for another word.
template <typename Value>
std::optional<Value> ValueNamed(std::span<const Named<Value>> table, std::string_view word) {
  for (const Named<Value>& entry : table) {
    if (entry.name == word) return entry.value;
  }
  return std::nullopt;
}

}  // namespace verdant

// How whole numbers become text on the screen: the integer item of PutText
// and the digit patterns of PutFormatted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verdant {

// The sign position (a blank, or "-" for a negative value), the digits and
// one blank: 5 is " 5 ", -12 is "-12 ".
std::string IntegerItemText(long long value);

// A digit pattern: every "#" is one digit position; a "," is one more
// position and asks for a comma between groups of three digits.
struct DigitPattern {
  int width = 0;
  bool group_commas = false;
};

// Empty for a pattern with no "#" or with any character besides "#" and ",".
std::optional<DigitPattern> ParseDigitPattern(std::string_view pattern);

// The number right-aligned in the pattern's width, or, when it needs more
// columns, "%" followed by the whole number.
std::string FormatThroughPattern(const DigitPattern& pattern, long long number);

}  // namespace verdant

// The number notation of an integer answer, shared by PromptInput and the
// data file reader: an optional sign, digits, an optional decimal point with
// digits and an optional exponent written with E or D.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace verdant {

struct ParsedNumber {
  double value = 0;     // 0 when no number was found
  std::size_t end = 0;  // where the text after the number begins
};

// Reads one number from the start of text as far as it goes. Blanks, tabs and
// LF bytes before it and between its characters are skipped, so "1 8" reads
// as 18. A text without a number reads as 0; a lone sign or point is taken as
// part of that empty number.
ParsedNumber ParseNumber(std::string_view text);

// Rounds to the nearest whole number, halfway values to the even neighbour;
// empty when the result lies outside -32768 to 32767.
std::optional<std::int16_t> RoundToInteger(double value);

// True for the bytes skipped between the characters of a number.
constexpr bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace verdant

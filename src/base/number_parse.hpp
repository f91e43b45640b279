// The number notation of an integer answer, shared by PromptInputInteger and
// the data file reader: an optional sign, digits, an optional decimal point
// with digits and an optional exponent written with E or D.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verdant {

// A number exactly as written: its value is digits x 10^exponent, negated
// when negative. Kept in decimal so that rounding never works on an
// approximation ("2.50000000000000001" is above one half).
struct ParsedNumber {
  bool negative = false;
  std::string digits;  // the mantissa's digits, point removed; empty: no number
  // The power of ten the digits are scaled by; one written past the range of
  // long long is held at its end, which rounds the same.
  long long exponent = 0;
  std::size_t end = 0;  // where the text after the number begins
};

// Reads one number from the start of text as far as it goes. Blanks, tabs and
// LF bytes before it and between its characters are skipped, so "1 8" reads
// as 18. A text without a number reads as 0; a lone sign or point is taken as
// part of that empty number.
ParsedNumber ParseNumber(std::string_view text);

// Rounds to the nearest whole number, halfway values to the even neighbour;
// empty when the result lies outside -32768 to 32767.
std::optional<std::int16_t> RoundToInteger(const ParsedNumber& number);

// True for the bytes skipped between the characters of a number.
constexpr bool IsNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace verdant

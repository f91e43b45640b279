/*
 * Turns whole numbers into text in two ways: a plain item with a sign position, and a
 * right-aligned field described by a pattern of marks. Both take bare digits from one magnitude
 * helper and put the sign on themselves. A pattern is parsed once into a width and a comma flag,
 * which then drive the formatting.
 */
#include "console/number_format.hpp"

namespace verdant {
namespace {

constexpr char kDigitPosition = '#';
constexpr char kGroupMark = ',';
constexpr char kOverflowMark = '%';
constexpr std::size_t kGroupSize = 3;

// The digits of the magnitude; the unsigned detour keeps the most negative
// value from overflowing on negation.
std::string MagnitudeDigits(long long value) {
  const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
  return std::to_string(magnitude);
}

std::string WithGroupCommas(const std::string& digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left_to_write = digits.size() - i;
    // A comma goes in wherever a multiple of three digits is left: in 1234567 before the 2 and the
    // 5. The test on i keeps 123456 from starting with one.
    if (i > 0 && left_to_write % kGroupSize == 0) grouped.push_back(kGroupMark);
    grouped.push_back(digits[i]);
  }
  return grouped;
}

}  // namespace

std::string IntegerItemText(long long value) {
  std::string text(1, value < 0 ? '-' : ' ');
  text += MagnitudeDigits(value);
  text += ' ';
  return text;
}

std::optional<DigitPattern> ParseDigitPattern(std::string_view pattern) {
  DigitPattern parsed;
  bool any_digit_position = false;
  for (const char mark : pattern) {
    if (mark == kDigitPosition) {
      any_digit_position = true;
    } else if (mark == kGroupMark) {
      parsed.group_commas = true;
    } else {
      return std::nullopt;
    }
    // Commas widen the field too: "#,###" has width 5, which "1,234" fills exactly.
    ++parsed.width;
  }
  if (!any_digit_position) return std::nullopt;
  return parsed;
}

std::string FormatThroughPattern(const DigitPattern& pattern, long long number) {
  std::string digits = MagnitudeDigits(number);
  if (pattern.group_commas) digits = WithGroupCommas(digits);
  const std::string text = (number < 0 ? "-" : "") + digits;
  const auto width = static_cast<std::size_t>(pattern.width);
  // The sign and commas need columns as well: -1234 through "#,###" gives "%-1,234". Returning
  // here also keeps the unsigned subtraction below from wrapping.
  if (text.size() > width) return kOverflowMark + text;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace verdant

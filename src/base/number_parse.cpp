#include "base/number_parse.hpp"

#include <algorithm>
#include <limits>

namespace verdant {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

constexpr long long kMostExponent = std::numeric_limits<long long>::max();
constexpr long long kLeastExponent = std::numeric_limits<long long>::min();

// Exponents are held at the ends of long long instead of wrapping. A held
// exponent still lies beyond the reach of any digit count that a text in
// memory can have, so it rounds as the exponent written would; a smaller
// fixed limit does not, for a mantissa with more digits than the limit.
long long AddHeld(long long a, long long b) {
  if (b > 0 && a > kMostExponent - b) return kMostExponent;
  if (b < 0 && a < kLeastExponent - b) return kLeastExponent;
  return a + b;
}

// Walks the text, skipping number blanks, and gathers the number's digits
// and the power of ten they are scaled by.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  ParsedNumber Scan() {
    SkipBlanks();
    if (Peek() == '+' || Peek() == '-') result_.negative = Advance() == '-';
    const bool whole = TakeDigits();
    bool fraction = false;
    if (Peek() == '.') {
      Advance();
      const std::size_t before = result_.digits.size();
      fraction = TakeDigits();
      result_.exponent = -static_cast<long long>(result_.digits.size() - before);
    }
    if ((whole || fraction) && IsExponentMark(Peek())) {
      Advance();
      result_.exponent = AddHeld(result_.exponent, TakeExponent());  // "1E" reads as 1
    }
    result_.end = end_;
    return result_;
  }

 private:
  // The next character of the number, looking past blanks; '\0' at the end.
  char Peek() const {
    std::size_t at = pos_;
    while (at < text_.size() && IsNumberBlank(text_[at])) ++at;
    return at < text_.size() ? text_[at] : '\0';
  }
  char Advance() {
    while (pos_ < text_.size() && IsNumberBlank(text_[pos_])) ++pos_;
    const char taken = text_[pos_++];
    end_ = pos_;
    return taken;
  }
  bool TakeDigits() {
    bool any = false;
    while (IsDigit(Peek())) {
      result_.digits.push_back(Advance());
      any = true;
    }
    return any;
  }
  long long TakeExponent() {
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') negative = Advance() == '-';
    long long exponent = 0;
    while (IsDigit(Peek())) {
      const int digit = Advance() - '0';
      exponent = exponent > (kMostExponent - digit) / 10 ? kMostExponent : exponent * 10 + digit;
    }
    return negative ? -exponent : exponent;
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && IsNumberBlank(text_[pos_])) ++pos_;
    end_ = pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  ParsedNumber result_;
};

// How the digits after the point compare with one half: below, exactly, above.
int CompareWithHalf(std::string_view fraction) {
  if (fraction.empty() || fraction[0] < '5') return -1;
  if (fraction[0] > '5') return 1;
  return fraction.find_first_not_of('0', 1) == std::string_view::npos ? 0 : 1;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) { return NumberScanner(text).Scan(); }

std::optional<std::int16_t> RoundToInteger(const ParsedNumber& number) {
  std::string_view digits = number.digits;
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  // Zero is zero at every power of ten.
  if (digits.empty()) return 0;
  // How many of the digits stand before the point; at most 5 can fit 16 bits.
  // The exponent is compared before it is added, as a held one would
  // overflow the sum.
  const auto significant = static_cast<long long>(digits.size());
  if (number.exponent > 5 - significant) return std::nullopt;
  if (number.exponent < -significant) return 0;  // below a tenth
  const long long whole_digits = significant + number.exponent;

  long long whole = 0;
  for (long long i = 0; i < whole_digits; ++i) {
    const auto at = static_cast<std::size_t>(i);
    whole = whole * 10 + (at < digits.size() ? digits[at] - '0' : 0);
  }
  const int against_half = CompareWithHalf(
      digits.substr(std::min(static_cast<std::size_t>(whole_digits), digits.size())));
  if (against_half > 0 || (against_half == 0 && whole % 2 == 1)) ++whole;

  const long long value = number.negative ? -whole : whole;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace verdant

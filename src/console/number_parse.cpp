#include "console/number_parse.hpp"

#include <algorithm>

namespace verdant {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Far beyond any exponent that can still give a 16-bit value, and small
// enough that adding the digit count can never overflow.
constexpr long long kExponentLimit = 1'000'000;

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
      result_.exponent += TakeExponent();  // "1E" reads as 1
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
    while (IsDigit(Peek())) exponent = std::min(exponent * 10 + (Advance() - '0'), kExponentLimit);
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
  // How many of the digits stand before the point; at most 5 can fit 16 bits.
  const long long whole_digits = static_cast<long long>(digits.size()) + number.exponent;
  if (whole_digits > 5) return std::nullopt;

  long long whole = 0;
  for (long long i = 0; i < whole_digits; ++i) {
    const auto at = static_cast<std::size_t>(i);
    whole = whole * 10 + (at < digits.size() ? digits[at] - '0' : 0);
  }
  // A fraction that starts with zeros after the point is below one half.
  const int against_half = whole_digits < 0
                               ? -1
                               : CompareWithHalf(digits.substr(std::min(
                                     static_cast<std::size_t>(whole_digits), digits.size())));
  if (against_half > 0 || (against_half == 0 && whole % 2 == 1)) ++whole;

  const long long value = number.negative ? -whole : whole;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace verdant

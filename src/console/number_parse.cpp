#include "console/number_parse.hpp"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace verdant {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// strtod in the "C" locale: a terminal backend may set the user's locale, and
// a decimal comma there must not turn "2.5" into 2.
double ReadDecimal(const std::string& clean) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(c_locale);
  const double value = std::strtod(clean.c_str(), nullptr);
  uselocale(previous);
  return value;
}

// Walks the text, skipping number blanks, and copies the number's characters
// into a form strtod reads.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  ParsedNumber Scan() {
    SkipBlanks();
    if (Peek() == '+' || Peek() == '-') Take();
    const bool whole = TakeDigits();
    bool fraction = false;
    if (Peek() == '.') {
      Take();
      fraction = TakeDigits();
    }
    const bool has_mantissa = whole || fraction;
    if (has_mantissa && IsExponentMark(Peek())) {
      Advance();
      clean_.push_back('e');
      const std::size_t before_exponent = clean_.size();
      if (Peek() == '+' || Peek() == '-') Take();
      if (!TakeDigits()) clean_.resize(before_exponent - 1);  // "1E" reads as 1
    }
    ParsedNumber result;
    result.end = end_;
    if (has_mantissa) result.value = ReadDecimal(clean_);
    return result;
  }

 private:
  // The next character of the number, looking past blanks; '\0' at the end.
  char Peek() {
    std::size_t at = pos_;
    while (at < text_.size() && IsNumberBlank(text_[at])) ++at;
    return at < text_.size() ? text_[at] : '\0';
  }
  void Advance() {
    while (pos_ < text_.size() && IsNumberBlank(text_[pos_])) ++pos_;
    ++pos_;
    end_ = pos_;
  }
  void Take() {
    clean_.push_back(text_[NextIndex()]);
    Advance();
  }
  std::size_t NextIndex() const {
    std::size_t at = pos_;
    while (at < text_.size() && IsNumberBlank(text_[at])) ++at;
    return at;
  }
  bool TakeDigits() {
    bool any = false;
    while (IsDigit(Peek())) {
      Take();
      any = true;
    }
    return any;
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && IsNumberBlank(text_[pos_])) ++pos_;
    end_ = pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::string clean_;
};

}  // namespace

ParsedNumber ParseNumber(std::string_view text) { return NumberScanner(text).Scan(); }

std::optional<std::int16_t> RoundToInteger(double value) {
  const double rounded = std::nearbyint(value);  // the default mode rounds half to even
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace verdant

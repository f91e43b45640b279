/*
 * Reads one text or integer answer from a typed line and tells the caller whether to take it. Both
 * parsers skip leading blanks, find where their item ends and pass that position to a shared check
 * on the rest of the line.
 */
#include "console/prompt_parse.hpp"

#include <algorithm>
#include <utility>

#include "base/number_parse.hpp"

namespace verdant {
namespace {

constexpr char kQuote = '"';
constexpr char kItemSeparator = ',';

bool IsAnswerBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && IsAnswerBlank(line[at])) ++at;
  return at;
}

// Only what is left after the item decides whether the answer is taken.
template <typename Value>
Answer<Value> TakenIfNothingFollows(std::string_view line, std::size_t after_item, Value value) {
  if (SkipBlanks(line, after_item) != line.size()) return {AnswerVerdict::Refused, Value{}};
  return {AnswerVerdict::Taken, std::move(value)};
}

}  // namespace

Answer<std::string> ParseTextAnswer(std::string_view line) {
  const std::size_t start = SkipBlanks(line, 0);
  if (start < line.size() && line[start] == kQuote) {
    const std::size_t close = line.find(kQuote, start + 1);
    // Without a closing quote the item runs to the line's end, trailing blanks included, so
    // nothing can follow it.
    if (close == std::string_view::npos) {
      return {AnswerVerdict::Taken, std::string(line.substr(start + 1))};
    }
    return TakenIfNothingFollows(line, close + 1,
                                 std::string(line.substr(start + 1, close - start - 1)));
  }
  // With no comma, find gives npos and the minimum turns it into the line's length. A comma found
  // is left outside the item, so "a,b" is refused.
  const std::size_t end = std::min(line.find(kItemSeparator, start), line.size());
  // Only spaces are trimmed: a tab after the last word stays in the value.
  std::string_view value = line.substr(start, end - start);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return TakenIfNothingFollows(line, end, std::string(value));
}

Answer<std::int16_t> ParseIntegerAnswer(std::string_view line) {
  const std::size_t start = SkipBlanks(line, 0);
  const ParsedNumber number = ParseNumber(line.substr(start));
  const auto rounded = RoundToInteger(number);
  // The range is judged before the rest of the line, so "40000 x" is Overflow, not Refused.
  if (!rounded) return {AnswerVerdict::Overflow, 0};
  // The parser counted from start, so start is added back to index the whole line.
  return TakenIfNothingFollows(line, start + number.end, *rounded);
}

}  // namespace verdant

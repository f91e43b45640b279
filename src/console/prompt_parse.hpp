// How PromptInputText and PromptInputInteger read one item out of an edited
// line, and when they must ask again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verdant {

enum class AnswerVerdict {
  Taken,
  Refused,   // asked again after "Redo from start"
  Overflow,  // an integer outside -32768..32767: "Overflow" comes first
};

template <typename Value>
struct Answer {
  AnswerVerdict verdict = AnswerVerdict::Taken;
  Value value{};
};

// A text item: quoted (commas and blanks kept, up to the closing quote or the
// line's end) or unquoted (up to the first comma, trailing spaces removed).
// Anything but blanks after the item refuses the answer.
Answer<std::string> ParseTextAnswer(std::string_view line);

// One number, rounded half to even; anything but blanks after it refuses the
// answer. A line without a number gives 0.
Answer<std::int16_t> ParseIntegerAnswer(std::string_view line);

}  // namespace verdant

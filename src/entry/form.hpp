// The entry forms' common shape: a heading, then groups of labelled bars of ▓,
// each label written just before its own fields are read, so the form grows
// from the top while the user types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/colors.hpp"
#include "console/console.hpp"
#include "screen_parts/placed_text.hpp"

namespace verdant::entry {

inline constexpr int kFormBackground = kBlue;
inline constexpr Colors kLabelColors{kLightGreen, kFormBackground};
inline constexpr Colors kAnswerColors{kLightRed, kFormBackground};

// One field of the record and the console operation that takes its answer.
template <typename Record, typename Value>
struct FieldReader {
  Value Record::*field;
  Value (Console::*read)(std::string_view prompt);
};

template <typename Record>
struct FormAnswer {
  std::variant<FieldReader<Record, std::string>, FieldReader<Record, std::int16_t>> reader;
  int row;  // the column is always the first ▓ of the group's bar
};

template <typename Record, typename Value>
FormAnswer<Record> Answer(Value Record::*field, Value (Console::*read)(std::string_view), int row) {
  return {FieldReader<Record, Value>{field, read}, row};
}

// A label line ending in a bar of ▓, and continuation lines with their bars
// under it.
struct BarLabel {
  int row;
  std::string_view words;  // padded with blanks up to the bar
  int bar_column;
  int bar_length;
  int continuation_lines;
  std::vector<PlacedText> lines_above = {};  // written before the label line
};

// A label and the fields typed on its bars, one bar each, in order.
template <typename Record>
struct FormGroup {
  BarLabel label;
  std::vector<FormAnswer<Record>> answers;
};

template <typename Record>
struct Form {
  std::vector<PlacedText> heading;
  std::vector<FormGroup<Record>> groups;
};

void WriteLabel(Console& console, const BarLabel& label);

template <typename Record>
void ReadAnswer(Console& console, const FormAnswer<Record>& answer, int column, Record& record) {
  console.SetCursor(answer.row, column);
  UseColors(console, kAnswerColors);
  std::visit([&](const auto& reader) { record.*reader.field = (console.*reader.read)(""); },
             answer.reader);
}

// Clears the window in the caller's colours and fills every field of the record.
template <typename Record>
void FillForm(Console& console, const Form<Record>& form, Record& record) {
  console.ClearWindow();
  for (const PlacedText& text : form.heading) PutPlaced(console, text);
  for (const FormGroup<Record>& group : form.groups) {
    WriteLabel(console, group.label);
    for (const FormAnswer<Record>& answer : group.answers) {
      ReadAnswer(console, answer, group.label.bar_column, record);
    }
  }
}

}  // namespace verdant::entry

// The rows made straight from a record's line, held to the rows the printer
// makes field by field, and to a model of when they may be made so: shared
// by their tests and their fuzzer.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "commands/record_output.hpp"
#include "commands/usual_line_row.hpp"
#include "format/records.hpp"
#include "support/in_place_line.hpp"
#include "support/printed_records.hpp"

namespace verdant::testing {

// The tsv row the printer makes of the record's fields, one by one.
template <typename View>
std::string FieldByFieldRow(const View& record) {
  std::ostringstream unused;
  const RecordPrinter printer(unused, OutputFormat::kTsv, kFieldNames<View>);
  std::string row;
  printer.AppendRow(PrintedFieldsOf(record), row);
  return row;
}

// Whether a line that reads in place may have its row made from it: every
// byte before its CR printable ASCII but the backslash, and every integer
// written as its value prints. Read a byte at a time, quotes opening and
// closing texts.
inline bool RowMayComeFromLine(std::string_view line) {
  const std::string_view body = line.substr(0, line.size() - 2);
  for (const char c : body) {
    if (c < ' ' || c > '~' || c == '\\') return false;
  }
  bool in_text = false;
  bool field_starts = true;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '"') in_text = !in_text;
    if (field_starts && !in_text && c != '"') {
      std::size_t end = i + 1;
      while (end < body.size() && body[end] != ',') ++end;
      const std::string written(body.substr(i, end - i));
      if (std::to_string(std::stoi(written)) != written) return false;
    }
    field_starts = !in_text && c == ',';
  }
  return true;
}

// What is wrong with the row made of the line, which reads in place as a
// View: empty when nothing is.
template <typename View>
std::string RowOfLineFault(std::string_view line) {
  std::string padded;
  View record;
  if (!ReadInPlace(line, padded, record)) return "the line does not read in place";
  const std::string before = "rows before\n";
  std::string out = before;
  const bool made = AppendTsvRowOfUsualLine(line, out);
  const bool may = MakesRowsOfUsualLines() && RowMayComeFromLine(line);
  if (made != may) return made ? "made a row it should have left" : "left a row it could make";
  const std::string expected = made ? before + FieldByFieldRow(record) : before;
  if (out != expected) return "made\n" + out + "\nnot\n" + expected;
  return {};
}

}  // namespace verdant::testing

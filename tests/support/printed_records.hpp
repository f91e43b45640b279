// Records as the commands print them, through their own printer: what
// add's input reader must read back. Shared by its tests and its fuzzer.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "commands/record_output.hpp"
#include "format/records.hpp"

namespace verdant::testing {

// The record's fields as the printer takes them, in file order.
template <typename Record>
std::vector<PrintedField> PrintedFieldsOf(const Record& record) {
  std::vector<PrintedField> fields;
  ForEachField(record, [&](const auto& field, const auto& value) {
    PrintedField printed{field.name, {}, {}};
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::int16_t>) {
      printed.number = value;
    } else {
      printed.text = value;
    }
    fields.push_back(printed);
  });
  return fields;
}

template <typename Record>
std::string PrintedRecords(const std::vector<Record>& records, OutputFormat format) {
  std::ostringstream out;
  RecordPrinter printer(out, format, kFieldNames<Record>);
  for (const Record& record : records) printer.Row(PrintedFieldsOf(record));
  printer.Finish();
  return out.str();
}

}  // namespace verdant::testing

// Records printed for scripts: tab-separated values with a header row,
// RFC 4180 comma-separated values, or one JSON array of objects. Texts are
// code page 437 in the files and UTF-8 here.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace verdant {

enum class OutputFormat { kTsv, kCsv, kJson };

// The format for its name on the command line ("tsv", "csv", "json").
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

// One field of a record as printed: a text, or a number (Height).
struct PrintedField {
  std::string_view name;
  std::string_view text;
  std::optional<std::int16_t> number;
};

// Prints the rows of one kind of record as they come. The header row (tsv,
// csv) goes out with the first row, or on Finish when no row came; a JSON
// array is closed on Finish. Nothing is held back but the stream's own
// buffer.
class RecordPrinter {
 public:
  RecordPrinter(std::ostream& out, OutputFormat format, std::span<const std::string_view> names);

  void Row(std::span<const PrintedField> fields);
  void Finish();

 private:
  void Header();
  void TsvRow(std::span<const PrintedField> fields);
  void CsvRow(std::span<const PrintedField> fields);
  void JsonRow(std::span<const PrintedField> fields);

  std::ostream& out_;
  OutputFormat format_;
  std::span<const std::string_view> names_;
  bool started_ = false;
  bool any_row_ = false;
  std::string scratch_;
};

}  // namespace verdant

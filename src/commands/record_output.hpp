// Records printed for scripts: tab-separated values with a header row,
// RFC 4180 comma-separated values, or one JSON array of objects. Texts are
// code page 437 in the files and UTF-8 here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

namespace verdant {

// The buffer under standard output: written out whole to its descriptor,
// waiting for a non-blocking one (a slow reader's O_NONBLOCK pipe) to take
// more rather than taking a full pipe for a failure. After a write fails,
// it takes nothing more and keeps why.
class DescriptorOutput : public std::streambuf {
 public:
  explicit DescriptorOutput(int fd);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // The errno of the write that failed (EPIPE when the reader went away), or 0.
  int Failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;

 private:
  bool WriteOut();
  bool WriteWhole(const char* data, std::size_t size);

  int fd_;
  int failure_ = 0;
  std::array<char, 64 * 1024> buffer_;
};

// Why the stream's output could not be written, when it goes to a
// DescriptorOutput that knows; 0 otherwise.
int OutputFailure(const std::ostream& out);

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
  // Rows may be made apart from their printing, on any thread: AppendRow
  // appends a row to a text as it follows another, and Rows prints a run of
  // rows so made.
  void AppendRow(std::span<const PrintedField> fields, std::string& out) const;
  // Or appends the row of a record straight from its line, one record's
  // bytes as the in-place reader reads them; false, with out as it was,
  // when the row must be made from the fields.
  bool AppendRowOfUsualLine(std::string_view line, std::string& out) const;
  void Rows(std::string_view rows);
  void Finish();

 private:
  void Header();
  static void TsvRow(std::span<const PrintedField> fields, std::string& out);
  static void CsvRow(std::span<const PrintedField> fields, std::string& out);
  static void JsonRow(std::span<const PrintedField> fields, std::string& out);

  std::ostream& out_;
  OutputFormat format_;
  std::span<const std::string_view> names_;
  bool started_ = false;
  bool any_row_ = false;
  std::string scratch_;
};

}  // namespace verdant

// A record read by the field reader's general rules, and the shape it had:
// whole, or ended early by the end of the data, or stopped by a field out
// of range; where it lies, whether it is one line, and how it ended. The
// check of the files and their mend both go by it, so that they see the
// file exactly as every reading does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/fatal.hpp"
#include "format/line_reader.hpp"
#include "format/records.hpp"

namespace verdant {

struct RecordShape {
  enum class Kind {
    kWhole,       // every field read
    kEndedEarly,  // the data ended before its last field: "Input past end of file"
    kOverflow,    // an integer field out of range: "Overflow"
  };
  Kind kind = Kind::kWhole;
  // Where it starts, and where the reader stood after it (for a record not
  // read whole, where the reader stopped), counted as the reader counts.
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::size_t fields = 0;  // the fields read whole
  // How the record before it ended, and how this one's last field read
  // ended.
  FieldEnd after = FieldEnd::kLineEnd;
  FieldEnd ending = FieldEnd::kLineEnd;
  // The line ends between its first field and its end, not counting the
  // one that ends it or an LF the record before left for it to skip.
  std::uint64_t inner_line_ends = 0;
  // The failure that ended the record, for a record not read whole, as the
  // reader raised it.
  std::optional<FatalError> failure;

  bool EndsLine() const { return ending == FieldEnd::kLineEnd; }
};

namespace record_shape_detail {
inline void ReadValue(LineReader& reader, std::string& value) { reader.ReadTextField(value); }
inline void ReadValue(LineReader& reader, std::int16_t& value) {
  value = reader.ReadIntegerField();
}
}  // namespace record_shape_detail

// Reads the next record into record, field by field by the general rules,
// and tells its shape; a fault of the data ends the record, not the
// reading, and is kept in the shape. Any other failure (the file system's)
// is thrown as it comes.
template <typename Record>
RecordShape ReadShapedRecord(LineReader& reader, Record& record) {
  RecordShape shape;
  shape.start = reader.Offset();
  shape.after = reader.LastFieldEnd();
  const std::uint64_t line_ends_before = reader.LineEndsPassed();
  try {
    ForEachField(record, [&](auto, auto& value) {
      record_shape_detail::ReadValue(reader, value);
      ++shape.fields;
    });
  } catch (FatalError& failure) {
    if (failure.Kind() == FaultKind::kOther) throw;
    shape.kind = failure.Kind() == FaultKind::kOverflow ? RecordShape::Kind::kOverflow
                                                        : RecordShape::Kind::kEndedEarly;
    shape.failure = std::move(failure);
  }
  shape.end = reader.Offset();
  shape.ending = reader.LastFieldEnd();
  std::uint64_t line_ends = reader.LineEndsPassed() - line_ends_before;
  if (shape.kind == RecordShape::Kind::kWhole && shape.EndsLine()) --line_ends;
  if (shape.after == FieldEnd::kLineFeed && line_ends > 0) --line_ends;
  shape.inner_line_ends = line_ends;
  return shape;
}

}  // namespace verdant

// Reading whole records of given field kinds through the field reader, as
// the read loop does: each record offered first to ReadInPlace, or read by
// the general reads alone, field by field as ReadShapedRecord reads it.
// Shared by the reader's tests and its fuzzers.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/fatal.hpp"
#include "format/line_reader.hpp"
#include "format/record_shape.hpp"
#include "format/records.hpp"

namespace verdant::testing {

// The field kinds of a record, T for a text and I for an integer.
inline constexpr std::string_view kSortRecordKinds = "TITTT";
inline constexpr std::string_view kCulturalRecordKinds = "TTTTTTTTTTTTTTT";

// Every field read, integers in decimal, and the failure that ended the
// reading if one did.
struct Reading {
  std::vector<std::string> fields;
  std::string failure;
  bool operator==(const Reading&) const = default;
};

enum class Reads { kGeneralOnly, kInPlaceFirst };

// The next text field, as a value of its own.
inline std::string TextFieldOf(LineReader& reader) {
  std::string text;
  reader.ReadTextField(text);
  return text;
}

inline bool ReadRecordInPlace(LineReader& reader, std::string_view kinds,
                              std::vector<std::string>& fields) {
  constexpr std::size_t kMostFields = kCulturalRecordKinds.size();
  std::array<FieldKind, kMostFields> field_kinds{};
  std::array<std::string_view, kMostFields> texts;
  std::array<std::int16_t, kMostFields> integers{};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    field_kinds[i] = kinds[i] == 'I' ? FieldKind::kInteger : FieldKind::kText;
  }
  if (!reader.ReadInPlace({field_kinds.data(), kinds.size()}, texts.data(), integers.data())) {
    return false;
  }
  std::size_t text = 0;
  std::size_t integer = 0;
  for (const char kind : kinds) {
    fields.push_back(kind == 'I' ? std::to_string(integers[integer++])
                                 : std::string(texts[text++]));
  }
  return true;
}

// Reads one record of the given kind by the general reads, adding the
// fields it reads whole; rethrows the failure that ends it.
template <typename Record>
void ReadRecordGenerally(LineReader& reader, std::vector<std::string>& fields) {
  Record record;
  RecordShape shape = ReadShapedRecord(reader, record);
  std::size_t field = 0;
  ForEachField(record, [&](auto, const auto& value) {
    if (field++ >= shape.fields) return;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::int16_t>) {
      fields.push_back(std::to_string(value));
    } else {
      fields.push_back(value);
    }
  });
  if (shape.failure) throw *shape.failure;
}

// The one of the record kinds whose fields are of the given kinds.
inline void ReadRecordGenerally(LineReader& reader, std::string_view kinds,
                                std::vector<std::string>& fields) {
  if (kinds == kSortRecordKinds) return ReadRecordGenerally<SortRecord>(reader, fields);
  if (kinds == kCulturalRecordKinds) return ReadRecordGenerally<CulturalRecord>(reader, fields);
  throw std::logic_error("no record kind has the field kinds " + std::string(kinds));
}

// Reads records up to the end of data or the first failure.
inline Reading ReadRecords(LineReader& reader, std::string_view kinds, Reads reads) {
  Reading reading;
  try {
    while (!reader.AtEndOfData()) {
      if (reads == Reads::kInPlaceFirst && ReadRecordInPlace(reader, kinds, reading.fields)) {
        continue;
      }
      ReadRecordGenerally(reader, kinds, reading.fields);
    }
  } catch (const FatalError& failure) {
    reading.failure = failure.Message();
  }
  return reading;
}

}  // namespace verdant::testing

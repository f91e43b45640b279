// Reading whole records of given field kinds through the field reader, as
// the read loop does: each record offered first to ReadInPlace, or read by
// the general reads alone. Shared by the reader's tests and its fuzzer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.hpp"
#include "format/line_reader.hpp"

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

// Reads records up to the end of data or the first failure.
inline Reading ReadRecords(LineReader& reader, std::string_view kinds, Reads reads) {
  Reading reading;
  try {
    while (!reader.AtEndOfData()) {
      if (reads == Reads::kInPlaceFirst && ReadRecordInPlace(reader, kinds, reading.fields)) {
        continue;
      }
      for (const char kind : kinds) {
        reading.fields.push_back(kind == 'I' ? std::to_string(reader.ReadIntegerField())
                                             : TextFieldOf(reader));
      }
    }
  } catch (const FatalError& failure) {
    reading.failure = failure.Message();
  }
  return reading;
}

}  // namespace verdant::testing

// A whole record read where it lies, every field in its usual written form,
// as a View: the read loop's way through its window, and a chunked search's
// way through a chunk of a large file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/field_kind.hpp"
#include "format/in_place_reader.hpp"
#include "format/records.hpp"

namespace verdant {

constexpr std::size_t FieldsOfKind(std::span<const FieldKind> kinds, FieldKind kind) {
  return static_cast<std::size_t>(std::ranges::count(kinds, kind));
}

// The values of a View's fields as the in-place reads give them: its texts
// in order, and its integers.
template <typename View>
struct InPlaceFields {
  static constexpr auto& kForms = kFieldKinds<View>;
  std::array<std::string_view, FieldsOfKind(kForms, FieldKind::kText)> texts;
  std::array<std::int16_t, FieldsOfKind(kForms, FieldKind::kInteger)> integers;

  void Into(View& record) const {
    const std::string_view* text = texts.data();
    const std::int16_t* integer = integers.data();
    ForEachField(record, [&](auto field, auto& value) {
      if constexpr (field.kKind == FieldKind::kInteger) {
        value = *integer++;
      } else {
        value = *text++;
      }
    });
  }
};

// The record at next, before end, as ReadFieldsInPlace reads fields.
template <typename View>
InPlaceResult ReadRecordInPlace(const char*& next, const char* end, View& record) {
  InPlaceFields<View> fields;
  const InPlaceResult result = ReadFieldsInPlace(next, end, InPlaceFields<View>::kForms,
                                                 fields.texts.data(), fields.integers.data());
  if (result == InPlaceResult::kRead) fields.Into(record);
  return result;
}

}  // namespace verdant

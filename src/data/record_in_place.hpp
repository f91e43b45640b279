// A whole record read where it lies, every field in its usual written form:
// the read loop's way through its window, and a chunk scan's way through a
// chunk of a large file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/byte_kernels.hpp"
#include "data/chunk_scan.hpp"
#include "data/field_form.hpp"
#include "data/in_place_reader.hpp"
#include "data/line_format.hpp"
#include "data/records.hpp"

namespace verdant {

constexpr std::size_t FieldsOfForm(std::span<const FieldForm> forms, FieldForm form) {
  return static_cast<std::size_t>(std::ranges::count(forms, form));
}

// The values of a View's fields as the in-place reads give them: its texts
// in order, and its integers.
template <typename View>
struct InPlaceFields {
  static constexpr auto& kForms = kFieldForms<View>;
  std::array<std::string_view, FieldsOfForm(kForms, FieldForm::kText)> texts;
  std::array<std::int16_t, FieldsOfForm(kForms, FieldForm::kInteger)> integers;

  void Into(View& record) const {
    const std::string_view* text = texts.data();
    const std::int16_t* integer = integers.data();
    ForEachField(record, [&](auto field, auto& value) {
      if constexpr (field.kForm == FieldForm::kInteger) {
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

// A chunk scan's work on one chunk: reads its records in their usual forms,
// from its start, or from where a record seems to begin, up to the first
// record in another form, and notes those that matches takes. A NUL or a
// byte 26 and whatever follows is left to the general reads, which alone
// read them.
template <typename View, typename Matches>
void ScanChunkRecords(const ChunkBytes& bytes, const Matches& matches, ChunkFindings& findings) {
  const char* const end = FindEitherByte(bytes.begin, bytes.end, line_format::kEndOfDataMark, '\0');
  const char* const cut = std::min(bytes.cut, end);
  const char* const start =
      bytes.begins_at_record ? bytes.begin : FindLikelyRecordStart(bytes.begin, cut);
  if (start == cut && !bytes.begins_at_record) return;
  const char* next = start;
  std::uint32_t number = 0;
  View record;
  while (next < cut) {
    const char* const record_start = next;
    if (ReadRecordInPlace(next, end, record) != InPlaceResult::kRead) break;
    if (matches(static_cast<const View&>(record))) {
      findings.found.push_back({static_cast<std::uint32_t>(record_start - start), number});
    }
    ++number;
  }
  findings.start = start;
  findings.end = next;
  findings.records = number;
}

}  // namespace verdant

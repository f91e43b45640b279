// A whole record read where it lies, every field in its usual written form:
// the read loop's way through its window, and a chunk scan's way through a
// chunk of a large file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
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

// A chunk scan's work on the bytes of a chunk held: reads their records in
// their usual forms, from their start, or from where a record seems to
// begin, up to the first record in another form, and hands each that
// matches takes to keep, with its bytes, to keep what is wanted of it. A NUL
// or a byte 26 and whatever follows is left to the general reads, which
// alone read them.
template <typename View, typename Matches, typename Keep>
ScannedBytes ScanChunkRecords(const ChunkBytes& bytes, const Matches& matches, const Keep& keep,
                              ChunkFindings& findings) {
  const char* const end = FindEitherByte(bytes.begin, bytes.end, line_format::kEndOfDataMark, '\0');
  const char* const cut = std::min(bytes.cut, end);
  const char* const start =
      bytes.begins_at_record ? bytes.begin : FindLikelyRecordStart(bytes.begin, cut);
  if (start == cut && !bytes.begins_at_record) return {};
  const char* next = start;
  View record;
  while (next < cut) {
    const char* const record_start = next;
    if (ReadRecordInPlace(next, end, record) != InPlaceResult::kRead) break;
    if (matches(static_cast<const View&>(record))) {
      findings.found.push_back(
          {bytes.offset + static_cast<std::uint64_t>(record_start - bytes.begin), findings.records,
           static_cast<std::uint32_t>(findings.kept.size())});
      keep(static_cast<const View&>(record), std::string_view(record_start, next), findings.kept);
    }
    ++findings.records;
    if (findings.kept.size() >= bytes.kept_most) break;
  }
  return {start, next};
}

}  // namespace verdant

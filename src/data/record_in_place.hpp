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
#include "data/record_skim.hpp"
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

// A filter no record passes, for a scan that wants only the records' forms
// proved: the bytes skimmed hold no NUL.
inline constexpr SkimFilter kNoRecordPasses{.folded_key = std::string_view("\0", 1),
                                            .integer_range = std::nullopt};

// How many bytes of records a chunk scan skims at a time: it looks between
// skims whether it has kept enough.
inline constexpr std::size_t kSkimStep = std::size_t{16} * 1024;

// A chunk scan's work on the bytes of a chunk held: reads their records in
// their usual forms, from their start, or from where a record seems to
// begin, up to the first record in another form, and hands each that
// matches takes to keep, with its bytes, to keep what is wanted of it. The
// records are skimmed, and only those that may pass the filter are read in
// full, where the filter holds for every record that matches takes; a
// record the skim cannot prove is read in full too. A NUL or a byte 26 and
// whatever follows is left to the general reads, which alone read them.
template <typename View, typename Matches, typename Keep>
ScannedBytes ScanChunkRecords(const ChunkBytes& bytes, const SkimFilter& filter,
                              const Matches& matches, const Keep& keep, ChunkFindings& findings) {
  const char* const end = FindEitherByte(bytes.begin, bytes.end, line_format::kEndOfDataMark, '\0');
  const char* const cut = std::min(bytes.cut, end);
  const char* const start =
      bytes.begins_at_record ? bytes.begin : FindLikelyRecordStart(bytes.begin, cut);
  if (start == cut && !bytes.begins_at_record) return {};
  View record;
  const auto take = [&](const char* record_start, const char* record_end, std::uint32_t number) {
    if (!matches(static_cast<const View&>(record))) return;
    findings.found.push_back({bytes.offset + static_cast<std::uint64_t>(record_start - bytes.begin),
                              number, static_cast<std::uint32_t>(findings.kept.size())});
    keep(static_cast<const View&>(record), std::string_view(record_start, record_end),
         findings.kept);
  };
  const char* next = start;
  while (next < cut && findings.kept.size() < bytes.kept_most) {
    const std::uint32_t skimmed_from = findings.records;
    const char* const skim_cut =
        static_cast<std::size_t>(cut - next) > kSkimStep ? next + kSkimStep : cut;
    const SkimResult skimmed = SkimRecords(next, skim_cut, end, InPlaceFields<View>::kForms, filter,
                                           [&](const char* candidate, std::uint32_t number) {
                                             const char* candidate_end = candidate;
                                             ReadRecordInPlace(candidate_end, end, record);
                                             take(candidate, candidate_end, skimmed_from + number);
                                           });
    findings.records += skimmed.records;
    next = skimmed.stop;
    if (next >= skim_cut) continue;
    const char* const record_start = next;
    if (ReadRecordInPlace(next, end, record) != InPlaceResult::kRead) break;
    take(record_start, next, findings.records++);
  }
  return {start, next};
}

}  // namespace verdant

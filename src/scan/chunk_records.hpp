// A chunk scan's work on the bytes of a chunk it holds: the records skimmed,
// and those that may match read in full, up to the first record in another
// form, which is left to the read loop's reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_kernels.hpp"
#include "format/line_format.hpp"
#include "format/record_in_place.hpp"
#include "scan/chunk_scan.hpp"
#include "scan/record_skim.hpp"

namespace verdant {

// A filter no record passes, for a scan that wants only the records' forms
// proved: the bytes skimmed hold no NUL.
inline constexpr SkimFilter kNoRecordPasses{.folded_key = std::string_view("\0", 1),
                                            .integer_range = std::nullopt};

// Where the records a chunk scan may read end: at the end of the bytes held
// or at the first NUL or byte 26, which the skim stops before by itself and
// the reads of a record in place must be kept from. Looked for only from
// where the skim stops short of the cut: where it proves every record, the
// bytes are not read twice.
class RecordsEnd {
 public:
  explicit RecordsEnd(const ChunkBytes& bytes) : end_(bytes.end), cut_(bytes.cut) {}

  // Whether a NUL or a byte 26 stands before place, from begin on.
  static bool EndsBefore(const char* begin, const char* place) {
    return FindEitherByte(begin, place, line_format::kEndOfDataMark, '\0') != place;
  }

  // Finds the end from `from` on, the first time; from is where the skim
  // stopped, before which there is neither byte.
  void FindFrom(const char* from) {
    if (found_) return;
    end_ = FindEitherByte(from, end_, line_format::kEndOfDataMark, '\0');
    cut_ = std::min(cut_, end_);
    found_ = true;
  }

  const char* End() const { return end_; }
  const char* Cut() const { return cut_; }

 private:
  const char* end_;
  const char* cut_;
  bool found_ = false;
};

// A record a skim of the View's kinds reported, read where it lies.
template <typename View>
void ReadSkimmed(const char*& next, const char* end, View& record) {
  InPlaceFields<View> fields;
  ReadSkimmedRecord(next, end, InPlaceFields<View>::kForms, fields.texts.data(),
                    fields.integers.data());
  fields.Into(record);
}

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
  const char* const start =
      bytes.begins_at_record ? bytes.begin : FindLikelyRecordStart(bytes.begin, bytes.cut);
  if (!bytes.begins_at_record &&
      (start == bytes.cut || RecordsEnd::EndsBefore(bytes.begin, start))) {
    return {};
  }
  RecordsEnd records_end(bytes);
  View record;
  const auto take = [&](const char* record_start, const char* record_end, std::uint32_t number) {
    if (!matches(static_cast<const View&>(record))) return;
    findings.found.push_back({bytes.offset + static_cast<std::uint64_t>(record_start - bytes.begin),
                              number, static_cast<std::uint32_t>(findings.kept.size())});
    if (findings.kept.empty()) findings.MakeRoomToKeep();
    keep(static_cast<const View&>(record), std::string_view(record_start, record_end),
         findings.kept);
  };
  const char* next = start;
  while (next < records_end.Cut() && findings.kept.size() < bytes.kept_most) {
    const std::uint32_t skimmed_from = findings.records;
    // Once enough is kept, the records after the one that filled it are
    // left unread, though the skim went on past them.
    struct {
      const char* end = nullptr;
      std::uint32_t records = 0;
    } full;
    const char* const end = records_end.End();
    const SkimResult skimmed =
        SkimRecords(next, records_end.Cut(), end, InPlaceFields<View>::kForms, filter,
                    [&](const char* candidate, std::uint32_t number) {
                      if (full.end != nullptr) return;
                      const char* candidate_end = candidate;
                      ReadSkimmed(candidate_end, end, record);
                      take(candidate, candidate_end, skimmed_from + number);
                      if (findings.kept.size() >= bytes.kept_most)
                        full = {candidate_end, number + 1};
                    });
    if (full.end != nullptr) {
      findings.records += full.records;
      next = full.end;
      break;
    }
    findings.records += skimmed.records;
    next = skimmed.stop;
    if (next >= records_end.Cut()) break;
    records_end.FindFrom(next);
    if (next >= records_end.Cut()) break;
    const char* const record_start = next;
    if (ReadRecordInPlace(next, records_end.End(), record) != InPlaceResult::kRead) break;
    take(record_start, next, findings.records++);
  }
  return {start, next};
}

}  // namespace verdant

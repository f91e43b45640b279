// SkimRecords held to the plain reader: the records ReadFieldsInPlace reads
// one after another, the key as SearchKey finds it in their fields and as it
// stands in their bytes, and the integer range. Shared by the skim's tests
// and its fuzzer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_kernels.hpp"
#include "base/search_key.hpp"
#include "format/field_kind.hpp"
#include "format/in_place_reader.hpp"
#include "format/line_format.hpp"
#include "scan/record_skim.hpp"

namespace verdant::testing {

// Bytes as a skim takes them: followed by the padding it may read and by
// nothing more, so that a sanitizer sees a read past the padding or before
// the first byte.
class PaddedBytes {
 public:
  // The padding repeats padding_pattern, which should hold the bytes that
  // mean something to a record, so that a look into it that changed a
  // result would show.
  PaddedBytes(std::string_view bytes, std::string_view padding_pattern)
      : bytes_(bytes.size() + kKernelBlockBytes), size_(bytes.size()) {
    std::memcpy(bytes_.data(), bytes.data(), bytes.size());
    for (std::size_t i = 0; i < kKernelBlockBytes; ++i) {
      bytes_[size_ + i] = padding_pattern[i % padding_pattern.size()];
    }
  }
  const char* At(std::size_t offset) const { return bytes_.data() + offset; }
  std::size_t Size() const { return size_; }

 private:
  std::vector<char> bytes_;
  std::size_t size_;
};

// The field field_kinds of a record, T for a text and I for an integer.
inline std::vector<FieldKind> FieldKindsOf(std::string_view kinds) {
  std::vector<FieldKind> field_kinds;
  for (const char kind : kinds)
    field_kinds.push_back(kind == 'I' ? FieldKind::kInteger : FieldKind::kText);
  return field_kinds;
}

struct PlainRecord {
  const char* start;
  const char* next;  // after its line feed
  std::vector<std::string_view> texts;
  std::vector<std::int16_t> integers;
};

// The records that ReadFieldsInPlace reads one after another from start,
// each beginning before cut.
inline std::vector<PlainRecord> ReadPlainly(const char* start, const char* cut, const char* end,
                                            std::span<const FieldKind> field_kinds) {
  std::vector<PlainRecord> records;
  const char* next = start;
  while (next < cut) {
    PlainRecord record{next, nullptr, std::vector<std::string_view>(field_kinds.size()),
                       std::vector<std::int16_t>(field_kinds.size())};
    if (ReadFieldsInPlace(next, end, field_kinds, record.texts.data(), record.integers.data()) !=
        InPlaceResult::kRead) {
      break;
    }
    record.next = next;
    const auto texts = std::count(field_kinds.begin(), field_kinds.end(), FieldKind::kText);
    record.texts.resize(static_cast<std::size_t>(texts));
    record.integers.resize(field_kinds.size() - record.texts.size());
    records.push_back(std::move(record));
  }
  return records;
}

struct Candidate {
  const char* record_start;
  std::uint32_t number;
};

// How the reader of the records a skim reports reads the plain record
// otherwise than the plain reader, in words; empty when it does not.
inline std::string SkimmedReadDifference(const PlainRecord& record, const char* end,
                                         std::span<const FieldKind> field_kinds) {
  std::vector<std::string_view> texts(field_kinds.size());
  std::vector<std::int16_t> integers(field_kinds.size());
  const char* next = record.start;
  ReadSkimmedRecord(next, end, field_kinds, texts.data(), integers.data());
  if (next != record.next) return "read by the reader of those reported to another end";
  texts.resize(record.texts.size());
  integers.resize(record.integers.size());
  const auto same_place = [](std::string_view a, std::string_view b) {
    return a.data() == b.data() && a.size() == b.size();
  };
  if (!std::equal(texts.begin(), texts.end(), record.texts.begin(), same_place) ||
      integers != record.integers) {
    return "read otherwise by the reader of those reported";
  }
  return "";
}

// Whether the record passes the filter as far as its integer tells.
inline bool IntegerPasses(const PlainRecord& record, const SkimFilter& filter) {
  if (!filter.integer_range || record.integers.size() != 1) return true;
  const int value = record.integers[0];
  return value >= filter.integer_range->first && value <= filter.integer_range->second;
}

// Whether the key, folded, stands in the bytes from the record's first to its
// line feed, beginning at one of them and ending before end: what this skim
// reports, a few records beyond those the contract asks for, whose fields
// alone hold the key.
inline bool KeyStandsInRecord(const PlainRecord& record, const char* end, std::string_view key) {
  if (key.empty()) return true;
  const char* const last_end = std::min(end, record.next + (key.size() - 1));
  const std::string bytes =
      FoldAsciiUpper({record.start, static_cast<std::size_t>(last_end - record.start)});
  return bytes.find(FoldAsciiUpper(key)) != std::string::npos;
}

inline bool KeyInFields(const PlainRecord& record, std::string_view key) {
  const SearchKey search_key(key);
  return std::any_of(record.texts.begin(), record.texts.end(),
                     [&](std::string_view text) { return search_key.FoundIn(text); });
}

// What SkimRecords does otherwise than the plain reader and the filter ask,
// in words; empty when nothing. This skim proves every record of the kinds
// the tests use that the plain reader reads, so one it stops before is a
// difference too, though the contract would allow it.
inline std::string SkimDifference(const char* start, const char* cut, const char* end,
                                  std::string_view kinds, const SkimFilter& filter) {
  const std::vector<FieldKind> field_kinds = FieldKindsOf(kinds);
  // The records read end where the data does, at a NUL or a byte 26.
  const char* const data_end = FindEitherByte(start, end, line_format::kEndOfDataMark, '\0');
  const std::vector<PlainRecord> plain = ReadPlainly(start, cut, data_end, field_kinds);
  std::vector<Candidate> reported;
  const SkimResult result = SkimRecords(start, cut, end, field_kinds, filter,
                                        [&](const char* record_start, std::uint32_t number) {
                                          reported.push_back({record_start, number});
                                        });
  const auto at = [&](const char* place) { return std::to_string(place - start); };
  if (result.records != plain.size()) {
    return "skimmed " + std::to_string(result.records) + " records, the plain reader reads " +
           std::to_string(plain.size());
  }
  const char* const plain_stop = plain.empty() ? start : plain.back().next;
  if (result.stop != plain_stop) {
    return "stopped at " + at(result.stop) + ", the plain reader at " + at(plain_stop);
  }
  std::size_t next_reported = 0;
  for (std::uint32_t number = 0; number < plain.size(); ++number) {
    const PlainRecord& record = plain[number];
    const bool expected =
        KeyStandsInRecord(record, data_end, filter.folded_key) && IntegerPasses(record, filter);
    const bool was_reported =
        next_reported < reported.size() && reported[next_reported].number == number;
    if (was_reported && reported[next_reported].record_start != record.start) {
      return "record " + std::to_string(number) + " reported at " +
             at(reported[next_reported].record_start) + ", it starts at " + at(record.start);
    }
    if (KeyInFields(record, filter.folded_key) && IntegerPasses(record, filter) && !was_reported) {
      return "record " + std::to_string(number) + " passes the filter but was not reported";
    }
    if (was_reported != expected) {
      return "record " + std::to_string(number) + (was_reported ? " reported" : " not reported") +
             ", the key standing in it " +
             (KeyStandsInRecord(record, data_end, filter.folded_key) ? "yes" : "no");
    }
    if (was_reported) {
      const std::string read = SkimmedReadDifference(record, data_end, field_kinds);
      if (!read.empty()) return "record " + std::to_string(number) + " " + read;
      ++next_reported;
    }
  }
  if (next_reported != reported.size()) {
    return "reported " + std::to_string(reported.size() - next_reported) +
           " more records, out of order or beyond those skimmed";
  }
  return "";
}

}  // namespace verdant::testing

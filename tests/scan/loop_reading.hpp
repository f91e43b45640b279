// What the read loop hands over from a data file, by the plain loop or by a
// search's, which takes a large file in chunks: every visited record's
// fields, start and number, and the failure that ends the loop. Shared by
// the tests of the chunked search and the reader's fuzzer, which compare
// the two; no test framework here.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/fatal.hpp"
#include "files/data_files.hpp"
#include "files/read_buffer.hpp"
#include "format/records.hpp"
#include "support/fixture_lines.hpp"
#include "support/in_place_line.hpp"

namespace verdant::testing {

struct Visit {
  std::vector<std::string> fields;  // integers in decimal
  std::uint64_t start;
  std::uint64_t number;
  bool operator==(const Visit&) const = default;
};

struct LoopReading {
  std::vector<Visit> visits;
  std::string failure;            // the message and its file; empty at the end of data
  std::uint64_t start_after = 0;  // RecordStart() after a failure
  std::uint64_t number_after = 0;
  // A record was visited that starts at or past the file position of the
  // descriptor: its bytes were read with pread(), as only the chunks are.
  bool took_chunks = false;
};

template <typename View>
std::vector<std::string> FieldsOf(const View& record) {
  std::vector<std::string> fields;
  ForEachField(record, [&](auto, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::int16_t>) {
      fields.push_back(std::to_string(value));
    } else {
      fields.emplace_back(value);
    }
  });
  return fields;
}

// A field as it can be printed: control bytes and bytes from 127 up as \xNN.
inline std::string Printable(std::string_view text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string printable;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) {
      printable += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
    } else {
      printable += c;
    }
  }
  return printable;
}

inline std::string Described(const Visit& visit) {
  std::string text =
      "record " + std::to_string(visit.number) + " at byte " + std::to_string(visit.start) + ":";
  for (const std::string& field : visit.fields) text += " [" + Printable(field) + "]";
  return text;
}

inline void PrintTo(const Visit& visit, std::ostream* out) { *out << Described(visit); }

// Empty when the two readings agree; else the first difference.
inline std::string DifferenceOf(const LoopReading& plain, const LoopReading& chunked) {
  const std::size_t common = std::min(plain.visits.size(), chunked.visits.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (plain.visits[i] != chunked.visits[i]) {
      return "visit " + std::to_string(i) + ": plain " + Described(plain.visits[i]) + "; chunked " +
             Described(chunked.visits[i]);
    }
  }
  if (plain.visits.size() != chunked.visits.size()) {
    const LoopReading& longer = plain.visits.size() > common ? plain : chunked;
    return "plain " + std::to_string(plain.visits.size()) + " visits, chunked " +
           std::to_string(chunked.visits.size()) +
           "; the first extra: " + Described(longer.visits[common]);
  }
  if (plain.failure != chunked.failure) {
    return "failure: plain \"" + plain.failure + "\", chunked \"" + chunked.failure + "\"";
  }
  // RecordStart() is the failing record's only after a failure.
  if (!plain.failure.empty() && plain.start_after != chunked.start_after) {
    return "RecordStart() after the failure: plain " + std::to_string(plain.start_after) +
           ", chunked " + std::to_string(chunked.start_after);
  }
  if (plain.number_after != chunked.number_after) {
    return "RecordNumber() after the loop: plain " + std::to_string(plain.number_after) +
           ", chunked " + std::to_string(chunked.number_after);
  }
  return "";
}

// The descriptor open on the file, whose file position is where read() has
// read to; -1 if there is none.
inline int DescriptorOf(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(path, error);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == file) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

// The plain loop; a search's, visiting; and a search's that prints each
// record found where it is found, whose visits are read back from the rows
// printed and know no record's place.
enum class Loop { kPlain, kChunked, kPrinted };

// Whether line is the bytes of one record that the in-place reader reads
// whole, as the fields given.
template <typename View>
bool ReadsInPlaceAs(std::string_view line, const std::vector<std::string>& fields) {
  std::string padded;
  View record;
  return testing::ReadInPlace(line, padded, record) && FieldsOf(record) == fields;
}

// A record's fields as a row of the printed loop, and the rows back: the
// count of fields, then each field's length and bytes, so that a field may
// hold any byte. The row has a field more when the line it came with is not
// that record's own bytes, for the visits to differ.
template <typename View>
void AppendRowOf(const View& record, std::string_view line, std::string& rows) {
  std::vector<std::string> fields = FieldsOf(record);
  if (!line.empty() && !ReadsInPlaceAs<View>(line, fields)) fields.emplace_back("(another line)");
  rows += std::to_string(fields.size()) + ":";
  for (const std::string& field : fields) rows += std::to_string(field.size()) + ":" + field;
}

inline std::vector<Visit> VisitsOfRows(std::string_view rows) {
  const auto number = [&rows] {
    const std::size_t colon = rows.find(':');
    const std::size_t value = std::stoul(std::string(rows.substr(0, colon)));
    rows.remove_prefix(colon + 1);
    return value;
  };
  std::vector<Visit> visits;
  while (!rows.empty()) {
    Visit visit{{}, 0, 0};
    for (std::size_t fields = number(); fields > 0; --fields) {
      const std::size_t length = number();
      visit.fields.emplace_back(rows.substr(0, length));
      rows.remove_prefix(length);
    }
    visits.push_back(std::move(visit));
  }
  return visits;
}

// The reading with the places of its visits left out, as the printed loop
// gives them.
inline LoopReading WithoutPlaces(LoopReading reading) {
  for (Visit& visit : reading.visits) visit.start = visit.number = 0;
  return reading;
}

// Reads the View's file in the folder through the loop, visiting the
// records that matches takes. Whether records came from chunks is noted
// only when asked: finding the descriptor costs more than a small file's
// reading.
template <typename View, typename Matches>
LoopReading ReadThrough(const std::filesystem::path& folder, const ReadTuning& tuning,
                        const Matches& matches, Loop loop, bool note_chunks = false,
                        const SkimFilter& filter = {}) {
  DataFiles files(folder, tuning);
  LoopReading reading;
  try {
    files.OpenForReading(View::kFileName);
    const int fd = note_chunks ? DescriptorOf(folder / View::kFileName) : -1;
    const auto visit = [&](const View& record) {
      reading.visits.push_back({FieldsOf(record), files.RecordStart(), files.RecordNumber()});
      if (fd >= 0 && !reading.took_chunks) {
        const off_t read_to = ::lseek(fd, 0, SEEK_CUR);
        reading.took_chunks =
            read_to >= 0 && files.RecordStart() >= static_cast<std::uint64_t>(read_to);
      }
    };
    if (loop == Loop::kPrinted) {
      std::string rows;
      try {
        files.PrintMatching<View>(
            matches,
            [](const View& record, std::string_view line, std::string& out) {
              AppendRowOf(record, line, out);
            },
            [&](std::string_view printed) { rows += printed; }, filter);
      } catch (...) {
        reading.visits = VisitsOfRows(rows);
        throw;
      }
      reading.visits = VisitsOfRows(rows);
    } else if (loop == Loop::kChunked) {
      files.ForEachMatching<View>(matches, visit, filter);
    } else {
      files.ForEach<View>([&](const View& record) {
        if (matches(record)) visit(record);
      });
    }
  } catch (const FatalError& failure) {
    reading.failure = failure.Message() + " in " + failure.File();
    reading.start_after = files.RecordStart();
  }
  reading.number_after = files.RecordNumber();
  return reading;
}

inline std::string LineOf(const SortRecord& record) { return SortLine(record); }
inline std::string LineOf(const CulturalRecord& record) { return CulturalLine(record); }

// A file is taken in chunks from the first record end the read loop meets
// once the reader has made its first reads of a buffer each itself, unless
// it has to read again before: a first record that ends within the last of
// those reads, not at its end, lets a tiny buffer have chunks. The record
// is the View's shortest, its first text made as long as that needs.
template <typename View>
std::string LeadIn(std::size_t buffer_size) {
  OwnedRecord<View> record;
  const std::size_t shortest = LineOf(record).size();
  const std::size_t wanted = kBuffersBeforeChunks * buffer_size - 2;
  record.*std::get<0>(OwnedRecord<View>::kFields).member =
      std::string(wanted - std::min(wanted, shortest), 'p');
  return LineOf(record);
}

// The least buffer for which the lead-in can be as long as it needs: the
// View's shortest record is no longer.
template <typename View>
std::size_t LeastLeadInBuffer() {
  const std::size_t shortest = LineOf(OwnedRecord<View>{}).size();
  return (shortest + 2 + kBuffersBeforeChunks - 1) / kBuffersBeforeChunks;
}

}  // namespace verdant::testing

// The search of the rest of a large file in chunks, on every core there is:
// when a read loop hands a file over, what a chunk keeps of the records it
// finds, and the splice of the chunks' records with those the loop's own
// reader reads between them, so that the loop hands over every record in
// file order, exactly as its reader alone would read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "format/record_in_place.hpp"
#include "scan/chunk_records.hpp"
#include "scan/chunk_scan.hpp"
#include "scan/record_skim.hpp"

namespace verdant {

// A file this many times larger than the read buffer is searched in chunks,
// once the reader has read this many buffers of it itself: what shows
// first, such as a first page of results, never waits for a scan to start.
inline constexpr std::size_t kChunksFromBuffers = 64;
inline constexpr std::size_t kBuffersBeforeChunks = 4;

inline bool IsLargeForChunks(std::uint64_t file_size, std::size_t buffer_size) {
  return file_size > kChunksFromBuffers * buffer_size;
}

inline bool ChunksDue(std::uint64_t offset, std::size_t buffer_size) {
  return offset >= kBuffersBeforeChunks * buffer_size;
}

// What a chunked search keeps of the records found, and how the read loop
// takes them: each one visited as a View. A record found in a chunk is kept
// whole by the worker, and read again where it was kept; a visit may wait
// for the user page after page, so a chunk keeps little while it waits.
template <typename View, typename Visit>
struct VisitEach {
  static constexpr bool kKeepsRows = false;
  static constexpr std::size_t kKeptMost = std::size_t{8} * 1024;
  Visit& visit;
  static void Keep(const View& /*record*/, std::string_view bytes, std::string& kept) {
    kept.append(bytes);
  }
  void Found(const View& record) { visit(record); }
};

// Or each one printed, by print on the thread that found it, and the rows
// handed to take in file order: with its bytes when a chunk's scan read it
// in place.
template <typename View, typename Print, typename Take>
struct PrintEach {
  static constexpr bool kKeepsRows = true;
  static constexpr std::size_t kKeptMost = std::numeric_limits<std::size_t>::max();
  const Print& print;
  Take& take;
  std::string row;
  void Keep(const View& record, std::string_view bytes, std::string& kept) const {
    print(record, bytes, kept);
  }
  void Found(const View& record) {
    row.clear();
    print(record, std::string_view(), row);
    take(std::string_view(row));
  }
  void TakeRows(std::string_view rows) {
    if (!rows.empty()) take(rows);
  }
};

// Or nothing kept, nothing taken: a scan for the records' forms alone.
template <typename View>
struct KeepNothing {
  static constexpr bool kKeepsRows = true;
  static constexpr std::size_t kKeptMost = std::numeric_limits<std::size_t>::max();
  static void Keep(const View& /*record*/, std::string_view /*bytes*/, std::string& /*kept*/) {}
  static void Found(const View& /*record*/) {}
  static void TakeRows(std::string_view /*rows*/) {}
};

// The file a chunked search reads: the descriptor, from begin, the start of
// a record, to its size.
struct ChunkedFile {
  int fd;
  std::uint64_t begin;
  std::uint64_t end;
};

// Searches the rest of the file in chunks for the records that matches
// takes, each of which passes the filter, and hands them to the loop in file
// order, with the records between chunks read by the loop's reader. The
// loop it serves lends it:
//   std::uint64_t Offset()          where its reader stands
//   void RestartAt(std::uint64_t)   its reader goes on from there
//   bool AtEndOfData()
//   void ReadNext()                 its reader's next record, taken as it takes it
//   void Take(take)                 runs take(), which takes the rows of records found
//   void TakeAt(start, number, take)  and of a record found, whose place is given
//   std::uint64_t& RecordsRead()    the records read so far, counted on
// False when no chunk scan can be started (no thread to be had): the loop
// then reads on by itself.
template <typename View, typename Matches, typename Found, typename Loop>
bool SearchInChunks(Loop& loop, const ChunkedFile& file, const ChunkScanTuning& tuning,
                    const std::function<void()>& between_reads, const Matches& matches,
                    const SkimFilter& filter, Found& found) {
  const Found& keeper = found;
  const auto scan_chunk = [&matches, &filter, &keeper](const ChunkBytes& bytes,
                                                       ChunkFindings& findings) {
    return ScanChunkRecords<View>(
        bytes, filter, matches,
        [&keeper](const View& kept, std::string_view bytes_of, std::string& into) {
          keeper.Keep(kept, bytes_of, into);
        },
        findings);
  };
  std::optional<ChunkScan> scan;
  try {
    scan.emplace(file.fd, file.begin, file.end, tuning, scan_chunk, between_reads,
                 Found::kKeptMost);
  } catch (const std::system_error&) {
    return false;
  }
  std::uint64_t taken_to = loop.Offset();
  ChunkScan::Segment segment;
  while (scan->Next(segment)) {
    if (!segment.found_start) continue;
    if (taken_to < segment.start) {
      if (loop.Offset() != taken_to) loop.RestartAt(taken_to);
      while (loop.Offset() < segment.start) {
        if (loop.AtEndOfData()) return true;
        loop.ReadNext();
      }
      taken_to = loop.Offset();
    }
    if (taken_to != segment.start) continue;  // it began inside a record
    const std::uint64_t records_before = loop.RecordsRead();
    if constexpr (Found::kKeepsRows) {
      loop.Take([&] { found.TakeRows(segment.kept); });
    } else {
      const char* const kept_end = segment.kept.data() + segment.kept.size();
      for (const ChunkFindings::Found& each : segment.found) {
        const char* next = segment.kept.data() + each.kept_at;
        View record;
        ReadRecordInPlace(next, kept_end, record);
        loop.TakeAt(each.offset, records_before + each.number + 1, [&] { found.Found(record); });
      }
    }
    loop.RecordsRead() = records_before + segment.records;
    taken_to = segment.end;
  }
  if (loop.Offset() != taken_to) loop.RestartAt(taken_to);
  return true;
}

}  // namespace verdant

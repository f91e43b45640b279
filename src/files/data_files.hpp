// The flower files: at most one open at a time, for reading front to back or
// for appending whole lines. Every failure ends the program through
// FatalReport with the message for its situation, and names the file it
// concerns (none when no file is open).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/fatal.hpp"
#include "files/line_writer.hpp"
#include "files/read_buffer.hpp"
#include "format/record_shape.hpp"
#include "format/records.hpp"
#include "scan/chunked_search.hpp"

namespace verdant {

class LineReader;

// How the files are read. Tests make the buffer and the chunks tiny, to put
// every byte of a file at their boundaries.
struct ReadTuning {
  std::size_t buffer_size = kReadBufferSize;
  ChunkScanTuning chunk_scan;
};

class DataFiles {
 public:
  // The files are looked for in this folder: the program's data folder, by
  // default the current one.
  explicit DataFiles(std::filesystem::path folder = ".", ReadTuning tuning = {});
  ~DataFiles();
  DataFiles(const DataFiles&) = delete;
  DataFiles& operator=(const DataFiles&) = delete;

  // Called before every read of a file opened for reading from now on, and
  // now and then while a read is kept waiting: a long scan then keeps the
  // screen and the keyboard going. It may throw to end the scan.
  void CallBetweenReads(std::function<void()> between_reads);

  void CloseAllFiles();
  void CloseDataFile();
  void OpenForReading(std::string_view name);
  void OpenForAppending(std::string_view name);  // creates a missing file
  // Ends the program as OpenForAppending would if the named file cannot be
  // opened for appending, but creates and changes nothing.
  void CheckCanAppend(std::string_view name);

  bool AtEndOfData();
  // Where in the file open for reading the record the read loop began last
  // starts: during a visit the visited one's, after a failed read the one
  // that failed (the one that would have come next, when the failure was in
  // finding whether the data had ended).
  std::uint64_t RecordStart() const { return record_start_; }
  // And its number in the file, from 1.
  std::uint64_t RecordNumber() const { return record_number_; }

  // Appends the record's line, of either kind, to the file open for
  // appending, or to the one that has taken its name since it was opened.
  template <typename Record>
  void Append(const Record& record);
  void AppendSortRecord(const SortRecord& record) { Append(record); }
  // Appends runs of whole lines already formed, one after another, as
  // Append does one line but all under one lock, and on the disk before it
  // is let go.
  void AppendLines(std::span<const std::string_view> runs);
  void AppendCulturalRecord(const CulturalRecord& record) { Append(record); }

  // The read loop: hands every record of the open file up to the end of
  // data to visit, in file order, one at a time, as a View (SortRecordView
  // or CulturalRecordView) valid during the visit. The file stays open
  // afterwards. A failure of the reading names the file; one raised by the
  // visit does not.
  template <typename View, typename Visit>
  void ForEach(Visit&& visit) {
    VisitEach<View, Visit> found{visit};
    ReadLoop<View>([](const View&) { return true; }, SkimFilter{}, found, nullptr,
                   LoopWay::kFrontToBack);
  }

  // The read loop of a search: as ForEach, but hands to visit only the
  // records that matches takes. A large file is read and matched in chunks
  // by several threads at once where there are cores for them, so matches
  // must be safe to call from several threads at once and must not throw.
  // Every record matches takes passes the filter: the records of a chunk
  // that surely fail it are only skimmed.
  template <typename View, typename Matches, typename Visit>
  void ForEachMatching(const Matches& matches, Visit&& visit, const SkimFilter& filter = {}) {
    VisitEach<View, Visit> found{visit};
    ReadLoop<View>(matches, filter, found, nullptr, LoopWay::kInChunksWhenLarge);
  }

  // The read loop of a search whose records are printed: as ForEachMatching,
  // but print(record, line, text) appends the row of each record found to a
  // text, and take is handed the rows, in file order, a run of them at a
  // time. line is the record's bytes where it was read in its usual form, as
  // the in-place reader reads it (a record found in a chunk), and empty
  // otherwise. print is called where matches is, and must be as safe.
  template <typename View, typename Matches, typename Print, typename Take>
  void PrintMatching(const Matches& matches, const Print& print, Take&& take,
                     const SkimFilter& filter = {}) {
    PrintEach<View, Print, Take> found{print, take, {}};
    ReadLoop<View>(matches, filter, found, nullptr, LoopWay::kInChunksWhenLarge);
  }

  // The read loop of the check: reads every record as a search does, and
  // hands to observe the shape of each one read by the general rules, that
  // is each one not in its usual written form, in file order; the one that
  // fails too, before its failure is thrown. A record in its usual form is
  // one whole line.
  using ShapeObserver = std::function<void(const RecordShape&)>;
  template <typename View>
  void SurveyRecords(const ShapeObserver& observe) {
    KeepNothing<View> found;
    ReadLoop<View>([](const View&) { return false; }, kNoRecordPasses, found, &observe,
                   LoopWay::kInChunksWhenLarge);
  }

  // Where the reader of the file open for reading stands: after a read loop
  // that reached the end of the data, where the data ends.
  std::uint64_t ReadOffset() const { return ReaderOffset(); }

 private:
  enum class LoopWay { kFrontToBack, kInChunksWhenLarge };

  // One handler around the whole loop, not one a record: the loop costs
  // nothing more while nothing fails.
  template <typename View, typename Matches, typename Found>
  void ReadLoop(const Matches& matches, const SkimFilter& filter, Found& found,
                const ShapeObserver* observe, LoopWay way) {
    OwnedRecord<View> storage;
    View record;
    bool visiting = false;
    bool reading = false;  // a record, not the end of data
    const auto take_found = [&](auto&& take) {
      visiting = true;
      take();
      visiting = false;
    };
    const auto read_next = [&] {
      reading = true;
      ReadRecord(record, storage, observe);
      reading = false;
      if (matches(static_cast<const View&>(record))) {
        take_found([&] { found.Found(record); });
      }
    };
    try {
      while (!ReaderAtEndOfData()) {
        if (way == LoopWay::kInChunksWhenLarge && ChunksDueNow()) {
          chunk_scan_possible_ = false;  // once a file
          LoopForChunks<decltype(read_next), decltype(take_found)> loop{*this, read_next,
                                                                        take_found};
          if (const auto rest = RestOfTheFile()) {
            SearchInChunks<View>(loop, *rest, tuning_.chunk_scan, between_reads_, matches, filter,
                                 found);
          }
          continue;
        }
        read_next();
      }
    } catch (FatalError& failure) {
      if (visiting) throw;
      // A failure in looking for the end of data is one in the record
      // that would have come next.
      if (!reading) NoteRecordStart();
      NameTheOpenFile(failure);
      throw;
    }
  }

  struct OpenFile;
  // Opens for reading with O_RDONLY, else for appending.
  void Open(std::string_view name, int flags);
  LineReader& Reader();
  std::filesystem::path OpenPath() const;
  bool ReaderAtEndOfData();
  // Names the open file in a failure that names none yet.
  void NameTheOpenFile(FatalError& failure) const;
  // Reads the next record where it lies in the read buffer when it can,
  // else into storage; record views the one or the other.
  template <typename View>
  void ReadRecord(View& record, OwnedRecord<View>& storage, const ShapeObserver* observe);
  int AppendingDescriptor();
  void WriteAppending(std::span<const std::string_view> runs, LinesSync sync);

  // The record the read loop begins next starts here.
  void NoteRecordStart();
  bool ChunksDueNow();
  // The rest of the open file, from the reader on; empty when its size
  // cannot be had.
  std::optional<ChunkedFile> RestOfTheFile() const;
  std::uint64_t ReaderOffset() const;
  void RestartReaderAt(std::uint64_t offset);

  // The read loop as a chunked search takes it.
  template <typename ReadNextRecord, typename TakeFoundRecord>
  struct LoopForChunks {
    DataFiles& files;
    ReadNextRecord& read_next;
    TakeFoundRecord& take_found;
    std::uint64_t Offset() const { return files.ReaderOffset(); }
    void RestartAt(std::uint64_t offset) { files.RestartReaderAt(offset); }
    bool AtEndOfData() { return files.ReaderAtEndOfData(); }
    void ReadNext() { read_next(); }
    template <typename Taking>
    void Take(const Taking& take) {
      take_found(take);
    }
    template <typename Taking>
    void TakeAt(std::uint64_t start, std::uint64_t number, const Taking& take) {
      files.record_start_ = start;
      files.record_number_ = number;
      take_found(take);
    }
    std::uint64_t& RecordsRead() { return files.record_number_; }
  };

  std::filesystem::path folder_;
  std::function<void()> between_reads_;
  std::unique_ptr<OpenFile> open_;
  ReadTuning tuning_;
  bool chunk_scan_possible_ = false;  // a large file open for reading
  std::uint64_t record_start_ = 0;
  std::uint64_t record_number_ = 0;
};

}  // namespace verdant

// The flower files: at most one open at a time, for reading front to back or
// for appending whole lines. Every failure ends the program through
// FatalReport with the message for its situation, and names the file it
// concerns (none when no file is open).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "base/fatal.hpp"
#include "data/records.hpp"

namespace verdant {

class LineReader;

class DataFiles {
 public:
  // The files are looked for in this folder: the program's data folder, by
  // default the current one.
  explicit DataFiles(std::filesystem::path folder = ".");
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
  // that failed.
  std::uint64_t RecordStart() const { return record_start_; }

  // Appends the record's line, of either kind, to the file open for
  // appending, or to the one that has taken its name since it was opened.
  template <typename Record>
  void Append(const Record& record);
  void AppendSortRecord(const SortRecord& record) { Append(record); }
  void AppendCulturalRecord(const CulturalRecord& record) { Append(record); }

  // The read loop: hands every record of the open file up to the end of
  // data to visit, in file order, one at a time, as a View (SortRecordView
  // or CulturalRecordView) valid during the visit. The file stays open
  // afterwards. A failure of the reading names the file; one raised by the
  // visit does not. One handler around the whole loop, not one a record:
  // the loop costs nothing more while nothing fails.
  template <typename View, typename Visit>
  void ForEach(Visit&& visit) {
    OwnedRecord<View> storage;
    View record;
    bool visiting = false;
    try {
      while (!ReaderAtEndOfData()) {
        ReadRecord(record, storage);
        visiting = true;
        visit(static_cast<const View&>(record));
        visiting = false;
      }
    } catch (FatalError& failure) {
      if (!visiting) NameTheOpenFile(failure);
      throw;
    }
  }

 private:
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
  void ReadRecord(View& record, OwnedRecord<View>& storage);
  int AppendingDescriptor();

  std::filesystem::path folder_;
  std::function<void()> between_reads_;
  std::unique_ptr<OpenFile> open_;
  std::uint64_t record_start_ = 0;
};

}  // namespace verdant

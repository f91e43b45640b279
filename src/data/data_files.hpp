// The flower files: at most one open at a time, for reading front to back or
// for appending whole lines. Every failure ends the program through
// FatalReport with the message for its situation, and names the file.
#pragma once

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
  // The files are looked for in this folder (the current one in the program).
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
  // Reads the next record into the given one, reusing its storage.
  void ReadSortRecord(SortRecord& record);
  void ReadCulturalRecord(CulturalRecord& record);
  SortRecord ReadSortRecord();
  CulturalRecord ReadCulturalRecord();
  void AppendSortRecord(const SortRecord& record);
  void AppendCulturalRecord(const CulturalRecord& record);

  // The read loop: hands every record up to the end of data to visit, in file
  // order, one at a time, as a view valid during the visit. The file stays
  // open afterwards. A failure of the reading names the file; one raised by
  // the visit does not.
  template <typename Visit>
  void ForEachSortRecord(Visit&& visit) {
    ReadLoop<SortRecord, SortRecordView>(visit);
  }
  template <typename Visit>
  void ForEachCulturalRecord(Visit&& visit) {
    ReadLoop<CulturalRecord, CulturalRecordView>(visit);
  }

 private:
  struct OpenFile;
  LineReader& Reader();
  std::filesystem::path OpenPath() const;
  bool ReaderAtEndOfData();
  // Names the open file in a failure that names none yet.
  void NameTheOpenFile(FatalError& failure) const;
  // One handler around the whole loop, not one a record: the loop costs
  // nothing more while nothing fails.
  template <typename Record, typename View, typename Visit>
  void ReadLoop(Visit& visit) {
    Record storage;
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
  // Reads the next record where it lies in the read buffer when it can,
  // else into storage; record views the one or the other.
  void ReadRecord(SortRecordView& record, SortRecord& storage);
  void ReadRecord(CulturalRecordView& record, CulturalRecord& storage);
  void ReadFields(SortRecord& record);
  void ReadFields(CulturalRecord& record);
  int AppendingDescriptor();

  std::filesystem::path folder_;
  std::function<void()> between_reads_;
  std::unique_ptr<OpenFile> open_;
};

}  // namespace verdant

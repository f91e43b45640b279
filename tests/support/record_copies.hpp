// Records kept past the read loop's visit, for tests that compare what a
// file holds with what they expect.
#pragma once

#include <vector>

#include "files/data_files.hpp"
#include "format/records.hpp"

namespace verdant::testing {

// A copy of the view that owns its texts.
template <typename View>
OwnedRecord<View> OwnedCopy(const View& view) {
  return RecordCopy<OwnedRecord<View>>(view);
}

// Every record of the kind's file, read front to back through the read
// loop; the file stays open, as after the loop.
template <typename Record>
std::vector<Record> ReadAllRecords(DataFiles& files) {
  files.OpenForReading(Record::kFileName);
  std::vector<Record> records;
  files.ForEach<RecordView<Record>>(
      [&](const RecordView<Record>& record) { records.push_back(OwnedCopy(record)); });
  return records;
}

}  // namespace verdant::testing

// Any record appended reads back field for field, over generated records.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "data/data_files.hpp"
#include "data/line_writer.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

// Bytes that mean something to the line format, and some that do not.
constexpr char kAlphabetBytes[] = "ab Z09,\r\n\t\"'\x1a\xdb\xb0\x00;-.";
// The explicit length keeps the NUL byte inside the array as one of the picks and drops just the
// literal's own terminator; a view made from the pointer alone would end at that NUL.
constexpr std::string_view kAlphabet{kAlphabetBytes, sizeof kAlphabetBytes - 1};
constexpr int kRecords = 2000;
constexpr std::size_t kLongestText = 40;

class RecordGenerator {
 public:
  explicit RecordGenerator(unsigned seed) : random_(seed) {}

  std::string Text() {
    // Lengths run from 0 to 40, so empty texts occur too.
    std::string text(random_() % (kLongestText + 1), ' ');
    for (char& c : text) c = kAlphabet[random_() % kAlphabet.size()];
    return text;
  }
  // Keeps the low 16 bits, so heights cover the whole signed range; 0xffff, for example, becomes
  // -1.
  std::int16_t Height() { return static_cast<std::int16_t>(random_() & 0xffff); }

  SortRecord Sort() { return {Text(), Height(), Text(), Text(), Text()}; }
  CulturalRecord Cultural() {
    return {Text(), Text(), Text(), Text(), Text(), Text(), Text(), Text(),
            Text(), Text(), Text(), Text(), Text(), Text(), Text()};
  }

 private:
  std::mt19937 random_;
};

// What a text reads back as: the writer stands in for the double quote and
// leaves out the end mark, and the reader drops NUL bytes.
std::string AsReadBack(std::string text) {
  std::replace(text.begin(), text.end(), '"', kQuoteStandIn);
  std::erase(text, '\x1a');
  std::erase(text, '\0');
  return text;
}

// The height is not a text and must come back unchanged, so just the members listed in kSortTexts
// are mapped.
SortRecord AsReadBack(SortRecord record) {
  for (const auto text : kSortTexts<std::string>) record.*text = AsReadBack(record.*text);
  return record;
}

CulturalRecord AsReadBack(CulturalRecord record) {
  for (const auto text : kCulturalFields<std::string>) record.*text = AsReadBack(record.*text);
  return record;
}

class RoundTrip : public ::testing::Test {
 protected:
  // Declared before files_, which is built from its path and destroyed ahead of it.
  testing::TempFolder folder_;
  DataFiles files_{folder_.Path()};
  // A fixed seed gives the same records on each run, so a reported record number can be
  // reproduced.
  RecordGenerator generate_{20240611};
};

TEST_F(RoundTrip, SortRecordsReadBackFieldForField) {
  std::vector<SortRecord> written;
  files_.OpenForAppending(kSortFileName);
  for (int i = 0; i < kRecords; ++i) {
    written.push_back(generate_.Sort());
    files_.AppendSortRecord(written.back());
  }
  files_.OpenForReading(kSortFileName);
  std::size_t index = 0;
  files_.ForEachSortRecord([&](const SortRecordView& record) {
    // Keeps written[index] in range if surplus records turn up. ASSERT_LT returns from the lambda
    // alone, so it does not itself stop the iteration.
    ASSERT_LT(index, written.size());
    EXPECT_EQ(OwnedCopy(record), AsReadBack(written[index])) << "record " << index;
    ++index;
  });
  // Catches a file that yields too few records, which the checks inside the lambda cannot see.
  EXPECT_EQ(index, written.size());
}

TEST_F(RoundTrip, CulturalRecordsReadBackFieldForField) {
  std::vector<CulturalRecord> written;
  files_.OpenForAppending(kCulturalFileName);
  for (int i = 0; i < kRecords; ++i) {
    written.push_back(generate_.Cultural());
    files_.AppendCulturalRecord(written.back());
  }
  files_.OpenForReading(kCulturalFileName);
  std::size_t index = 0;
  // Generated texts hold commas and line ends, so a reader that split on those bytes would get out
  // of step with index and fail here.
  files_.ForEachCulturalRecord([&](const CulturalRecordView& record) {
    ASSERT_LT(index, written.size());
    EXPECT_EQ(OwnedCopy(record), AsReadBack(written[index])) << "record " << index;
    ++index;
  });
  EXPECT_EQ(index, written.size());
}

TEST_F(RoundTrip, ReadingByValueGivesTheSameRecords) {
  const SortRecord sort = generate_.Sort();
  const CulturalRecord cultural = generate_.Cultural();
  files_.OpenForAppending(kSortFileName);
  files_.AppendSortRecord(sort);
  files_.OpenForAppending(kCulturalFileName);
  files_.AppendCulturalRecord(cultural);
  files_.OpenForReading(kSortFileName);
  EXPECT_EQ(files_.ReadSortRecord(), AsReadBack(sort));
  files_.OpenForReading(kCulturalFileName);
  EXPECT_EQ(files_.ReadCulturalRecord(), AsReadBack(cultural));
  // The cultural file was opened for reading last, so the end asked about here is the one after
  // its single record.
  EXPECT_TRUE(files_.AtEndOfData());
}

}  // namespace
}  // namespace verdant

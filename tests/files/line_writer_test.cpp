// The written line and where appended lines go.
#include "files/line_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "failure_of.hpp"
#include "files/data_files.hpp"
#include "files/file_errors.hpp"
#include "support/record_copies.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

using namespace std::string_literals;

// The expected line includes the closing CR LF, so a writer that dropped or doubled it would fail
// these cases.
struct LineCase {
  std::string_view name;
  std::vector<LineField> fields;
  std::string line;
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const LineCase& value, std::ostream* out) { *out << value.name; }

// A double quote inside a text would close it early on reading, so it is written as an apostrophe,
// one for one: 5" pot becomes 5' pot. Byte 26 is left out, so a, byte 26, b gives ab. Commas and
// CR LF within quotes stay, and a record without fields is still a line of its own. The literal
// holding byte 26 is split in two because the b would otherwise be taken as another hex digit of
// the escape.
const LineCase kLineCases[] = {
    {"TextIntegerText", {"Sun", std::int16_t{18}, "BULB"}, "\"Sun\",18,\"BULB\"\r\n"},
    {"EmptyText", {""}, "\"\"\r\n"},
    {"Integers",
     {std::int16_t{0}, std::int16_t{-7}, std::int16_t{-32768}, std::int16_t{32767}},
     "0,-7,-32768,32767\r\n"},
    {"SeparatorsInsideTextStay", {" a, b \r\n c "}, "\" a, b \r\n c \"\r\n"},
    {"QuoteBecomesApostrophe", {"5\" pot", "\"\""}, "\"5' pot\",\"''\"\r\n"},
    {"EndMarkIsLeftOut",
     {"a\x1a"
      "b"},
     "\"ab\"\r\n"},
    {"NoFields", {}, "\r\n"},
};

class WrittenLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(WrittenLine, HasExactlyTheseBytes) {
  EXPECT_EQ(FormRecordLine(GetParam().fields), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, WrittenLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

const SortRecord kPlant{"Sun/Yes/Spring", 18, "Tulip / Tulipa", "Border", "BULB"};
// The texts stand in quotes and the height bare, in the order of the record's members.
const std::string kPlantLine = "\"Sun/Yes/Spring\",18,\"Tulip / Tulipa\",\"Border\",\"BULB\"\r\n";

struct AppendCase {
  std::string_view name;
  std::string before;  // the file's bytes before the append
  std::string after;   // and after it
};

void PrintTo(const AppendCase& value, std::ostream* out) { *out << value.name; }

const std::string kOldLine = "\"old\",1,\"x\",\"y\",\"z\"\r\n";
// A mark in front of these makes 128 bytes, just within the stretch at the end of the file that is
// searched. One more byte behind them makes 129 and puts the mark out of reach.
const std::string k127Bytes(127, 'q');

// The new line replaces the first mark found in the searched stretch and whatever follows it, so
// the hidden bytes and the second mark go as well. A file shorter than 128 bytes is searched
// whole: there the mark at its first byte leaves nothing but the new line.
const AppendCase kAppendCases[] = {
    {"EmptyFile", "", kPlantLine},
    {"NoEndMark", kOldLine, kOldLine + kPlantLine},
    {"EndMarkAtTheEndIsOverwritten", kOldLine + "\x1a", kOldLine + kPlantLine},
    {"EndMarkAloneIsOverwritten", "\x1a", kPlantLine},
    {"FirstEndMarkInTheLast128Bytes", kOldLine + "\x1ahidden\x1a", kOldLine + kPlantLine},
    {"ShortFileIsSearchedFromItsFirstByte", "\x1a" + kOldLine + kOldLine, kPlantLine},
    {"EndMarkExactly128BytesFromTheEnd", "\x1a" + k127Bytes, kPlantLine},
    {"EndMarkFurtherBackIsKept", "\x1a" + k127Bytes + "q", "\x1a" + k127Bytes + "q" + kPlantLine},
};

class AppendPosition : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendPosition, PutsTheLineWhereTheDataEnds) {
  testing::TempFolder folder;
  folder.Write(kSortFileName, GetParam().before);
  DataFiles files(folder.Path());
  files.OpenForAppending(kSortFileName);
  files.AppendSortRecord(kPlant);
  // Closing comes before the comparison, so that anything it did to the file would show too.
  files.CloseAllFiles();
  EXPECT_EQ(folder.Read(kSortFileName), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Files, AppendPosition, ::testing::ValuesIn(kAppendCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The system refuses to write through a descriptor opened for reading only.
TEST(RefusedWrite, EndsWithTheAccessErrorAndLeavesTheFile) {
  testing::TempFolder folder;
  folder.Write(kSortFileName, kOldLine);
  // Opening for reading succeeds, which leaves the refusal to the write itself.
  const int fd = ::open((folder.Path() / kSortFileName).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const LineField fields[] = {"Sun", std::int16_t{18}};
  EXPECT_EQ(testing::FailureOf([&] {
              WriteRecordLine(
                  fd, fields, [] { return true; }, SleepingLockWait());
            }),
            kAccessErrorMessage);
  ::close(fd);
  EXPECT_EQ(folder.Read(kSortFileName), kOldLine);
}

class Appending : public ::testing::Test {
 protected:
  // Must stay declared before files_: members are initialized in this order, and files_ takes its
  // path from the folder.
  testing::TempFolder folder_;
  DataFiles files_{folder_.Path()};
};

TEST_F(Appending, CreatesAMissingFile) {
  files_.OpenForAppending(kCulturalFileName);
  files_.CloseAllFiles();
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / kCulturalFileName));
  EXPECT_EQ(folder_.Read(kCulturalFileName), "");
}

TEST_F(Appending, LinesFollowEachOtherAndAreInTheFileBeforeClosing) {
  files_.OpenForAppending(kSortFileName);
  files_.AppendSortRecord(kPlant);
  // The file is still open here, so a line held back until closing would be missing.
  EXPECT_EQ(folder_.Read(kSortFileName), kPlantLine);
  files_.AppendSortRecord(kPlant);
  EXPECT_EQ(folder_.Read(kSortFileName), kPlantLine + kPlantLine);
}

// Whatever lay behind a far-back end mark stays hidden, new lines included.
TEST_F(Appending, AfterAFarBackEndMarkNothingNewIsRead) {
  // The mark has 128 bytes behind it, one too many for the search, so the append goes to the
  // physical end. Reading stops at the mark and finds the old record alone.
  folder_.Write(kSortFileName, kOldLine + "\x1a" + k127Bytes + "q");
  files_.OpenForAppending(kSortFileName);
  files_.AppendSortRecord(kPlant);
  const std::vector<SortRecord> records = testing::ReadAllRecords<SortRecord>(files_);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].LightColorSeason, "old");
}

TEST_F(Appending, CulturalRecordIsFifteenQuotedTextsInOrder) {
  // Members left unset are written as empty quoted texts, not skipped, which keeps the count at
  // fifteen: Tulip, two empty, BULB, ten empty, last.
  CulturalRecord plant;
  plant.CommonName = "Tulip";
  plant.Class = "BULB";
  plant.Comments3 = "last";
  files_.OpenForAppending(kCulturalFileName);
  files_.AppendCulturalRecord(plant);
  EXPECT_EQ(folder_.Read(kCulturalFileName),
            "\"Tulip\",\"\",\"\",\"BULB\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
            "\"last\"\r\n");
}

}  // namespace
}  // namespace verdant

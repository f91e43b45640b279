/*
 * Checks the data file check from two sides. SurveyFile is run on files with known bytes and must
 * give the number of whole records, the notes on unusual but readable forms, and the fault that
 * ends the reading, if there is one. CheckDataFiles, run through the Check helper, must turn such
 * findings into printed lines and an exit status. Records and lines are counted from 1 and bytes
 * from 0, so many expected places can be worked out from the 36 bytes of a sort line. The last
 * tests cover files that cannot be read and the copy a cut-off mend leaves behind.
 */
#include "commands/file_check.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/check_fixtures.hpp"
#include "commands/file_survey.hpp"
#include "format/records.hpp"
#include "support/temp_folder.hpp"

namespace verdant {

// gtest finds PrintTo through the namespace of its argument, so it stands outside the unnamed
// namespace below, where that lookup would not see it. Without it a failed comparison would show a
// note as raw bytes.
void PrintTo(const Note& note, std::ostream* out) {
  *out << "{kind " << static_cast<int>(note.kind) << ", record " << note.record << ", byte "
       << note.byte << ", count " << note.count << "}";
}
// The comparisons of whole note vectors need this and look it up the same way. All four members
// count, so a note of the right kind at the wrong byte fails.
bool operator==(const Note& a, const Note& b) {
  return a.kind == b.kind && a.record == b.record && a.byte == b.byte && a.count == b.count;
}

namespace {

using testing::Check;
using testing::Checked;
using testing::CulturalLines;
using testing::kThreeLines;
using testing::SortLine;
using testing::SortLines;
using testing::TempFolder;
using testing::WithoutLineEnd;
namespace fs = std::filesystem;
using namespace std::string_literals;

// Holds for plant numbers of one digit, which stand in the line twice: SortLine(10) is two bytes
// longer. A line that ends in LF alone is one byte shorter.
constexpr std::uint64_t kLine = 36;  // a sort line of SortLines

// ---------------------------------------------------------------------------
// The survey: what the read loop makes of a file

struct FaultSeen {
  std::uint64_t record;
  // The offset of the record's first byte, not of the field that went wrong.
  std::uint64_t start;
  RecordShape::Kind kind;
  // The fields read before the fault: 1 when field 2, the Height, is out of range.
  std::size_t fields;
  // True in the cases where nothing but line ends, blanks, tabs and NULs is left after the last
  // record.
  bool holds_nothing;
  bool operator==(const FaultSeen&) const = default;
};

struct SurveyCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters and
  // digits, without blanks.
  const char* name;
  std::string bytes;
  std::uint64_t records;
  std::vector<Note> notes;
  std::optional<FaultSeen> fault;
};

// Copies the fault into a type that can be compared as a whole. No fault becomes an empty
// optional, which equals the std::nullopt of the cases that read to their end.
std::optional<FaultSeen> FaultOf(const Survey& survey) {
  if (!survey.fault) return std::nullopt;
  const Fault& fault = *survey.fault;
  return FaultSeen{fault.record, fault.shape.start, fault.shape.kind, fault.shape.fields,
                   fault.holds_nothing};
}

class SurveyTest : public ::testing::TestWithParam<SurveyCase> {};

TEST_P(SurveyTest, TellsTheRecordsTheFaultAndTheUnusualForms) {
  TempFolder folder;
  folder.Write(kSortFileName, GetParam().bytes);
  const Survey survey = SurveyFile<SortRecordView>(folder.Path());
  EXPECT_TRUE(survey.opened);
  EXPECT_EQ(survey.unreadable, std::nullopt);
  EXPECT_EQ(survey.records, GetParam().records);
  EXPECT_EQ(survey.listed, GetParam().notes);
  EXPECT_EQ(FaultOf(survey), GetParam().fault);
}

using Kind = RecordShape::Kind;
// The record of the issue that made a mend turn a readable file into an
// unreadable one: its Class on a line of its own, after a comma.
const std::string kClassOnTheNextLine = "\"Sun\",5,\"a\",\"Bed\",\n\"BULB\"\r\n";

// The starts follow from the lengths. In TwoRecordsOnOneLine the first line without CR LF fills
// bytes 0 to 33 and the comma byte 34, so record 2 starts at 35, kLine - 1. In the last case the
// empty line takes bytes 36 and 37; four fields of the next line with their commas are 28 bytes,
// so record 3 starts at 38 + 28 = 66. The 8 bytes of "BULB" and CR LF lead to 74, and another 28
// to 102, where record 4 finds one field and then the end.
INSTANTIATE_TEST_SUITE_P(
    Files, SurveyTest,
    ::testing::Values(
        SurveyCase{"OneRecordALine", kThreeLines, 3, {}, std::nullopt},
        SurveyCase{"Empty", "", 0, {}, std::nullopt},
        SurveyCase{
            "OnlyAByte26", "\x1a", 0, {{NoteKind::kHiddenAfterEndMark, 0, 0, 0}}, std::nullopt},
        SurveyCase{"AFieldOnTheNextLine",
                   kClassOnTheNextLine + SortLine(2),
                   2,
                   {{NoteKind::kOverSeveralLines, 1, 0, 2}},
                   std::nullopt},
        SurveyCase{"LineEndsInsideQuotesAreInsideATextNotBetweenFields",
                   "\"a\r\nb\",1,\"c\nd\",\"e\",\"f\"\r\n" + SortLine(2),
                   2,
                   {},
                   std::nullopt},
        SurveyCase{"LineEndsInLfAloneReadButTheLastIsOneRecordMore",
                   SortLines(3, "\n"),
                   3,
                   {},
                   FaultSeen{4, 3 * (kLine - 1) - 1, Kind::kEndedEarly, 1, true}},
        SurveyCase{"EmptyLineAfterTheLastRecord",
                   kThreeLines + "\r\n",
                   3,
                   {},
                   FaultSeen{4, 3 * kLine, Kind::kEndedEarly, 1, true}},
        SurveyCase{"BlanksAndNulsAfterTheLastRecord",
                   kThreeLines + "  \t\0\r\n \n"s,
                   3,
                   {},
                   FaultSeen{4, 3 * kLine, Kind::kEndedEarly, 2, true}},
        SurveyCase{"TwoRecordsOnOneLine",
                   WithoutLineEnd(SortLine(1)) + "," + SortLine(2),
                   2,
                   {{NoteKind::kSharesLine, 2, kLine - 1}},
                   std::nullopt},
        SurveyCase{"NoLineEndAfterTheLastRecord",
                   WithoutLineEnd(kThreeLines),
                   3,
                   {{NoteKind::kNoFinalLineEnd, 3, 2 * kLine}},
                   std::nullopt},
        SurveyCase{"AQuoteNeverClosedInTheLastText",
                   SortLines(2) + "\"Sun\",3,\"a\",\"b\",\"BULB\r\n",
                   3,
                   {{NoteKind::kOpenText, 3, 2 * kLine}},
                   std::nullopt},
        SurveyCase{"DataHiddenAfterAByte26",
                   kThreeLines + "\x1a" + "hid",
                   3,
                   {{NoteKind::kHiddenAfterEndMark, 0, 3 * kLine, 3}},
                   std::nullopt},
        SurveyCase{"AHeightOutOfRange",
                   SortLine(1) + "\"Sun\",40000,\"a\",\"b\",\"c\"\r\n",
                   1,
                   {},
                   FaultSeen{2, kLine, Kind::kOverflow, 1, false}},
        SurveyCase{"ALastLineOfTooFewFields",
                   SortLine(1) + "\"Sun\",2,\"a\"\r\n",
                   1,
                   {},
                   FaultSeen{2, kLine, Kind::kEndedEarly, 3, false}},
        // The empty line is record 2's first field, which takes the first
        // four of the next line; record 3 the rest.
        SurveyCase{"AnEmptyLineAmidTheRecordsShiftsThemAll",
                   SortLine(1) + "\r\n" + SortLines(2),
                   3,
                   {{NoteKind::kOverSeveralLines, 2, 36, 2},
                    {NoteKind::kSharesLine, 3, 66},
                    {NoteKind::kOverSeveralLines, 3, 66, 2}},
                   FaultSeen{4, 102, Kind::kEndedEarly, 1, false}}),
    [](const ::testing::TestParamInfo<SurveyCase>& info) { return info.param.name; });

// A file large enough to be read in chunks on several threads: the notes and
// the fault come from the records between the chunks, numbered as a read from
// the start numbers them.
TEST(Survey, OfALargeFileReadInChunksNumbersItsRecordsAsAPlainRead) {
  constexpr int kRecords = 150'000;  // over 5 MB
  std::string bytes;
  std::uint64_t note_byte = 0;
  for (int n = 1; n <= kRecords; ++n) {
    // The odd record is number 75,000, far from the start, so a later chunk that numbered its
    // records from its own beginning would report too small a number.
    if (n == kRecords / 2) {
      // Taken before the append, so it is the offset of the record's first byte: 74,999 lines of
      // 36 bytes, or 2,699,964.
      note_byte = bytes.size();
      bytes += kClassOnTheNextLine;
    } else {
      // A single digit, 0 to 9, keeps each of these lines at 36 bytes however large n grows.
      bytes += SortLine(n % 10);
    }
  }
  // Where the empty line will begin, and so where record 150,001, the fault, must start: 149,999
  // lines of 36 bytes and one of 27 make 5,399,991.
  const std::uint64_t end = bytes.size();
  bytes += "\r\n";
  TempFolder folder;
  folder.Write(kSortFileName, bytes);
  const Survey survey = SurveyFile<SortRecordView>(folder.Path());
  EXPECT_EQ(survey.records, static_cast<std::uint64_t>(kRecords));
  EXPECT_EQ(survey.listed,
            (std::vector<Note>{{NoteKind::kOverSeveralLines, kRecords / 2, note_byte, 2}}));
  EXPECT_EQ(FaultOf(survey), (FaultSeen{kRecords + 1, end, Kind::kEndedEarly, 1, true}));
}

// A cultural field need not be quoted to be read: the bare number in a sort line counts as one of
// the fifteen.
TEST(Survey, ReadsTheCulturalFileAsFifteenTexts) {
  TempFolder folder;
  folder.Write(kCulturalFileName, CulturalLines(2));
  EXPECT_TRUE(SurveyFile<CulturalRecordView>(folder.Path()).ReadsToTheEnd());
  folder.Write(kCulturalFileName, SortLines(3));
  const Survey survey = SurveyFile<CulturalRecordView>(folder.Path());
  // Three sort lines are fifteen fields: one record over three lines.
  EXPECT_EQ(survey.records, 1u);
  EXPECT_EQ(survey.listed, (std::vector<Note>{{NoteKind::kOverSeveralLines, 1, 0, 3}}));
}

TEST(LinesOf, CountsTheLineFeedsBeforeEachPlace) {
  TempFolder folder;
  folder.Write("file", "a\nb\"\n\"\r\n\nc");
  EXPECT_EQ(LinesOf(folder.Path() / "file", {0, 1, 2, 7, 8, 9, 10}),
            (std::vector<std::uint64_t>{1, 1, 2, 3, 4, 5, 5}));
  // A file that is not there gives an empty list, not a line for each place asked for, so a caller
  // must not index the result unchecked.
  EXPECT_EQ(LinesOf(folder.Path() / "missing", {0}), std::vector<std::uint64_t>{});
}

// ---------------------------------------------------------------------------
// The report, as the command prints it

class CheckReportTest : public ::testing::Test {
 protected:
  // Each test starts with two files that have no findings and then replaces, removes or adds to
  // them, so a finding comes from that change.
  void SetUp() override {
    folder_.Write(kSortFileName, kThreeLines);
    folder_.Write(kCulturalFileName, CulturalLines(3));
  }
  TempFolder folder_;
};

TEST_F(CheckReportTest, TheSampleDatabaseReadsToItsEnd) {
  const Checked checked = Check(VERDANT_SAMPLE_FOLDER);
  // The whole output is compared, so a note on either file would fail this too, and the sort file
  // must come before the cultural one.
  EXPECT_EQ(checked.out,
            "bulbs2.dat: 106 records, no findings\n"
            "bulbs.dat: 106 records, no findings\n");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.err, "");
}

// Each case: the sort file's bytes, the lines its check prints, and the
// exit status.
struct ReportCase {
  const char* name;
  std::string bytes;
  // The sort file's part alone: the test adds the line for the cultural file, which keeps its
  // three good records.
  std::string report;
  // 1 where the file has a fault, 0 where it has notes alone.
  int status;
};

// CheckReportTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SortFileReportTest : public CheckReportTest,
                           public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SortFileReportTest, NamesFileLineAndByteOfEachFindingAndWhereTheProgramStops) {
  folder_.Write(kSortFileName, GetParam().bytes);
  const Checked checked = Check(folder_.Path());
  EXPECT_EQ(checked.out, GetParam().report + "bulbs.dat: 3 records, no findings\n");
  EXPECT_EQ(checked.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SortFileReportTest,
    ::testing::Values(
        ReportCase{"EmptyLineAfterTheLastRecord", kThreeLines + "\r\n",
                   "bulbs2.dat:4: byte 108: Input past end of file in record 4, which starts "
                   "here: after the last record there are only empty lines or blanks, which the "
                   "reader takes as one more record (mendable)\n"
                   "bulbs2.dat: 3 records, 1 fault (mendable by check --fix)\n",
                   1},
        ReportCase{"AHeightOutOfRange", SortLine(1) + "\"Sun\",-40000,\"a\",\"b\",\"c\"\r\n",
                   "bulbs2.dat:2: byte 36: Overflow in record 2, which starts here: field 2, "
                   "Height, is outside -32768 to 32767\n"
                   "bulbs2.dat: 1 record, 1 fault\n",
                   1},
        ReportCase{"AnOpenQuoteInALastLineOfTooFewFields", SortLine(1) + "\"Sun\",2,\"a\r\n",
                   "bulbs2.dat:2: byte 36: Input past end of file in record 2, which starts "
                   "here: the data ends after 3 of its 5 fields, inside a text whose quote is "
                   "never closed\n"
                   "bulbs2.dat: 1 record, 1 fault\n",
                   1},
        // Lines are counted as editors count them, line ends inside quotes too.
        ReportCase{"NotesAloneStopNothing",
                   "\"a\r\nb\",1,\"c\",\"d\",\"e\"\r\n" + kClassOnTheNextLine + "\x1a\r\n",
                   "bulbs2.dat:3: byte 22: note: record 2 runs over 2 lines\n"
                   "bulbs2.dat:5: byte 49: note: byte 26 ends the data here: the 2 bytes after "
                   "it are never read\n"
                   "bulbs2.dat: 2 records, 2 notes\n",
                   0}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST_F(CheckReportTest, ListsTheFirstNotesOfAKindAndCountsTheRest) {
  std::string bytes;
  for (std::size_t n = 0; n < kListedPerKind + 5; ++n) bytes += kClassOnTheNextLine;
  folder_.Write(kSortFileName, bytes);
  const Checked checked = Check(folder_.Path());
  // The last listed note and the summary are looked for as one piece, so a line printed between
  // them would fail the test.
  EXPECT_NE(checked.out.find("bulbs2.dat:39: byte 513: note: record 20 runs over 2 lines\n"
                             "bulbs2.dat: 25 records, 25 notes, 5 not listed above\n"),
            std::string::npos)
      << checked.out;
  EXPECT_EQ(checked.out.find("record 21 runs"), std::string::npos);
  EXPECT_EQ(checked.status, 0);
}

TEST_F(CheckReportTest, AMissingFileIsReportedAndTheOtherStillChecked) {
  fs::remove(folder_.Path() / kSortFileName);
  const Checked checked = Check(folder_.Path());
  EXPECT_EQ(checked.out,
            "bulbs2.dat: File not found\n"
            "bulbs2.dat: not read\n"
            "bulbs.dat: 3 records, no findings\n");
  // One file that could not be read is enough for status 1, though the other has no findings.
  EXPECT_EQ(checked.status, 1);
}

TEST_F(CheckReportTest, AFolderInPlaceOfTheFileIsAnAccessError) {
  fs::remove(folder_.Path() / kCulturalFileName);
  // The name exists but cannot be read as a file, which must give another message than a missing
  // file does.
  fs::create_directory(folder_.Path() / kCulturalFileName);
  const Checked checked = Check(folder_.Path());
  EXPECT_NE(checked.out.find("bulbs.dat: Path/File access error\nbulbs.dat: not read\n"),
            std::string::npos)
      << checked.out;
  EXPECT_EQ(checked.status, 1);
}

// What a mend that was cut off left is named by the check, which fails,
// and removed by the next mend.
TEST_F(CheckReportTest, ACopyLeftByACutOffMendIsNamedAndThenRemoved) {
  const fs::path leftover = folder_.Path() / ".bulbs2.dat.mending";
  // The text is four bytes long, the size the report must name.
  folder_.Write(".bulbs2.dat.mending", "part");
  const Checked checked = Check(folder_.Path());
  // Takes the first line with its line feed. If there were none, find would give npos, npos + 1 is
  // 0, and the empty string compared would fail the test.
  EXPECT_EQ(checked.out.substr(0, checked.out.find('\n') + 1),
            "bulbs2.dat: .bulbs2.dat.mending, 4 bytes, was left by a check --fix that was cut off; "
            "the file reads as before "
            "that mend or as mended: check --fix removes it\n");
  // The leftover alone makes the status 1, since both data files read to their end.
  EXPECT_EQ(checked.status, 1);
  const Checked fixed = Check(folder_.Path(), true);
  // Just the beginning is compared, because the report on the cultural file follows it.
  EXPECT_TRUE(
      fixed.out.starts_with("bulbs2.dat: removed .bulbs2.dat.mending, left by a check "
                            "--fix that was cut off\nbulbs2.dat: nothing to mend\n"))
      << fixed.out;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(fixed.status, 0);
  // Removing the leftover must leave the data file itself byte for byte as it was.
  EXPECT_EQ(folder_.Read(kSortFileName), kThreeLines);
}

}  // namespace
}  // namespace verdant

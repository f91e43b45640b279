// The field reader over byte-level cases, each read from memory and from a
// file through buffers so small that every byte sits at a buffer boundary.
#include "format/line_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/fatal.hpp"
#include "files/failure_of.hpp"
#include "files/file_errors.hpp"
#include "files/read_buffer.hpp"
#include "record_reading.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

using namespace std::string_literals;
using testing::TextFieldOf;

// A case with a failure has one letter more in kinds than it has values; the extra letter says
// which kind of read must fail.
struct FieldCase {
  std::string_view name;
  std::string bytes;
  std::string_view kinds;           // one letter per field read: T text, I integer
  std::vector<std::string> values;  // what the fields read as, integers in decimal
  // The message of the read after the values; when there is none, the data
  // has ended after the values.
  std::string_view failure = {};
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const FieldCase& value, std::ostream* out) { *out << value.name; }

// The reader takes a quoted text in one step when its closing quote lies
// within the 64 bytes after the opening one: texts just inside and just
// outside that reach.
const std::string kTextClosingAtTheReachsEnd(63, 'x');
// With 63 bytes of text the closing quote is the 64th byte after the opening one, the last within
// reach; with 64 it is the 65th.
const std::string kTextClosingPastTheReach(64, 'y');

// Fields are taken in sequence whatever line they stand on, so a missing or extra field shifts
// those after it: after an empty line mid-file, the empty line reads as a text, and the quoted "e"
// then meets an integer read and gives 0. Integers round halves to even before the range check:
// 2.5 gives 2, 3.5 gives 4 and -32768.5 still fits as -32768, while 32767.5 becomes 32768 and
// overflows. A zero stays zero under any exponent listed here, but 1E400 overflows.
const FieldCase kFieldCases[] = {
    {"WrittenLine", "\"Sun\",18,\"BULB\"\r\n", "TIT", {"Sun", "18", "BULB"}},
    {"EmptyData", "", "", {}},
    {"DataStartingWithEndMark", "\x1a\"a\"\r\n", "", {}},
    {"FieldAtPhysicalEnd", "", "T", {}, kInputPastEndMessage},
    {"CrLfLastLineEndsTheData",
     "\"a\",1,\"b\",\"c\",\"d\"\r\n\"e\",2,\"f\",\"g\",\"h\"\r\n",
     "TITTTTITTT",
     {"a", "1", "b", "c", "d", "e", "2", "f", "g", "h"}},
    {"TrailingEmptyLineIsAnEmptyFieldThenTheEnd",
     "\"a\",1,\"b\",\"c\",\"d\"\r\n\r\n",
     "TITTTTI",
     {"a", "1", "b", "c", "d", ""},
     kInputPastEndMessage},
    {"OnlyBlanksAfterTheLastLine",
     "\"a\",1,\"b\",\"c\",\"d\"\r\n   ",
     "TITTTT",
     {"a", "1", "b", "c", "d"},
     kInputPastEndMessage},
    {"EmptyLineMidFileShiftsTheFields",
     "\"a\",1,\"b\",\"c\",\"d\"\r\n\r\n\"e\",2,\"f\",\"g\",\"h\"\r\n",
     "TITTTTITTTTI",
     {"a", "1", "b", "c", "d", "", "0", "2", "f", "g", "h"},
     kInputPastEndMessage},
    {"ShortLineTakesFieldsFromTheNext",
     "\"a\",1,\"b\"\r\n\"c\",2,\"d\",\"e\",\"f\"\r\n",
     "TITTTTITT",
     {"a", "1", "b", "c", "2", "d", "0", "f"},
     kInputPastEndMessage},
    {"LongLineGivesFieldsToTheNext",
     "\"a\",1,\"b\",\"c\",\"d\",\"x\"\r\n\"e\",2,\"f\",\"g\",\"h\"\r\n",
     "TITTTTITTTTI",
     {"a", "1", "b", "c", "d", "x", "0", "2", "f", "g", "h"},
     kInputPastEndMessage},
    {"QuotedFieldSpansCrLf", "\"a,\r\nb\",1\r\n", "TI", {"a,\r\nb", "1"}},
    {"LfOnlyLinesStillSeparateButNeverEnd",
     "\"a\",1,\"b\"\n\"c\",2,\"d\"\n",
     "TITTITTI",
     {"a", "1", "b", "c", "2", "d", ""},
     kInputPastEndMessage},
    {"EndMarkMidFileEndsTheData", "\"a\",1\r\n\x1a\"b\",2\r\n", "TI", {"a", "1"}},
    {"FieldAtEndMark", "\"a\",\x1a\"b\"", "TT", {"a"}, kInputPastEndMessage},
    {"EndMarkInsideQuotes",
     "\"ab\x1a"
     "cd\",1",
     "T",
     {"ab"}},
    {"QuotedFieldWithoutClosingQuote", "\"abc, def", "T", {"abc, def"}},
    {"BytesAfterClosingQuoteStartTheNextField", "\"ab\"cd,\"e\"", "TTT", {"ab", "cd", "e"}},
    {"BlanksInsideQuotesStay", "\"  a, b  \",\"\"", "TT", {"  a, b  ", ""}},
    {"BlanksThenCrLfAfterClosingQuote", "\"a\"  \r\n\"b\"\r\n", "TT", {"a", "b"}},
    {"BlanksAfterTheLastClosingQuoteEndTheData", "\"a\"   ", "T", {"a"}},
    {"LoneCrAfterClosingQuote", "\"a\"\r\"b\"", "TT", {"a", "b"}},
    {"CrAfterClosingQuoteTakesOnlyOneCr", "\"a\"\r\r\n\"b\"", "TTT", {"a", "", "b"}},
    {"LfCrLfBeforeAQuotedTextIsSkipped", "\"a\"\n\r\n\"b\"\r\n", "TT", {"a", "b"}},
    {"BlanksAroundFields", "   \"a\"  ,  5  ,  b  \r\n", "TIT", {"a", "5", "b"}},
    {"EmptyQuotedAndEmptyUnquoted", "\"\",,\r\n", "TTT", {"", "", ""}},
    {"UnquotedTextIsTrimmed", "\t  plain text \t  ,x", "TT", {"plain text \t", "x"}},
    {"UnquotedTextOpeningWithAQuote", "\t \"in quotes\" tail,x", "TT", {"in quotes", "x"}},
    {"UnquotedTextWithUnclosedQuote", "\t\"open,x", "TT", {"open", "x"}},
    {"CrEndsUnquotedText", "ab\r\ncd", "TT", {"ab", "cd"}},
    {"LfInUnquotedTextIsSkipped", "ab\ncd,x", "TT", {"abcd", "x"}},
    {"CrAfterLfContinuesUnquotedText", "ab\n\rcd,x", "TT", {"abcd", "x"}},
    {"SecondCrAfterLfEndsUnquotedText", "ab\n\r\rcd", "TT", {"ab", "cd"}},
    {"EndMarkInsideUnquotedText",
     "ab\x1a"
     "cd,x",
     "T",
     {"ab"}},
    {"NulBytesAreDropped",
     "\"a\0b\",1\0"
     "2,c\0d"s,
     "TIT",
     {"ab", "12", "cd"}},
    {"IntegerEndsAtABlankBeforeAWord", "18 word", "IT", {"18", "word"}},
    {"IntegerBlankThenComma", "18  ,\"x\"", "IT", {"18", "x"}},
    {"IntegerAtLineEnd", "7\r\n\"x\"", "IT", {"7", "x"}},
    {"IntegerWithLetters", "abc,\"x\"", "IT", {"0", "x"}},
    {"IntegerWithTrailingLetters", "12ab,", "I", {"12"}},
    {"QuotedHeightReadsZero", "\"18\",\"x\"", "IT", {"0", "x"}},
    {"IntegerLfCountsAsBlank", "1\n8,", "I", {"18"}},
    {"IntegerTabBetweenDigits", "1\t8,", "I", {"18"}},
    {"IntegerCrAfterLfIsSkipped", "1\n\r8,\"x\"", "IT", {"18", "x"}},
    {"IntegerBlankAfterLfEndsTheField", "1\n 8,", "II", {"1", "8"}},
    {"IntegerBlanksThenCrLf", "18  \r\n\"x\"", "IT", {"18", "x"}},
    {"IntegerBlankLeavesLfUnread", "18 \n\"x\"", "IT", {"18", "x"}},
    {"IntegerHalvesAwayFromOddRoundToEven", "1.5,-1.5,-32768.5", "III", {"2", "-2", "-32768"}},
    {"IntegerHalvesRoundToEven", "2.5,3.5,-2.5,0.5,1.49", "IIIII", {"2", "4", "-2", "0", "1"}},
    {"IntegerExponents", "1.5E2,1D1,-2e0,", "III", {"150", "10", "-2"}},
    {"IntegerSignsAndZeros", "-0,+7,00042,-", "IIII", {"0", "7", "42", "0"}},
    {"IntegerLimits", "-32768,32767,32766.5", "III", {"-32768", "32767", "32766"}},
    {"IntegerOverflow", "40000,", "I", {}, kOverflowMessage},
    {"IntegerOverflowBelow", "-32769,", "I", {}, kOverflowMessage},
    {"IntegerRoundedOutOfRange", "32767.5,", "I", {}, kOverflowMessage},
    {"IntegerHugeExponent", "1E400,", "I", {}, kOverflowMessage},
    {"IntegerZeroWithALargeExponent",
     "\"Sun\",0E6,\"x\",\"y\",\"z\"\r\n",
     "TITTT",
     {"Sun", "0", "x", "y", "z"}},
    {"IntegerZerosWithLargeExponents", "0.0e9,00000000E7,-0D99,", "III", {"0", "0", "0"}},
    {"IntegerAtTheEnd", "  ", "I", {}, kInputPastEndMessage},
    {"LongQuotedTextsAroundTheReach",
     "\"" + kTextClosingAtTheReachsEnd + "\",\"" + kTextClosingPastTheReach + "\"\r\n",
     "TT",
     {kTextClosingAtTheReachsEnd, kTextClosingPastTheReach}},
    {"LongQuotedTextUpToTheEndOfData",
     "\"" + kTextClosingAtTheReachsEnd + "\"",
     "T",
     {kTextClosingAtTheReachsEnd}},
    {"NulInsideALongQuotedText",
     "\"a\0b"s + kTextClosingAtTheReachsEnd + "\",\"c\"",
     "TT",
     {"ab" + kTextClosingAtTheReachsEnd, "c"}},
    {"LongQuotedTextsThenEveryKindOfFieldEnd",
     "\"a\"  ,\"b\"\r\"c\"d,\"e\"\r\r\n\"f\"\n\"" + kTextClosingPastTheReach + "\"",
     "TTTTTTTT",
     {"a", "b", "c", "d", "e", "", "f", kTextClosingPastTheReach}},
};

// Where the bytes come from: memory, or a file through a buffer of the size
// given.
struct Source {
  std::string_view name;
  std::optional<std::size_t> buffer_size;  // none: from memory
};

// A buffer of one byte puts a boundary between all neighbouring bytes, so pairs such as CR LF are
// split. Three bytes moves the boundaries to other places, and the large buffer holds any of the
// table's cases whole.
const Source kSources[] = {
    {"Memory", std::nullopt},
    {"FileBuffer1", 1},
    {"FileBuffer3", 3},
    {"FileBufferLarge", kReadBufferSize},
};

// A reader over the bytes, from memory or from a file.
class ReaderOver {
 public:
  // From memory, fd_ keeps its -1 and the folder stays empty. From a file, the bytes must be
  // written before the open, and the descriptor stays with this object, which closes it after the
  // reader is gone.
  ReaderOver(const std::string& bytes, const Source& source) {
    if (!source.buffer_size) {
      reader_.emplace(bytes);
      return;
    }
    folder_.Write("data", bytes);
    fd_ = ::open((folder_.Path() / "data").c_str(), O_RDONLY);
    reader_.emplace(ReaderOfFile(fd_, *source.buffer_size));
  }
  ~ReaderOver() {
    // Members are destroyed only after this body has run, so without the reset the descriptor
    // would be closed while the reader over it still existed.
    reader_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  LineReader& operator*() { return *reader_; }

 private:
  testing::TempFolder folder_;
  int fd_ = -1;
  // Optional so that the constructor can choose the source in its body, and the destructor can end
  // the reader early.
  std::optional<LineReader> reader_;
};

std::string ReadFieldOfKind(LineReader& reader, char kind) {
  return kind == 'I' ? std::to_string(reader.ReadIntegerField()) : TextFieldOf(reader);
}

// Pairs a case with a source, so the same bytes must give the same fields wherever the buffer
// boundaries fall.
class FieldReading : public ::testing::TestWithParam<std::tuple<FieldCase, Source>> {};

TEST_P(FieldReading, ReadsEveryFieldThenEndsOrFails) {
  const auto& [field_case, source] = GetParam();
  // Guards the table itself: a miscounted kinds string would index the wrong letter below.
  // IntegerOverflow, for example, has one letter, no values and a failure, so 1 equals 0 + 1.
  ASSERT_EQ(field_case.kinds.size(),
            field_case.values.size() + (field_case.failure.empty() ? 0 : 1));
  ReaderOver reader(field_case.bytes, source);
  for (std::size_t i = 0; i < field_case.values.size(); ++i) {
    // Asked before each field, so this also shows that the check for the end takes no byte away
    // from the read that follows.
    EXPECT_FALSE((*reader).AtEndOfData()) << "before field " << i;
    EXPECT_EQ(ReadFieldOfKind(*reader, field_case.kinds[i]), field_case.values[i]) << "field " << i;
  }
  // The end is checked only in cases without a failure. Before a failing read the data may have
  // ended, as in FieldAtPhysicalEnd, or not, as in IntegerOverflow, so nothing is asked of it
  // there.
  if (field_case.failure.empty()) {
    EXPECT_TRUE((*reader).AtEndOfData());
    return;
  }
  try {
    // The last letter is the one without a value. Coming back from this read at all is the
    // failure, and the value is kept just for the message.
    const std::string value = ReadFieldOfKind(*reader, field_case.kinds.back());
    FAIL() << "read \"" << value << "\" instead of failing with " << field_case.failure;
  } catch (const FatalError& failure) {
    EXPECT_EQ(failure.Message(), field_case.failure);
  }
}

// Joins the two names, as in WrittenLineFileBuffer3. The test library wants names that are unique
// and made of letters, digits or underscores, so new cases and sources must keep to that.
std::string CaseName(const ::testing::TestParamInfo<FieldReading::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + std::string(std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(ByteLevel, FieldReading,
                         ::testing::Combine(::testing::ValuesIn(kFieldCases),
                                            ::testing::ValuesIn(kSources)),
                         CaseName);

// Each answer is asked for twice: a check that used up a byte would change the second answer or
// spoil the text read between them.
TEST(FieldReading, AtEndOfDataConsumesNothing) {
  LineReader reader(std::string("\"a\""));
  EXPECT_FALSE(reader.AtEndOfData());
  EXPECT_FALSE(reader.AtEndOfData());
  EXPECT_EQ(TextFieldOf(reader), "a");
  EXPECT_TRUE(reader.AtEndOfData());
  EXPECT_TRUE(reader.AtEndOfData());
}

// Fields far longer than the buffer, quoted and unquoted, read whole.
TEST(FieldReading, FieldsOfAnyLengthAcrossBuffers) {
  // Three whole buffers and 17 bytes more, so that each text needs several refills and its end
  // does not fall on a multiple of the buffer size.
  const std::string long_text(3 * kReadBufferSize + 17, 'x');
  const std::string bytes = "\"" + long_text + "\"," + long_text + "\r\n";
  ReaderOver reader(bytes, {"", kReadBufferSize});
  EXPECT_EQ(TextFieldOf(*reader), long_text);
  EXPECT_EQ(TextFieldOf(*reader), long_text);
  EXPECT_TRUE((*reader).AtEndOfData());
}

// A long quoted text whose closing quote, or the byte after it, falls at each
// place around a buffer's end.
TEST(FieldReading, LongQuotedTextClosingAtABufferEnd) {
  // The closing quote is at offset 64, CR at 65, LF at 66 and the next opening quote at 67. A
  // first buffer of 64 bytes therefore ends just before the closing quote, one of 65 ends with it,
  // 66 ends between CR and LF, and 67 ends after the whole line. The loop runs a few sizes past
  // both sides of these.
  const std::string bytes = "\"" + kTextClosingAtTheReachsEnd + "\"\r\n\"b\"\r\n";
  for (std::size_t buffer_size = 60; buffer_size <= 70; ++buffer_size) {
    ReaderOver reader(bytes, {"", buffer_size});
    EXPECT_EQ(TextFieldOf(*reader), kTextClosingAtTheReachsEnd) << "buffer " << buffer_size;
    EXPECT_EQ(TextFieldOf(*reader), "b") << "buffer " << buffer_size;
    EXPECT_TRUE((*reader).AtEndOfData()) << "buffer " << buffer_size;
  }
}

// A descriptor the system refuses to read from: a directory, or a file
// opened for writing only.
TEST(FieldReading, RefusedReadEndsWithTheAccessError) {
  testing::TempFolder folder;
  folder.Write("data", "\"a\"\r\n");
  // Both opens succeed, and the system refuses only when a read is tried, so the error has to come
  // from the reader and not from the open.
  const struct {
    std::string_view name;
    std::filesystem::path path;
    int flags;
  } kRefusedReads[] = {
      {"directory", folder.Path(), O_RDONLY | O_DIRECTORY},
      {"write-only file", folder.Path() / "data", O_WRONLY},
  };
  for (const auto& [name, path, flags] : kRefusedReads) {
    const int fd = ::open(path.c_str(), flags);
    ASSERT_GE(fd, 0) << name;
    {
      // The inner block ends the reader before its descriptor is closed.
      LineReader reader = ReaderOfFile(fd, kReadBufferSize);
      // Looking for the end of the data already needs bytes from the file, so the refusal shows
      // here without any field being read.
      EXPECT_EQ(testing::FailureOf([&] { reader.AtEndOfData(); }), kAccessErrorMessage) << name;
    }
    ::close(fd);
  }
}

// The second value is shorter than the first, so anything left over from the first would show
// behind the b.
TEST(FieldReading, TextStorageIsReusedAndReplaced) {
  LineReader reader(std::string("\"a long first value\",\"b\""));
  std::string value;
  reader.ReadTextField(value);
  reader.ReadTextField(value);
  EXPECT_EQ(value, "b");
}

// Reading a record in place takes its fields only in their usual forms, and
// leaves every other record whole to the general reads.
struct InPlaceCase {
  std::string_view name;
  std::string bytes;
  bool in_place;
  // For a record not read in place these are the general reads' fields up to the end or the
  // failure, so they may be fewer or more than five.
  std::vector<std::string> fields;  // read in place, or by the general reads
  std::string_view failure = {};    // of the general reads
};

void PrintTo(const InPlaceCase& value, std::ostream* out) { *out << value.name; }

// Declining a record does not make it faulty: 000012 is a valid 12 to the general reads but has
// six digits, one more than is taken in place, while 007 is taken. A height of 40000 is declined
// too, so that the general reads raise the overflow after giving "a". With a lone LF at the end,
// they go on to an empty text and then fail on the height that should follow.
const InPlaceCase kInPlaceCases[] = {
    {"UsualLine",
     "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"\r\n",
     true,
     {"Sun", "12", "Tulip", "Border", "BULB"}},
    {"CommaAndBlanksInQuotes",
     "\" a, b \",0,\"\",\"\",\"\"\r\n",
     true,
     {" a, b ", "0", "", "", ""}},
    // A record in place is one whole line, so that the check may take every
    // other record for one that is not.
    {"RecordEndingInAComma", "\"a\",-12,\"b\",\"c\",\"d\",", false, {"a", "-12", "b", "c", "d"}},
    {"LineEndBeforeTheLastField",
     "\"a\",1,\"b\",\"c\"\r\n\"d\"\r\n",
     false,
     {"a", "1", "b", "c", "d"}},
    {"LeadingZeros", "\"a\",007,\"b\",\"c\",\"d\"\r\n", true, {"a", "7", "b", "c", "d"}},
    {"LargestHeight", "\"a\",32767,\"b\",\"c\",\"d\"\r\n", true, {"a", "32767", "b", "c", "d"}},
    {"SmallestHeight", "\"a\",-32768,\"b\",\"c\",\"d\"\r\n", true, {"a", "-32768", "b", "c", "d"}},
    {"LastLineWithoutLineEnd", "\"a\",1,\"b\",\"c\",\"d\"", false, {"a", "1", "b", "c", "d"}},
    {"HeightPastTheRange", "\"a\",40000,\"b\",\"c\",\"d\"\r\n", false, {"a"}, kOverflowMessage},
    {"SixDigits", "\"a\",000012,\"b\",\"c\",\"d\"\r\n", false, {"a", "12", "b", "c", "d"}},
    {"BlankBeforeHeight", "\"a\", 12,\"b\",\"c\",\"d\"\r\n", false, {"a", "12", "b", "c", "d"}},
    {"DecimalHeight", "\"a\",2.5,\"b\",\"c\",\"d\"\r\n", false, {"a", "2", "b", "c", "d"}},
    {"LoneMinus", "\"a\",-,\"b\",\"c\",\"d\"\r\n", false, {"a", "0", "b", "c", "d"}},
    {"UnquotedText", "Sun,12,\"b\",\"c\",\"d\"\r\n", false, {"Sun", "12", "b", "c", "d"}},
    {"BlankAfterClosingQuote", "\"a\" ,1,\"b\",\"c\",\"d\"\r\n", false, {"a", "1", "b", "c", "d"}},
    {"CarriageReturnAlone",
     "\"a\",1,\"b\",\"c\",\"d\"\r\"e\"",
     false,
     {"a", "1", "b", "c", "d", "e"},
     kInputPastEndMessage},
    {"LineFeedAlone",
     "\"a\",1,\"b\",\"c\",\"d\"\n",
     false,
     {"a", "1", "b", "c", "d", ""},
     kInputPastEndMessage},
    {"NulInAText", "\"a\",1,\"b\0b\",\"c\",\"d\"\r\n"s, false, {"a", "1", "bb", "c", "d"}},
    {"EndMarkInAText", "\"a\",1,\"b\",\"c\",\"d\x1a\"\r\n", false, {"a", "1", "b", "c", "d"}},
};

class InPlaceReading : public ::testing::TestWithParam<InPlaceCase> {};

// A declined record must leave both the reader and the list of fields untouched. Otherwise the
// general reads would start in the middle of the record, or its first fields would appear twice.
TEST_P(InPlaceReading, TakesOnlyUsualFields) {
  const InPlaceCase& in_place_case = GetParam();
  LineReader reader{std::string(in_place_case.bytes)};
  std::vector<std::string> fields;
  EXPECT_EQ(testing::ReadRecordInPlace(reader, testing::kSortRecordKinds, fields),
            in_place_case.in_place);
  if (in_place_case.in_place) {
    EXPECT_EQ(fields, in_place_case.fields);
    return;
  }
  EXPECT_TRUE(fields.empty());
  // Nothing was consumed: the general reads take the record from its start.
  const testing::Reading reading =
      testing::ReadRecords(reader, testing::kSortRecordKinds, testing::Reads::kGeneralOnly);
  EXPECT_EQ(reading.fields, in_place_case.fields);
  EXPECT_EQ(reading.failure, in_place_case.failure);
}

INSTANTIATE_TEST_SUITE_P(Forms, InPlaceReading, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sort lines, most in the usual form, some changed in one of the ways the
// general reads alone take, some longer than the smaller buffers.
std::string MixedSortLines(int count) {
  // The seed is fixed and the generator's sequence is laid down by the standard, so each run tests
  // the same bytes and a failure can be repeated.
  std::mt19937 random(1234);
  const auto pick = [&](int choices) { return static_cast<int>(random() % choices); };
  const auto text = [&] {
    // About one text in ten is 150 to 349 bytes long; the others have 0 to 29 bytes and may be
    // empty.
    const std::size_t length = pick(10) == 0 ? 150 + pick(200) : pick(30);
    std::string value(length, 'a');
    // The double quote is not among the choices, so a text cannot close itself early. Commas and
    // line ends are, and inside the quotes they must not separate fields.
    for (char& c : value) c = "abc ,\r\n;-0"[pick(11)];
    return value;
  };
  std::string bytes;
  for (int line = 0; line < count; ++line) {
    // Covers the whole 16-bit range: 0 gives -32768 and 65535 gives 32767.
    std::string fields[] = {"\"" + text() + "\"", std::to_string(pick(65536) - 32768),
                            "\"" + text() + "\"", "\"" + text() + "\"", "\"" + text() + "\""};
    // Six of the twelve choices change one field each; the other six leave the fields as they were
    // made.
    switch (pick(12)) {
      case 0:
        fields[0] = "unquoted " + std::to_string(line);
        break;
      case 1:
        fields[1] = " " + fields[1];
        break;
      case 2:
        fields[1] += ".5";
        break;
      case 3:
        fields[2] += " ";
        break;
      case 4:
        // Position 1 is just behind the opening quote, so the NUL lies inside the text, where the
        // general reads drop it.
        fields[3].insert(1, 1, '\0');
        break;
      case 5:
        fields[4] += "\n";
        break;
      default:
        break;
    }
    bytes += fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3] + "," + fields[4];
    // About one line in twenty ends in a comma instead, which runs it together with the next. The
    // fields still separate, but the record is no longer one whole line and must be declined in
    // place.
    bytes += pick(20) == 0 ? "," : "\r\n";
  }
  return bytes;
}

// Records read in place where they can be, through buffers of every small
// size and the usual one, read exactly as the general reads read them.
TEST(InPlaceReadingOverFiles, AgreesWithTheGeneralReadsAtEveryBufferSize) {
  const std::string bytes = MixedSortLines(300);
  LineReader from_memory{std::string(bytes)};
  const testing::Reading expected =
      testing::ReadRecords(from_memory, testing::kSortRecordKinds, testing::Reads::kGeneralOnly);
  // A failure would end the reads early and leave the rest of the bytes uncompared. 300 lines of
  // five fields come to about 1500, so the bound of 1000 shows that the scan got well into the
  // data.
  ASSERT_EQ(expected.failure, "");
  ASSERT_GT(expected.fields.size(), 1000u);
  testing::TempFolder folder;
  folder.Write("data", bytes);
  std::vector<std::size_t> buffer_sizes;
  // Sizes up to 160 put the boundaries at many places within a line, and the long texts outgrow
  // most of these buffers. The larger sizes added next hold one line or many.
  for (std::size_t size = 1; size <= 160; ++size) buffer_sizes.push_back(size);
  buffer_sizes.insert(buffer_sizes.end(), {255, 256, 1000, 4096, kReadBufferSize});
  for (const std::size_t buffer_size : buffer_sizes) {
    // Opened anew for each size, because a new descriptor starts at the first byte while the last
    // one has been read to the end.
    const int fd = ::open((folder.Path() / "data").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
      LineReader reader = ReaderOfFile(fd, buffer_size);
      EXPECT_EQ(
          testing::ReadRecords(reader, testing::kSortRecordKinds, testing::Reads::kInPlaceFirst),
          expected)
          << "buffer " << buffer_size;
    }
    ::close(fd);
  }
}

}  // namespace
}  // namespace verdant

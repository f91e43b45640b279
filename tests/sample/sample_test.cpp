// The sample database in data/, read through the program's own reader and
// searched the way a user would search it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "format/records.hpp"
#include "search/text_search.hpp"
#include "support/record_copies.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {
namespace {

// Checks the sample database on several levels. Both files are parsed once into a shared static
// sample, and the fixture hands each test references to it. Some tests compare the two record
// lists with each other and with fixed word lists, and a parameterized test goes over the raw
// bytes of each file and ties its line count to the parsed records. The last test runs the real
// text search once per plant, with a scripted keyboard that pages through the results and
// remembers what was on screen.
const std::filesystem::path kSampleFolder = VERDANT_SAMPLE_FOLDER;
constexpr std::size_t kFewestPlants = 60;
constexpr int kSearchByName = 1;

constexpr std::array<std::string_view, 3> kClassKeywords{kAnnualClass, kBulbClass, kPerennialClass};
// The words the search windows offer for choices 2 and 3.
constexpr std::array<std::string_view, 11> kUseWords{
    "Bedding",    "Low Edging", "Container", "Groundcover", "Everlasting", "Cut Flower",
    "Background", "Border",     "Fragrance", "Rock Garden", "Vine"};
constexpr std::array<std::string_view, 3> kLightWords{"Sun", "Part Sun", "Shade"};
constexpr std::array<std::string_view, 3> kSeasonWords{"Spring", "Summer", "Fall"};
// The height search takes ranges within 1 to 99.
constexpr int kLowestHeight = 1;
constexpr int kHighestHeight = 99;

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& words, std::string_view text) {
  return std::find(words.begin(), words.end(), text) != words.end();
}

// Text without a separator, even empty text, comes back as one part, so the result is never empty.
// "Sun, Yes, Summer" gives three parts, while "a,b" stays whole for want of the blank. On the last
// part `end` is npos, and substr cuts the oversized count down to what is left.
std::vector<std::string> SplitAtCommaBlank(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(", ", start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 2;
  }
}

// Binary mode keeps CR LF as stored on every platform. A file that can't be opened yields an empty
// string, which the caller has to rule out.
std::string FileBytes(std::string_view name) {
  std::ifstream in(kSampleFolder / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Sample {
  std::vector<SortRecord> sort_records;
  std::vector<CulturalRecord> cultural_records;
};

// Both files, read once through the program's reader and its read loop.
const Sample& TheSample() {
  static const Sample sample = [] {
    DataFiles files(kSampleFolder);
    return Sample{ReadAllRecords<SortRecord>(files), ReadAllRecords<CulturalRecord>(files)};
  }();
  return sample;
}

class SampleTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test; references to the static sample spare a copy of
  // the records each time.
  const std::vector<SortRecord>& sort_records = TheSample().sort_records;
  const std::vector<CulturalRecord>& cultural_records = TheSample().cultural_records;
};

TEST_F(SampleTest, BothFilesHoldTheSamePlantsLineForLine) {
  // Without a lower bound, two empty files would pass every loop over the records.
  ASSERT_GE(sort_records.size(), kFewestPlants);
  // Fatal, because the loop indexes both lists with the same `i`.
  ASSERT_EQ(sort_records.size(), cultural_records.size());
  for (std::size_t i = 0; i < sort_records.size(); ++i) {
    EXPECT_EQ(sort_records[i].Class, cultural_records[i].Class) << "line " << i + 1;
  }
}

TEST_F(SampleTest, EveryClassIsAKeyword) {
  for (const SortRecord& record : sort_records) {
    EXPECT_TRUE(IsOneOf(kClassKeywords, record.Class)) << record.Names;
  }
  for (const CulturalRecord& record : cultural_records) {
    EXPECT_TRUE(IsOneOf(kClassKeywords, record.Class)) << record.CommonName;
  }
}

TEST_F(SampleTest, SortFieldsUseTheWordsTheSearchesOffer) {
  for (const SortRecord& record : sort_records) {
    SCOPED_TRACE(record.Names);
    const std::vector<std::string> light_color_season = SplitAtCommaBlank(record.LightColorSeason);
    // Parts 0 and 2 are indexed below, so a wrong count must end the test here. The middle part is
    // not checked against any list.
    ASSERT_EQ(light_color_season.size(), 3u) << record.LightColorSeason;
    EXPECT_TRUE(IsOneOf(kLightWords, light_color_season[0])) << record.LightColorSeason;
    EXPECT_TRUE(IsOneOf(kSeasonWords, light_color_season[2])) << record.LightColorSeason;
    for (const std::string& use : SplitAtCommaBlank(record.Uses)) {
      EXPECT_TRUE(IsOneOf(kUseWords, use)) << record.Uses;
    }
    EXPECT_GE(record.Height, kLowestHeight);
    EXPECT_LE(record.Height, kHighestHeight);
  }
}

// Printable ASCII in lines that each end in CR LF, one line per record: a
// stray quote, a lone LF or an empty last line would show up here.
class SampleFileBytesTest : public SampleTest,
                            public ::testing::WithParamInterface<std::string_view> {
 protected:
  std::size_t RecordsInFile() const {
    return GetParam() == kSortFileName ? sort_records.size() : cultural_records.size();
  }
};

TEST_P(SampleFileBytesTest, AreWrittenLinesOfPrintableAscii) {
  const std::string bytes = FileBytes(GetParam());
  ASSERT_FALSE(bytes.empty());
  std::size_t line_ends = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // A CR is accepted only with its LF, and the pair is consumed together by the extra `++i`. An
    // LF that reaches the other branch therefore stands alone and fails the range check. For
    // "a\r\n", the CR at 1 counts one line end and the loop finishes at 3.
    if (byte == '\r') {
      ASSERT_LT(i + 1, bytes.size()) << "CR without LF at the end";
      ASSERT_EQ(bytes[i + 1], '\n') << "CR without LF at byte " << i;
      // At the end of the file there is no byte after the LF, so a NUL takes its place in the
      // comparison.
      ASSERT_NE(i + 2 < bytes.size() ? bytes[i + 2] : '\0', '\r') << "empty line at byte " << i;
      ++line_ends;
      ++i;
    } else {
      ASSERT_TRUE(byte >= 32 && byte <= 126) << "byte " << int{byte} << " at " << i;
    }
  }
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  // Compares physical lines with parsed records, so a quote that makes the reader join or split
  // lines shows up as a different count.
  EXPECT_EQ(line_ends, RecordsInFile());
}

INSTANTIATE_TEST_SUITE_P(BothFiles, SampleFileBytesTest,
                         ::testing::Values(kSortFileName, kCulturalFileName), [](const auto& info) {
                           // Test names can't hold a dot, so the file name is cut before its first
                           // one.
                           return std::string(info.param.substr(0, info.param.find('.')));
                         });

// Answers every pause of a result list with Enter, keeping the text of each
// page as it stood at the pause, so a row on any page can be looked for.
class PageKeeper : public ScriptedTerminal {
 public:
  explicit PageKeeper(const Screen& screen) : screen_(screen) {}

  void AwaitKey() override {
    // Keys already typed go first; a page is kept only once the script has run dry.
    if (KeysLeft() > 0) return;
    // Bounds a search that never stops pausing: after 20 kept pages the next wait throws, which
    // ends the test.
    if (pages_.size() == kMostPages) throw ScriptExhausted();
    pages_.push_back(ScreenText());
    Type("\r");
  }

  // Rows are joined with line feeds, so a text is found only if it lies whole within one row.
  bool Showed(std::string_view text) const {
    return std::any_of(pages_.begin(), pages_.end(), [&](const std::string& page) {
      return page.find(text) != std::string::npos;
    });
  }

 private:
  static constexpr std::size_t kMostPages = 20;

  std::string ScreenText() const {
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row) text += RowText(screen_, row) + "\n";
    return text;
  }

  const Screen& screen_;
  std::vector<std::string> pages_;
};

TEST_F(SampleTest, EveryPlantIsFoundByItsCommonName) {
  // Line i of one file must be the same plant as line i of the other, since the search types the
  // cultural name and looks for the sort record's names.
  ASSERT_EQ(sort_records.size(), cultural_records.size());
  for (std::size_t i = 0; i < cultural_records.size(); ++i) {
    const std::string& common_name = cultural_records[i].CommonName;
    SCOPED_TRACE(common_name);
    // A new screen and keyboard for each plant, so pages kept from an earlier search can't satisfy
    // this one and the page limit starts again.
    Screen screen;
    PageKeeper keys(screen);
    Console console(screen, keys);
    DataFiles files(kSampleFolder);
    console.SetTextWindow(1, kScreenRows);
    // Typed before the search starts; with no keys waiting, the keeper would answer the first wait
    // with a bare Enter.
    keys.Type(common_name).Type("\r");

    TextSearch(console, files, kSearchByName);

    EXPECT_TRUE(keys.Showed(sort_records[i].Names)) << sort_records[i].Names;
  }
}

}  // namespace
}  // namespace verdant::testing

// Any record appended reads back field for field, over generated records of
// each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "files/data_files.hpp"
#include "files/line_writer.hpp"
#include "support/record_copies.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

// Bytes that mean something to the line format, and some that do not.
constexpr char kAlphabetBytes[] = "ab Z09,\r\n\t\"'\x1a\xdb\xb0\x00;-.";
constexpr std::string_view kAlphabet{kAlphabetBytes, sizeof kAlphabetBytes - 1};
constexpr int kRecords = 2000;
constexpr std::size_t kLongestText = 40;

// Every member is filled by name rather than through the records'
// description of their fields, so a field missing from it shows.
class RecordGenerator {
 public:
  explicit RecordGenerator(unsigned seed) : random_(seed) {}

  template <typename Record>
  Record Next() {
    if constexpr (std::is_same_v<Record, SortRecord>) {
      return {Text(), Height(), Text(), Text(), Text()};
    } else {
      return {Text(), Text(), Text(), Text(), Text(), Text(), Text(), Text(),
              Text(), Text(), Text(), Text(), Text(), Text(), Text()};
    }
  }

 private:
  std::string Text() {
    std::string text(random_() % (kLongestText + 1), ' ');
    for (char& c : text) c = kAlphabet[random_() % kAlphabet.size()];
    return text;
  }
  std::int16_t Height() { return static_cast<std::int16_t>(random_() & 0xffff); }

  std::mt19937 random_;
};

// What a text reads back as: the writer stands in for the double quote and
// leaves out the end mark, and the reader drops NUL bytes.
void AsReadBack(std::string& text) {
  std::replace(text.begin(), text.end(), '"', kQuoteStandIn);
  std::erase(text, '\x1a');
  std::erase(text, '\0');
}
void AsReadBack(std::int16_t&) {}

template <typename Record>
Record AsReadBack(Record record) {
  ForEachField(record, [](auto, auto& value) { AsReadBack(value); });
  return record;
}

template <typename Record>
class RoundTrip : public ::testing::Test {};

using RecordKinds = ::testing::Types<SortRecord, CulturalRecord>;
TYPED_TEST_SUITE(RoundTrip, RecordKinds);

TYPED_TEST(RoundTrip, RecordsReadBackFieldForField) {
  testing::TempFolder folder;
  DataFiles files(folder.Path());
  RecordGenerator generate(20240611);
  std::vector<TypeParam> written;
  files.OpenForAppending(TypeParam::kFileName);
  for (int i = 0; i < kRecords; ++i) {
    written.push_back(generate.Next<TypeParam>());
    files.Append(written.back());
  }
  const std::vector<TypeParam> read = testing::ReadAllRecords<TypeParam>(files);
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i], AsReadBack(written[i])) << "record " << i;
  }
}

}  // namespace
}  // namespace verdant

// The in-place reads of sort records held to the general reads where the
// fast path is most easily wrong: Heights of five digits on both sides of
// the 16-bit range, and a NUL or a byte 26 at every byte of a record, each
// read from memory and through buffers small enough that the odd byte falls
// at every place beside a buffer boundary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/read_buffer.hpp"
#include "format/line_reader.hpp"
#include "record_reading.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

using testing::kSortRecordKinds;
using testing::Reading;
using testing::ReadRecords;
using testing::Reads;

constexpr std::string_view kUsualLine = "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"\r\n";

// Buffers of every size up to a little more than two lines, and the usual one.
std::vector<std::size_t> BufferSizes() {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= 2 * kUsualLine.size() + 3; ++size) sizes.push_back(size);
  sizes.push_back(kReadBufferSize);
  return sizes;
}

// The bytes read in place first, from memory and through each buffer, must
// read as the general reads read them from memory.
void ExpectInPlaceReadsAgree(const std::string& bytes, const std::vector<std::size_t>& sizes) {
  LineReader general{std::string(bytes)};
  const Reading expected = ReadRecords(general, kSortRecordKinds, Reads::kGeneralOnly);
  LineReader in_memory{std::string(bytes)};
  EXPECT_EQ(ReadRecords(in_memory, kSortRecordKinds, Reads::kInPlaceFirst), expected) << "memory";
  testing::TempFolder folder;
  folder.Write("data", bytes);
  for (const std::size_t size : sizes) {
    const int fd = ::open((folder.Path() / "data").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
      LineReader reader = ReaderOfFile(fd, size);
      EXPECT_EQ(ReadRecords(reader, kSortRecordKinds, Reads::kInPlaceFirst), expected)
          << "buffer " << size;
    }
    ::close(fd);
  }
}

std::string LinesWithHeight(std::string_view height) {
  std::string line(kUsualLine);
  line.replace(line.find("12"), 2, height);
  return std::string(kUsualLine) + line + std::string(kUsualLine);
}

// The last in range, the first out of it, and the largest five digits hold.
const std::string_view kFiveDigitHeights[] = {"32767",  "32768", "-32768", "-32769", "99999",
                                              "-99999", "65535", "65536",  "00000",  "-0000"};

class FiveDigitHeight : public ::testing::TestWithParam<std::string_view> {};

TEST_P(FiveDigitHeight, ReadsInPlaceAsTheGeneralReads) {
  ExpectInPlaceReadsAgree(LinesWithHeight(GetParam()), BufferSizes());
}

INSTANTIATE_TEST_SUITE_P(Heights, FiveDigitHeight, ::testing::ValuesIn(kFiveDigitHeights));

struct OddByte {
  std::string_view name;
  char byte;
};

class OddByteAnywhere : public ::testing::TestWithParam<OddByte> {};

// Put in the middle one of three lines, in place of each byte and before it.
TEST_P(OddByteAnywhere, ReadsInPlaceAsTheGeneralReads) {
  const char odd = GetParam().byte;
  const std::string lines = LinesWithHeight("12");
  // Fewer buffer sizes here: the cases are many more.
  const std::vector<std::size_t> sizes = {1, 7, 35, 36, 37, 64, kReadBufferSize};
  for (std::size_t at = kUsualLine.size(); at < 2 * kUsualLine.size(); ++at) {
    SCOPED_TRACE("at " + std::to_string(at));
    std::string replaced = lines;
    replaced[at] = odd;
    ExpectInPlaceReadsAgree(replaced, sizes);
    std::string inserted = lines;
    inserted.insert(at, 1, odd);
    ExpectInPlaceReadsAgree(inserted, sizes);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, OddByteAnywhere,
                         ::testing::Values(OddByte{"Nul", '\0'}, OddByte{"EndOfDataMark", '\x1a'}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verdant

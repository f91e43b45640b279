// Reading a data file while another program appends to it, as appenders do:
// an exclusive flock held while the line is written. The line here is
// written in two parts with a pause between, so that the reader meets the
// end of the file in the middle of the line every time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "files/data_files.hpp"
#include "files/read_buffer.hpp"
#include "format/line_reader.hpp"
#include "format/record_reading.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

using namespace std::chrono_literals;

const std::string kFirstLine = "\"Sun\",18,\"Tulip\",\"Border\",\"BULB\"\r\n";
const std::string kLineBeingWritten = "\"Shade\",6,\"Scilla\",\"Rock Garden\",\"BULB\"\r\n";

// Appends the line to the file in two writes under one exclusive lock; the
// returned future is ready once the first part is in the file.
class SlowAppender {
 public:
  SlowAppender(const std::filesystem::path& path, std::string line)
      : fd_(::open(path.c_str(), O_WRONLY | O_APPEND)), line_(std::move(line)) {
    EXPECT_GE(fd_, 0);
    thread_ = std::thread([this] { Append(); });
  }
  ~SlowAppender() {
    thread_.join();
    ::close(fd_);
  }
  void AwaitFirstPart() { first_part_written_.get_future().wait(); }

 private:
  void Append() {
    ::flock(fd_, LOCK_EX);
    const std::size_t half = line_.size() / 2;
    EXPECT_EQ(::write(fd_, line_.data(), half), static_cast<ssize_t>(half));
    first_part_written_.set_value();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(::write(fd_, line_.data() + half, line_.size() - half),
              static_cast<ssize_t>(line_.size() - half));
    ::flock(fd_, LOCK_UN);
  }

  int fd_;
  std::string line_;
  std::promise<void> first_part_written_;
  std::thread thread_;
};

struct ReaderSetUp {
  const char* name;
  std::size_t buffer_size;
};

class ReadingBesideAnAppender : public ::testing::TestWithParam<ReaderSetUp> {};

TEST_P(ReadingBesideAnAppender, ALineBeingWrittenAtTheEndIsReadWhole) {
  testing::TempFolder folder;
  folder.Write("bulbs2.dat", kFirstLine);
  const std::filesystem::path path = folder.Path() / "bulbs2.dat";
  SlowAppender appender(path, kLineBeingWritten);
  appender.AwaitFirstPart();

  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  testing::Reading reading;
  {
    LineReader reader = ReaderOfFile(fd, GetParam().buffer_size);
    reading =
        testing::ReadRecords(reader, testing::kSortRecordKinds, testing::Reads::kInPlaceFirst);
  }
  ::close(fd);
  EXPECT_EQ(reading.failure, "");
  EXPECT_EQ(reading.fields,
            (std::vector<std::string>{"Sun", "18", "Tulip", "Border", "BULB", "Shade", "6",
                                      "Scilla", "Rock Garden", "BULB"}));
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadingBesideAnAppender,
                         ::testing::Values(ReaderSetUp{"LargeBuffer", kReadBufferSize},
                                           ReaderSetUp{"TinyBuffer", 7},
                                           ReaderSetUp{"SmallBuffer", 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader at the end of the file waits for a writer only for one read:
// once it has read to the end it holds no lock, so the next appender
// gets its lock at once while the reader stays open.
TEST(ReadingBesideAnAppender, AReaderAtTheEndHoldsNoLock) {
  testing::TempFolder folder;
  folder.Write("bulbs2.dat", kFirstLine);
  const std::filesystem::path path = folder.Path() / "bulbs2.dat";
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    LineReader reader = ReaderOfFile(fd);
    EXPECT_EQ(testing::ReadRecords(reader, testing::kSortRecordKinds, testing::Reads::kInPlaceFirst)
                  .failure,
              "");
    const int appender = ::open(path.c_str(), O_WRONLY | O_APPEND);
    EXPECT_EQ(::flock(appender, LOCK_EX | LOCK_NB), 0);
    ::close(appender);
  }
  ::close(fd);
}

// The read loop lets the program look up between reads: before every read
// of the file, small or large, and a throw from there ends the scan (as a
// stop signal or Ctrl+C does).
class BetweenReads : public ::testing::TestWithParam<std::size_t> {};

std::string SortLines(std::size_t bytes) {
  std::string lines;
  while (lines.size() < bytes) lines += kFirstLine;
  return lines;
}

TEST_P(BetweenReads, ComesBeforeEveryReadAndCanEndTheScan) {
  testing::TempFolder folder;
  folder.Write("bulbs2.dat", SortLines(GetParam()));
  const std::size_t reads = GetParam() / kReadBufferSize;
  DataFiles files(folder.Path());
  std::size_t calls = 0;
  files.CallBetweenReads([&calls] { ++calls; });
  files.OpenForReading(kSortFileName);
  files.ForEach<SortRecordView>([](const SortRecordView&) {});
  EXPECT_GE(calls, reads);

  struct ScanEnded {};
  files.CallBetweenReads([&calls] {
    if (--calls == 0) throw ScanEnded{};
  });
  calls = reads / 2 + 1;
  std::size_t records = 0;
  files.OpenForReading(kSortFileName);
  EXPECT_THROW(files.ForEach<SortRecordView>([&](const SortRecordView&) { ++records; }), ScanEnded);
  EXPECT_LT(records * kFirstLine.size(), GetParam());
}

// A small file, and one large enough for a search to read in chunks.
INSTANTIATE_TEST_SUITE_P(Files, BetweenReads,
                         ::testing::Values(8 * kReadBufferSize,
                                           2 * kChunksFromBuffers * kReadBufferSize));

}  // namespace
}  // namespace verdant

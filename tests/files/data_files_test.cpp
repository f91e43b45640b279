// The files: the read loop, the one open file, every failure's message, and
// appends that survive a full disk, a killed writer and a second writer.
#include "files/data_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/fatal.hpp"
#include "failure_of.hpp"
#include "files/file_errors.hpp"
#include "files/read_buffer.hpp"
#include "format/line_reader.hpp"
#include "support/record_copies.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

namespace fs = std::filesystem;

// One complete record of 34 bytes, line end included. Tests further down take file limits, buffer
// sizes and record offsets from its length, so a change here moves those values too.
const std::string kLine = "\"Sun\",18,\"Tulip\",\"Border\",\"BULB\"\r\n";

using testing::FailureOf;
using testing::kDidNotFail;

// Reads through a DataFiles of its own, so the result depends on what is on disk and not on the
// state of the object that wrote it.
std::vector<SortRecord> ReadSortFile(const fs::path& folder) {
  DataFiles files(folder);
  return testing::ReadAllRecords<SortRecord>(files);
}

struct LoopCase {
  std::string_view name;
  std::string bytes;
  std::size_t records;            // handed to the feature before the end or the failure
  std::string_view failure = {};  // how the loop ends, if not at the end of data
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const LoopCase& value, std::ostream* out) { *out << value.name; }

// The \x1a byte ends the data wherever it stands between records, so the line after it is not
// counted. A missing final line end is accepted, but leftover blanks or an empty line count as the
// start of another record, which then fails after the good ones have been handed over.
const LoopCase kLoopCases[] = {
    {"EmptyFile", "", 0},
    {"EndMarkFirst", "\x1a" + kLine, 0},
    {"CrLfAfterTheLastLine", kLine + kLine, 2},
    {"EndMarkAfterALine", kLine + "\x1a" + kLine, 1},
    {"NoLineEndAfterTheLastLine", kLine + kLine.substr(0, kLine.size() - 2), 2},
    {"EmptyLineAtTheEnd", kLine + "\r\n", 1, kInputPastEndMessage},
    {"BlanksAtTheEnd", kLine + "  ", 1, kInputPastEndMessage},
    {"LfOnlyLines", "\"a\",1,\"b\",\"c\",\"d\"\n\"e\",2,\"f\",\"g\",\"h\"\n", 2,
     kInputPastEndMessage},
};

class ReadLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ReadLoop, HandsOverEveryRecordUpToTheEndOfData) {
  testing::TempFolder folder;
  folder.Write(kSortFileName, GetParam().bytes);
  DataFiles files(folder.Path());
  files.OpenForReading(kSortFileName);
  std::size_t records = 0;
  const std::string failure =
      FailureOf([&] { files.ForEach<SortRecordView>([&](const SortRecordView&) { ++records; }); });
  // The count lives outside the callback, so it keeps the records handed over before a failure cut
  // the loop short.
  EXPECT_EQ(records, GetParam().records);
  EXPECT_EQ(failure, GetParam().failure.empty() ? kDidNotFail : GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadLoop, ::testing::ValuesIn(kLoopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadLoop, RecordsComeInFileOrderWithTheirFields) {
  testing::TempFolder folder;
  folder.Write(kSortFileName, kLine + "\"Shade\",-3,\"Fern\",\"Edging\",\"Bulb\"\r\n");
  const std::vector<SortRecord> records = ReadSortFile(folder.Path());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (SortRecord{"Sun", 18, "Tulip", "Border", "BULB"}));
  EXPECT_EQ(records[1], (SortRecord{"Shade", -3, "Fern", "Edging", "Bulb"}));
}

// With the program's own buffer, the bytes of a record cut at a read's end
// are carried in front of the next read, however long the record. Every
// record of a file far larger than the buffer is read whole.
TEST(ReadLoop, RecordsCutAtEveryReadsEndAreReadWhole) {
  std::vector<SortRecord> written;
  std::string bytes;
  // The lengths step by 977 and wrap at 9000: 0, 977, 1954 and so on up to 8793, then 770. The
  // uneven steps make read boundaries fall at different places within the records. Going on to
  // three buffers' worth of bytes forces several reads.
  for (int n = 0; bytes.size() < 3 * kReadBufferSize; ++n) {
    // Names from a few bytes to twice a page long.
    const std::string names(static_cast<std::size_t>(n * 977 % 9000),
                            static_cast<char>('a' + n % 26));
    written.push_back({"Sun", static_cast<std::int16_t>(n % 100), names, "Border", "BULB"});
    bytes += "\"Sun\"," + std::to_string(n % 100) + ",\"" + names + "\",\"Border\",\"BULB\"\r\n";
  }
  testing::TempFolder folder;
  folder.Write(kSortFileName, bytes);
  EXPECT_EQ(ReadSortFile(folder.Path()), written);
}

struct OpenFailureCase {
  std::string_view name;
  // Sets up the scratch folder before DataFiles is created. It gets the scratch folder itself, not
  // the folder below it that DataFiles is given.
  void (*prepare)(const fs::path& folder);
  std::string_view folder;  // where DataFiles looks, within the scratch folder
  bool appending;
  std::string_view message;
};

void PrintTo(const OpenFailureCase& value, std::ostream* out) { *out << value.name; }

void Nothing(const fs::path&) {}
void DirectoryOfTheName(const fs::path& folder) { fs::create_directory(folder / kSortFileName); }
void FileInsteadOfFolder(const fs::path& folder) { std::ofstream(folder / "plain").put('x'); }
// A plain blocking open of a FIFO waits for the other end, which nobody opens here. The cases
// using it therefore also show that the open reports an error instead of hanging.
void FifoOfTheName(const fs::path& folder) { ::mkfifo((folder / kSortFileName).c_str(), 0600); }

// A missing file has no appending counterpart here, because appending may create it. A missing
// folder, or a plain file used as one, fails in both modes with the path message, which differs
// from that for a missing file.
const OpenFailureCase kOpenFailureCases[] = {
    {"MissingFile", Nothing, "", false, kFileNotFoundMessage},
    {"MissingFolder", Nothing, "absent", false, kPathNotFoundMessage},
    {"MissingFolderForAppending", Nothing, "absent", true, kPathNotFoundMessage},
    {"FolderIsAFile", FileInsteadOfFolder, "plain", false, kPathNotFoundMessage},
    {"FolderIsAFileForAppending", FileInsteadOfFolder, "plain", true, kPathNotFoundMessage},
    {"DirectoryOfTheName", DirectoryOfTheName, "", false, kAccessErrorMessage},
    {"DirectoryOfTheNameForAppending", DirectoryOfTheName, "", true, kAccessErrorMessage},
    {"FifoOfTheName", FifoOfTheName, "", false, kAccessErrorMessage},
    {"FifoOfTheNameForAppending", FifoOfTheName, "", true, kAccessErrorMessage},
};

class OpenFailure : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailure, EndsTheProgramWithItsMessage) {
  testing::TempFolder scratch;
  GetParam().prepare(scratch.Path());
  DataFiles files(scratch.Path() / GetParam().folder);
  EXPECT_EQ(FailureOf([&] {
              if (GetParam().appending) {
                files.OpenForAppending(kSortFileName);
              } else {
                files.OpenForReading(kSortFileName);
              }
            }),
            GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailure, ::testing::ValuesIn(kOpenFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file a failure of the files concerns, for the line after the report;
// a failure raised by the feature while it handles a record names none.
std::string FileOfFailure(const std::function<void()>& step) {
  try {
    step();
  } catch (const FatalError& failure) {
    // An empty name is turned into a visible word, so that a failure without a file can be told
    // apart from no failure at all.
    return failure.File().empty() ? "(none)" : failure.File();
  }
  return kDidNotFail;
}

TEST(FailureNamesTheFile, OfTheFilesButNotOfTheFeature) {
  testing::TempFolder scratch;
  DataFiles files(scratch.Path());
  EXPECT_EQ(FileOfFailure([&] { files.OpenForReading(kCulturalFileName); }), "bulbs.dat");
  // The empty second line makes the read loop itself fail after the first record, so this failure
  // belongs to the file.
  scratch.Write("bulbs2.dat", kLine + "\r\n");
  EXPECT_EQ(FileOfFailure([&] {
              files.OpenForReading(kSortFileName);
              files.ForEach<SortRecordView>([](const SortRecordView&) {});
            }),
            "bulbs2.dat");
  // The callback raises its failure on the first record, before the loop reaches the bad line. The
  // file is open at that moment, yet the failure must not carry its name.
  EXPECT_EQ(FileOfFailure([&] {
              files.OpenForReading(kSortFileName);
              files.ForEach<SortRecordView>([](const SortRecordView&) { FatalReport("Overflow"); });
            }),
            "(none)");
  fs::create_directory(scratch.Path() / "bulbs.dat.d");
  EXPECT_EQ(FileOfFailure([&] { files.CheckCanAppend("bulbs.dat.d"); }), "bulbs.dat.d");
}

// Where the read loop says a failure lies: the record it was reading, or,
// for a failure in finding whether the data had ended, the record that would
// have come next. The buffer holds one line, so that the third read is the
// one between the second record and the third.
TEST(FailurePlace, IsTheRecordBeingReadOrTheOneThatWouldComeNext) {
  // With lines of 34 bytes, the third record starts at byte 68. Record numbers count from one,
  // byte positions from zero.
  const std::uint64_t line = kLine.size();
  struct Case {
    const char* name;
    std::string bytes;
    bool fail_third_read;
    std::string_view failure;
    std::uint64_t number;
    std::uint64_t start;
  } const cases[] = {
      {"in a record", kLine + kLine + "\"Sun\",99999,", false, kOverflowMessage, 3, 2 * line},
      {"between records", kLine + kLine + kLine, true, kDeviceIoErrorMessage, 3, 2 * line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder scratch;
    scratch.Write("bulbs2.dat", c.bytes);
    DataFiles files(scratch.Path(), ReadTuning{.buffer_size = kLine.size(), .chunk_scan = {}});
    int reads = 0;
    if (c.fail_third_read) {
      // The callback counts its calls and raises the failure on the third. Two records are
      // complete by then, so the failure comes while the loop is finding out whether a third
      // exists.
      files.CallBetweenReads([&reads] {
        if (++reads == 3) FatalReport(kDeviceIoErrorMessage);
      });
    }
    files.OpenForReading(kSortFileName);
    EXPECT_EQ(FailureOf([&] { files.ForEach<SortRecordView>([](const SortRecordView&) {}); }),
              c.failure);
    EXPECT_EQ(files.RecordNumber(), c.number);
    EXPECT_EQ(files.RecordStart(), c.start);
  }
}

void FileOfTheName(const fs::path& folder) { std::ofstream(folder / kSortFileName) << kLine; }
void ReadOnlyFileOfTheName(const fs::path& folder) {
  FileOfTheName(folder);
  fs::permissions(folder / kSortFileName, fs::perms::owner_read);
}
// Without write permission on the folder no file can be created in it, while read and execute
// permission still let it be listed and entered.
void ReadOnlyFolder(const fs::path& folder) {
  fs::create_directory(folder / "locked");
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
}

struct CheckCase {
  std::string_view name;
  void (*prepare)(const fs::path& folder);
  std::string_view folder;  // where DataFiles looks, within the scratch folder
  std::string_view message;
  bool needs_permissions = false;  // root may write anyway
};

void PrintTo(const CheckCase& value, std::ostream* out) { *out << value.name; }

// A missing file passes, since appending would create it. The permission cases are marked because
// they hold only for a user whom permissions restrict.
const CheckCase kCheckCases[] = {
    {"ExistingFile", FileOfTheName, "", kDidNotFail},
    {"MissingFile", Nothing, "", kDidNotFail},
    {"MissingFolder", Nothing, "absent", kPathNotFoundMessage},
    {"FolderIsAFile", FileInsteadOfFolder, "plain", kPathNotFoundMessage},
    {"DirectoryOfTheName", DirectoryOfTheName, "", kAccessErrorMessage},
    {"FifoOfTheName", FifoOfTheName, "", kAccessErrorMessage},
    {"ReadOnlyFile", ReadOnlyFileOfTheName, "", kAccessErrorMessage, true},
    {"MissingFileInAReadOnlyFolder", ReadOnlyFolder, "locked", kAccessErrorMessage, true},
};

// Everything in the folder: each name with its kind and, for a file, its bytes.
std::string Contents(const fs::path& folder) {
  std::string contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    contents += entry.path().lexically_relative(folder).string();
    contents += " " + std::to_string(static_cast<int>(entry.symlink_status().type()));
    // Only regular files are opened. Opening the FIFO of one of the cases would block, so for
    // other kinds the name and the type number have to do.
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      contents.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    contents += "\n";
  }
  return contents;
}

class CheckCanAppend : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCanAppend, FailsAsTheAppendingOpenWouldAndChangesNothing) {
  // Root can write in spite of the permission bits, so the expected access error would not come.
  if (GetParam().needs_permissions && ::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not hold back root";
  }
  testing::TempFolder checked;
  GetParam().prepare(checked.Path());
  const std::string before = Contents(checked.Path());
  DataFiles files(checked.Path() / GetParam().folder);
  EXPECT_EQ(FailureOf([&] { files.CheckCanAppend(kSortFileName); }), GetParam().message);
  // For a missing file this also proves that the check did not create it.
  EXPECT_EQ(Contents(checked.Path()), before);

  // The real open gets a second folder prepared in the same way, because it may create the file.
  // Using the first folder would mix its effects with those of the check. The same expected
  // message for both calls ties the check to the open it predicts.
  testing::TempFolder opened;
  GetParam().prepare(opened.Path());
  DataFiles opening(opened.Path() / GetParam().folder);
  EXPECT_EQ(FailureOf([&] { opening.OpenForAppending(kSortFileName); }), GetParam().message)
      << "the appending open itself";
}

INSTANTIATE_TEST_SUITE_P(Files, CheckCanAppend, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OneOpenFile : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Write(kSortFileName, kLine); }
  testing::TempFolder folder_;
  // Declared after folder_ because its initializer uses the folder's path; members are built in
  // the order of their declaration.
  DataFiles files_{folder_.Path()};
};

// Counts the entries of /proc/self/fd, which exists on Linux. Listing the directory takes a
// descriptor of its own, but it does so in each call and cancels out when two counts are compared.
std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(OneOpenFile, OpeningAnotherFileClosesTheFirst) {
  const std::size_t before = OpenDescriptors();
  // Twenty opens alternate between reading and appending. A descriptor leaked by either kind of
  // change would add up over the rounds, while correct closing leaves just the last file open.
  for (int i = 0; i < 10; ++i) {
    files_.OpenForReading(kSortFileName);
    files_.OpenForAppending(kCulturalFileName);
  }
  EXPECT_EQ(OpenDescriptors(), before + 1);
  files_.CloseAllFiles();
  // Closing again with nothing open must do no harm, whichever of the two closing calls is used.
  files_.CloseAllFiles();
  files_.CloseDataFile();
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(OneOpenFile, ReadingOrAppendingInTheWrongModeIsRefused) {
  // Nothing has been opened yet, and this gives the same error as a file opened in the wrong mode.
  EXPECT_EQ(FailureOf([&] { files_.AtEndOfData(); }), kAccessErrorMessage);
  files_.OpenForReading(kSortFileName);
  EXPECT_EQ(FailureOf([&] { files_.AppendSortRecord({}); }), kAccessErrorMessage);
  files_.OpenForAppending(kSortFileName);
  EXPECT_EQ(FailureOf([&] { files_.ForEach<SortRecordView>([](const SortRecordView&) {}); }),
            kAccessErrorMessage);
}

TEST_F(OneOpenFile, FileStaysOpenAfterTheLoop) {
  files_.OpenForReading(kSortFileName);
  files_.ForEach<SortRecordView>([](const SortRecordView&) {});
  // A file closed by the loop would make this call fail with the access error instead of
  // answering.
  EXPECT_TRUE(files_.AtEndOfData());
}

// Child processes report back through their exit status.
enum ChildStatus { kSucceeded = 0, kFailedAsExpected = 10, kFailedOtherwise = 11, kNoFailure = 12 };

template <typename Body>
pid_t Spawn(Body body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it never returns into the test runner and does not run the
  // exit handlers or flush the stdio buffers it copied from the parent. The body's result becomes
  // the exit status, which holds values from 0 to 255.
  if (pid == 0) ::_exit(body());
  return pid;
}

int ExitStatusOf(pid_t pid) {
  int status = 0;
  // A signal may interrupt the wait before the child has ended, so the wait is repeated for that
  // error alone.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status. It gives -1, which matches none of the
  // ChildStatus values.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writer and number determine the whole record, so a test can rebuild what should stand at a place
// in the file. Writer 1 with number 7 gives "Writer 1", 7 and "Plant 7". The comma in the fourth
// field makes correct quoting matter as well.
SortRecord NumberedPlant(int writer, int number) {
  return {"Writer " + std::to_string(writer), static_cast<std::int16_t>(number),
          "Plant " + std::to_string(number), "Border, Edging", "PERENNIAL"};
}

class AppendFaults : public ::testing::Test {
 protected:
  testing::TempFolder folder_;
};

TEST_F(AppendFaults, DiskFullLeavesNoPartOfTheLine) {
  folder_.Write(kSortFileName, kLine);
  // The size limit applies to a whole process, so it is set in a child and the test runner stays
  // unrestricted. SIGXFSZ is ignored there because its default action would kill the child before
  // the write could report an error.
  const pid_t child = Spawn([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    DataFiles files(folder_.Path());
    files.OpenForAppending(kSortFileName);
    // The limit leaves room for ten bytes after the existing 34, less than the new line needs. A
    // write can thus succeed in part, and that part must be gone again afterwards.
    const rlimit limit{kLine.size() + 10, kLine.size() + 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string failure = FailureOf([&] { files.AppendSortRecord(NumberedPlant(1, 1)); });
    if (failure == kDidNotFail) return kNoFailure;
    return failure == kDiskFullMessage ? kFailedAsExpected : kFailedOtherwise;
  });
  EXPECT_EQ(ExitStatusOf(child), kFailedAsExpected);
  EXPECT_EQ(folder_.Read(kSortFileName), kLine);
}

// A writer killed at any moment leaves whole lines only, and every line whose
// append had returned is in the file.
TEST_F(AppendFaults, KilledWriterLeavesWholeLines) {
  // The child sends each number through this pipe after its append has returned, so the parent
  // knows which lines must have reached the file.
  int acknowledgements[2];
  ASSERT_EQ(::pipe(acknowledgements), 0);
  const pid_t child = Spawn([&] {
    ::close(acknowledgements[0]);
    DataFiles files(folder_.Path());
    files.OpenForAppending(kSortFileName);
    for (int number = 0;; ++number) {
      files.AppendSortRecord(NumberedPlant(1, number));
      if (::write(acknowledgements[1], &number, sizeof number) != sizeof number) return 1;
    }
  });
  ::close(acknowledgements[1]);
  // Numbers start at 0, so -1 stands for no acknowledged append.
  int appended = -1;
  int number = 0;
  while (appended < 100 && ::read(acknowledgements[0], &number, sizeof number) == sizeof number) {
    appended = number;
  }
  ::kill(child, SIGKILL);
  // Waiting makes sure that the child is gone and the file has stopped growing. The status is of
  // no interest, as the kill is intended. Acknowledgements still in the pipe are read afterwards,
  // or finished appends would be missing from the count.
  ExitStatusOf(child);
  while (::read(acknowledgements[0], &number, sizeof number) == sizeof number) appended = number;
  ::close(acknowledgements[0]);

  const std::string bytes = folder_.Read(kSortFileName);
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  std::vector<SortRecord> records;
  ASSERT_EQ(FailureOf([&] { records = ReadSortFile(folder_.Path()); }), kDidNotFail);
  ASSERT_GE(static_cast<int>(records.size()), appended + 1);
  // The kill may fall between an append and its acknowledgement, which allows one extra line. If
  // 120 was the last number received, 121 or 122 records are right.
  ASSERT_LE(static_cast<int>(records.size()), appended + 2);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i], NumberedPlant(1, static_cast<int>(i)));
  }
}

TEST_F(AppendFaults, TwoWritersAtOnceLoseNoLine) {
  constexpr int kWriters = 2;
  constexpr int kAppendsEach = 200;
  // The file begins with one record and an end mark. Reading stops at such a mark, so the appended
  // lines can be read back only if no mark is left in front of them.
  folder_.Write(kSortFileName, kLine + "\x1a");
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    // The fork copies the parent's memory, so each child keeps the value writer had when it was
    // started, although the lambda captures by reference. Each child must close its copy of the
    // gate's write end, since the read below returns only after the last copy is closed.
    writers.push_back(Spawn([&] {
      ::close(gate[1]);
      char ignored;
      (void)::read(gate[0], &ignored, 1);  // both start when the gate closes
      DataFiles files(folder_.Path());
      const std::string failure = FailureOf([&] {
        files.OpenForAppending(kSortFileName);
        for (int number = 0; number < kAppendsEach; ++number) {
          files.AppendSortRecord(NumberedPlant(writer, number));
        }
        // Closing explicitly within the step lets a failure on closing reach the exit status too.
        files.CloseAllFiles();
      });
      return failure == kDidNotFail ? kSucceeded : kFailedOtherwise;
    }));
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (const pid_t writer : writers) EXPECT_EQ(ExitStatusOf(writer), kSucceeded);

  const std::vector<SortRecord> records = ReadSortFile(folder_.Path());
  // One record from the start plus 200 from each of the two writers makes 401.
  ASSERT_EQ(records.size(), 1u + kWriters * kAppendsEach);
  std::vector<int> next_number(kWriters, 0);
  for (std::size_t i = 1; i < records.size(); ++i) {
    // The name ends in the writer's digit, which works for up to ten writers.
    const int writer = records[i].LightColorSeason.back() - '0';
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << records[i].LightColorSeason;
    // The writers' lines may interleave in any way, but those of one writer must keep their order.
    // A separate counter for each writer finds a lost, repeated or damaged line. The loop starts
    // at 1 to pass over the record that was there before.
    EXPECT_EQ(records[i], NumberedPlant(writer, next_number[writer]++));
  }
}

}  // namespace
}  // namespace verdant

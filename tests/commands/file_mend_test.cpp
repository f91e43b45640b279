/*
 * Tests the mending of a data file's end at three depths: the plan made for a tail of bytes, runs
 * of check --fix on a temporary folder, and random files held to MendBreaksAPromise. The
 * table-driven suites run one body over many rows, while the folder tests start from two whole
 * files and then damage the one under test. Most runs go through Check with its second argument
 * true. Where a stale survey matters, the test calls SurveyFile and MendDataFile itself, so that
 * it can change the file between the two.
 */
#include "commands/file_mend.hpp"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/check_fixtures.hpp"
#include "commands/file_check.hpp"
#include "commands/mend_property.hpp"
#include "files/data_files.hpp"
#include "format/records.hpp"
#include "support/record_copies.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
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

// ---------------------------------------------------------------------------
// The plan: where a tail's data ends and what goes there

struct PlanCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold
  // nothing but letters, digits and underscores.
  const char* name;
  // What precedes these bytes in the file is known to the plan only through the two fields below.
  std::string tail;
  // Decides whether a CR LF is added: the rows after a line end or a separator get none, while
  // those after a line feed or a stray byte do. The tail "\n" after kLineFeed becomes "\r\n".
  FieldEnd before;
  bool at_file_start;
  TailMend::Kind kind;
  // The tail as Apply leaves it, not the whole file. Rows of another kind leave it empty.
  std::string mended;  // for kMend
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

// The kind is compared first, and Apply is called only on a plan that has a mend to apply. A plan
// that wrongly offers a mend fails on both counts, unless its result happens to be empty.
TEST_P(PlanTest, EndsTheDataAfterTheLastRecordAndNowhereElse) {
  const PlanCase& plan = GetParam();
  const TailMend mend = PlanTailMend<SortRecord>(plan.tail, plan.before, plan.at_file_start);
  EXPECT_EQ(mend.kind, plan.kind);
  if (mend.kind == TailMend::Kind::kMend) {
    EXPECT_EQ(mend.Apply(plan.tail), plan.mended);
  }
}

using MendKind = TailMend::Kind;
INSTANTIATE_TEST_SUITE_P(
    Tails, PlanTest,
    ::testing::Values(
        PlanCase{"AfterALineEnd", "\r\n \t\n", FieldEnd::kLineEnd, false, MendKind::kMend, ""},
        PlanCase{"AfterAComma", "\r\n", FieldEnd::kSeparator, false, MendKind::kMend, ""},
        PlanCase{"AfterAnLfAlone", "\n", FieldEnd::kLineFeed, false, MendKind::kMend, "\r\n"},
        PlanCase{"AfterAStrayByte", "\t\r\n", FieldEnd::kNextField, false, MendKind::kMend, "\r\n"},
        PlanCase{"AtTheFilesStart", "\n\n", FieldEnd::kLineEnd, true, MendKind::kMend, ""},
        PlanCase{"HiddenBytesKept",
                 "\r\n\x1a"
                 "hid",
                 FieldEnd::kLineEnd, false, MendKind::kMend,
                 "\x1a"
                 "hid"},
        PlanCase{"HiddenBytesKeptAfterAnAddedLineEnd",
                 "\n\x1a"
                 "hid",
                 FieldEnd::kLineFeed, false, MendKind::kMend,
                 "\r\n\x1a"
                 "hid"},
        PlanCase{"RecordsAddedSinceTheScan", "\n" + SortLine(4) + "\n", FieldEnd::kLineFeed, false,
                 MendKind::kMend, "\n" + SortLine(4)},
        PlanCase{"ARecordAddedSinceTheScanEndsTheFault", "\n" + SortLine(4), FieldEnd::kLineFeed,
                 false, MendKind::kReadsToTheEnd, ""},
        PlanCase{"DataInTheLastRecord", "\"Sun\",2,\"a\"\r\n", FieldEnd::kLineEnd, false,
                 MendKind::kNoSoundMend, ""},
        PlanCase{"AHeightOutOfRange", "\"Sun\",40000,\"a\",\"b\",\"c\"\r\n", FieldEnd::kLineEnd,
                 false, MendKind::kNoSoundMend, ""}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The mend of a folder, as check --fix makes it

struct FixCase {
  const char* name;
  // Picks which of the folder's two files gets the bytes; the other stays whole, so the exit
  // status depends on this one alone.
  std::string_view file_name;
  std::string bytes;
  std::string mended;
  // Looked for anywhere in the output, so a row may give just the part of the line that matters to
  // it.
  std::string said;  // the line --fix prints for the file
};

class FixTest : public ::testing::TestWithParam<FixCase> {
 protected:
  // Both files are written first, since a missing one would make the status 1. The case's bytes go
  // last because they replace one of the two.
  void SetUp() override {
    folder_.Write(kSortFileName, kThreeLines);
    folder_.Write(kCulturalFileName, CulturalLines(3));
    folder_.Write(GetParam().file_name, GetParam().bytes);
  }
  TempFolder folder_;
};

// Runs the fix twice on one folder. The first run must mend and still end with status 0; the
// second must leave the mended bytes alone, which shows that a mend does not create something to
// mend.
TEST_P(FixTest, MendsTheEndKeepsTheOriginalAndThenFindsNothingToMend) {
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_NE(fixed.out.find(GetParam().said), std::string::npos) << fixed.out;
  EXPECT_EQ(fixed.status, 0) << fixed.out;
  EXPECT_EQ(fixed.err, "");
  EXPECT_EQ(folder_.Read(GetParam().file_name), GetParam().mended);
  // Number 0 is the first backup name, free here because the folder is new.
  EXPECT_EQ(folder_.Read(BackupName(GetParam().file_name, 0)), GetParam().bytes);
  EXPECT_FALSE(fs::exists(folder_.Path() / ("." + std::string(GetParam().file_name) + ".mending")));

  const Checked again = Check(folder_.Path(), true);
  EXPECT_NE(again.out.find(std::string(GetParam().file_name) + ": nothing to mend\n"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(folder_.Read(GetParam().file_name), GetParam().mended);
  // A backup with number 1 would mean that the second run had mended again.
  EXPECT_FALSE(fs::exists(folder_.Path() / BackupName(GetParam().file_name, 1)));
}

// The byte counts in the messages can be checked by hand: "\r\n \r\n\n\t" is 2 + 1 + 2 + 1 + 1 =
// 7. LineEndsInLfAlone removes 1 byte and adds 2, so that file grows by one. After a comma only
// the CR LF goes and the comma stays. A file of nothing but empty lines ends up empty, which still
// counts as a success.
INSTANTIATE_TEST_SUITE_P(
    Mendable, FixTest,
    ::testing::Values(
        // Only the last LF alone stops the reading; the others read as line
        // ends, and stay.
        FixCase{"LineEndsInLfAlone", kSortFileName, SortLines(3, "\n"),
                SortLines(2, "\n") + SortLine(3),
                "bulbs2.dat: mended: the 1 byte of no data after the last record removed, and a "
                "CR LF put after it; the original is kept as bulbs2.dat.bak\n"},
        FixCase{"LineEndsInLfAloneInTheCulturalFile", kCulturalFileName, CulturalLines(3, "\n"),
                CulturalLines(2, "\n") + testing::CulturalLine(3),
                "bulbs.dat: mended: the 1 byte of no data"},
        FixCase{"EmptyAndBlankLinesAfterTheLastRecord", kSortFileName,
                kThreeLines + "\r\n \r\n\n\t", kThreeLines,
                "bulbs2.dat: mended: the 7 bytes of no data after the last record removed; the "
                "original is kept as bulbs2.dat.bak\n"},
        FixCase{"DataHiddenAfterAByte26IsKept", kSortFileName,
                kThreeLines + "\r\n\r\n\x1a" + "hidden\r\n", kThreeLines + "\x1a" + "hidden\r\n",
                "bulbs2.dat: mended: the 4 bytes"},
        FixCase{"HiddenDataMovesUpBehindAnAddedLineEnd", kSortFileName,
                SortLines(3, "\n") + "\x1a" + "hidden",
                SortLines(2, "\n") + SortLine(3) + "\x1a" + "hidden", "and a CR LF put after it"},
        FixCase{"ACommaAfterTheLastRecord", kSortFileName, WithoutLineEnd(kThreeLines) + ",\r\n",
                WithoutLineEnd(kThreeLines) + ",", "bulbs2.dat: mended: the 2 bytes"},
        FixCase{"NothingButEmptyLines", kSortFileName, "\r\n\r\n\n", "",
                "bulbs2.dat: mended: the 5 bytes"}),
    [](const ::testing::TestParamInfo<FixCase>& info) { return info.param.name; });

// Tells an untouched file from one rewritten with the same bytes, which shows in the time, or
// replaced by another file, which shows in the inode. The access time is no part of it, since
// merely reading a file may move that.
struct FileIdentity {
  std::string bytes;
  ino_t inode;
  std::int64_t modified_ns;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const TempFolder& folder, std::string_view name) {
  struct stat status {};
  ::stat((folder.Path() / name).c_str(), &status);
  // The time is put into one number of nanoseconds: 2 s and 5 ns give 2,000,000,005. The LL keeps
  // the product in 64 bits.
  return {folder.Read(name), status.st_ino,
          status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

// A directory is listed in no particular order; the set sorts the names so that two listings can
// be compared. Names that begin with a dot are listed too, so a leftover working file would show.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class FixFolderTest : public ::testing::Test {
 protected:
  // Both files read whole at first, so a status other than 0 comes from what the test itself did.
  void SetUp() override {
    folder_.Write(kSortFileName, kThreeLines);
    folder_.Write(kCulturalFileName, CulturalLines(3));
  }
  fs::path SortPath() const { return folder_.Path() / kSortFileName; }
  TempFolder folder_;
};

// Files that read to their end, however unusual their form, and faults with
// more than one reading: not a byte, inode or time of them changes, and no
// file is added beside them.
TEST_F(FixFolderTest, WhatHasNoOneSoundMendIsNotTouched) {
  // The empty line ending the fourth entry lies behind a byte 26, where the data is already over.
  // The later entries hold a record cut short, a Height of 99999, a quote left open, and an empty
  // line with records after it; cutting at any of these would lose data.
  const std::string untouched[] = {
      kThreeLines,
      "\"Sun\",5,\"a\",\"Bed\",\n\"BULB\"\r\n\"Sun\",5,\"Rose\",\"Bed\",\"BULB\"\r\n",
      WithoutLineEnd(kThreeLines),
      SortLines(2) + "\x1a" + "hidden\r\n\r\n",
      SortLine(1) + "\"Sun\",2\r\n",
      SortLine(1) + "\"Sun\",99999,\"a\",\"b\",\"c\"\r\n\r\n",
      SortLine(1) + "\"Sun\",2,\"open\r\n",
      SortLine(1) + "\r\n" + SortLines(2),
  };
  for (const std::string& bytes : untouched) {
    folder_.Write(kSortFileName, bytes);
    // Taken anew in each round and only after the write, which itself changes the file's time.
    const FileIdentity before = IdentityOf(folder_, kSortFileName);
    const std::set<std::string> names = NamesIn(folder_.Path());
    const Checked fixed = Check(folder_.Path(), true);
    EXPECT_EQ(IdentityOf(folder_, kSortFileName), before) << fixed.out;
    EXPECT_EQ(NamesIn(folder_.Path()), names);
    // Either message will do, since the list mixes files that read whole with faults that have no
    // sound mend.
    EXPECT_TRUE(fixed.out.starts_with("bulbs2.dat: nothing to mend\n") ||
                fixed.out.starts_with("bulbs2.dat: not mended: "))
        << fixed.out;
  }
}

// The check reads as any reader does: another reader's shared lock, which
// would keep an exclusive one waiting, keeps a file with nothing to mend
// waiting for nothing.
TEST_F(FixFolderTest, NothingToMendTakesNoExclusiveLock) {
  // A flock belongs to the open file, not to the process, so this descriptor counts as another
  // reader even though the check runs in the same process. If the check asked for an exclusive
  // lock, it would wait here without end and the test would hang, not fail.
  const int fd = ::open(SortPath().c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  const Checked fixed = Check(folder_.Path(), true);
  ::close(fd);
  EXPECT_EQ(fixed.status, 0) << fixed.out;
}

TEST_F(FixFolderTest, AMissingFileIsReportedNotCreated) {
  fs::remove(SortPath());
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_FALSE(fs::exists(SortPath()));
  EXPECT_TRUE(fixed.out.starts_with("bulbs2.dat: File not found\n")) << fixed.out;
  EXPECT_EQ(fixed.status, 1);
}

TEST_F(FixFolderTest, AnEarlierBackupIsNeverReplaced) {
  const std::string original = SortLines(3, "\n");
  folder_.Write(kSortFileName, original);
  folder_.Write("bulbs2.dat.bak", "first");
  folder_.Write("bulbs2.dat.bak.1", "second");
  // With .bak and .bak.1 both taken, the original must go to the next number, .bak.2.
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak"), "first");
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak.1"), "second");
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak.2"), original);
  EXPECT_NE(fixed.out.find("the original is kept as bulbs2.dat.bak.2 (bulbs2.dat.bak was taken: "
                           "earlier backups are left as they are)\n"),
            std::string::npos)
      << fixed.out;
}

TEST_F(FixFolderTest, TheFileKeepsItsInodeAndPermissionsAndSoDoesItsBackup) {
  folder_.Write(kSortFileName, SortLines(3, "\n"));
  // This is 0640. Under the common umask of 022 a new file gets 0644, so a backup that did not
  // take over the permissions would show.
  constexpr auto kPerms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(SortPath(), kPerms);
  const ino_t inode = IdentityOf(folder_, kSortFileName).inode;
  Check(folder_.Path(), true);
  // The same inode means the mend writes into the file and does not rename another over it. A
  // program that already has the file open, perhaps waiting for its lock, therefore still holds
  // the file under the name.
  EXPECT_EQ(IdentityOf(folder_, kSortFileName).inode, inode);
  EXPECT_EQ(fs::status(SortPath()).permissions(), kPerms);
  EXPECT_EQ(fs::status(folder_.Path() / "bulbs2.dat.bak").permissions(), kPerms);
}

// A file-size limit makes the backup's write fail as a full disk does (and
// would end the test with SIGXFSZ if the mend did not ignore it).
TEST_F(FixFolderTest, AFailedWriteLeavesTheFileAsItWasAndNoCopyBehind) {
  folder_.Write(kSortFileName, SortLines(3, "\n"));
  const FileIdentity before = IdentityOf(folder_, kSortFileName);
  const std::set<std::string> names = NamesIn(folder_.Path());
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered, to 10 bytes, less than the backup needs. The hard limit stays
  // as it was, so the old soft limit can be put back without privileges.
  const struct rlimit small { 10, limit.rlim_max };
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Results are compared only after the limit is restored: it holds for the whole process, so a
  // failure message going to a log file would run into it as well.
  const Checked fixed = Check(folder_.Path(), true);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // Keeping the original comes before any change to the file, so when the backup fails, bytes,
  // inode and time are still the same.
  EXPECT_EQ(IdentityOf(folder_, kSortFileName), before);
  EXPECT_EQ(NamesIn(folder_.Path()), names);
  EXPECT_EQ(fixed.err,
            "verdant: bulbs2.dat: not mended, left as it was: cannot keep the original: Disk "
            "full\n");
  EXPECT_EQ(fixed.status, 1);
}

// Lines appended between the check's scan and the mend's lock are read
// under the lock, and the mend made for the file as it is then.
TEST_F(FixFolderTest, WhatWasAppendedSinceTheScanIsMendedWith) {
  // The bytes as surveyed, what is added to them afterwards, and the status and contents expected
  // after the mend.
  struct Case {
    std::string bytes;
    std::string appended;
    MendOutcome::Status status;
    std::string after;
  };
  const std::string added = SortLine(4);
  // In the second case a record follows the empty line, so cutting there would take away data. In
  // the third the 2 surveyed bytes and the 5 appended ones are no data, and all 7 go.
  const Case cases[] = {
      // The LF alone now ends a line before a record: the file reads to its end.
      {SortLines(3, "\n"), added, MendOutcome::Status::kNothingToMend, SortLines(3, "\n") + added},
      {kThreeLines + "\r\n", added + "\r\n", MendOutcome::Status::kNoSoundMend,
       kThreeLines + "\r\n" + added + "\r\n"},
      {kThreeLines + "\r\n", "\r\n \r\n", MendOutcome::Status::kMended, kThreeLines},
  };
  for (const Case& one : cases) {
    folder_.Write(kSortFileName, one.bytes);
    // This survey is out of date on purpose by the time the mend gets it: the file is written
    // again, longer, before MendDataFile runs.
    const Survey survey = SurveyFile<SortRecordView>(folder_.Path());
    ASSERT_TRUE(survey.fault);
    folder_.Write(kSortFileName, one.bytes + one.appended);
    const StopSignals stops;
    const MendOutcome outcome = MendDataFile<SortRecord>(folder_.Path(), survey);
    EXPECT_EQ(outcome.status, one.status) << outcome.failure;
    EXPECT_EQ(folder_.Read(kSortFileName), one.after);
    // Frees the name for the next case. Where no backup was made, remove just returns false.
    fs::remove(folder_.Path() / "bulbs2.dat.bak");
  }
}

// Waits until a flock on the inode has a waiter: the kernel lists one in
// /proc/locks with "->".
bool SomeoneWaitsForTheLock(ino_t inode, int waiters) {
  // The inode ends the major:minor:inode field of /proc/locks. The colon before it and the space
  // after it keep inode 12 from matching 112 or 123.
  const std::string inode_field = ":" + std::to_string(inode) + " ";
  // A steady clock is not moved by changes to the system's time, so the limit stays 20 seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    // Opened again on each pass, because the kernel writes the list out afresh for a new reading.
    std::ifstream locks("/proc/locks");
    int seen = 0;
    for (std::string line; std::getline(locks, line);) {
      if (line.find("FLOCK") != std::string::npos && line.find(inode_field) != std::string::npos) {
        ++seen;
      }
    }
    if (seen > waiters) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A mend and an append wait together for another program's lock on the
// file: whichever goes first, the line is in the file under the name, and
// read whole, and the backup is the original.
TEST_F(FixFolderTest, AnAppendWaitingWithTheMendGoesToTheFile) {
  for (int round = 0; round < 5; ++round) {
    const std::string original = SortLines(3, "\n");
    folder_.Write(kSortFileName, original);
    // Removes the last round's backup, so that one found below belongs to this round.
    fs::remove(folder_.Path() / "bulbs2.dat.bak");
    const ino_t inode = IdentityOf(folder_, kSortFileName).inode;
    const int holder = ::open(SortPath().c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::optional<Checked> fixed;
    std::thread mending([&] { fixed = Check(folder_.Path(), true); });
    std::thread appending([&] {
      DataFiles appender(folder_.Path());
      appender.OpenForAppending(kSortFileName);
      appender.AppendSortRecord({"Shade", 4, "Added", "Edging", "PERENNIAL"});
      appender.CloseDataFile();
    });
    ASSERT_TRUE(SomeoneWaitsForTheLock(inode, 0));
    // The lock is let go after 0, 3, 6, 9 and 12 ms in turn, to vary how the two threads meet.
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
    ::close(holder);
    mending.join();
    appending.join();
    DataFiles files(folder_.Path());
    const std::vector<SortRecord> records = testing::ReadAllRecords<SortRecord>(files);
    // Three records and the added one, in either order of events. If the mend is first, the append
    // follows its CR LF; if the append is first, the last LF now ends a line before a record.
    ASSERT_EQ(records.size(), 4u) << folder_.Read(kSortFileName);
    EXPECT_EQ(records.back().Names, "Added");
    // There is no backup when the append went first, since the file then reads to its end and
    // nothing is mended.
    if (fs::exists(folder_.Path() / "bulbs2.dat.bak")) {
      EXPECT_EQ(folder_.Read("bulbs2.dat.bak"), original);
    }
  }
}

// ---------------------------------------------------------------------------
// Never worse: random files, each mended and held to every promise

// Records over several lines, LF and CR LF mixed, empty lines, missing final
// line ends, NULs, bytes 26, Heights out of range and ends of no data.
std::string RandomDataFile(std::mt19937& random) {
  // The comma stands four times among the 26 pieces to make fields, and so nearly whole records,
  // more likely.
  static const char* const kPieces[] = {
      "\"Sun\"", "\"a,b\"",    "Bare",     "12",   "40000", "\"\"", ",",   ",",           ",",
      ",",       "\r\n",       "\n",       "\r",   " ",     "\t",   "\0",  "\x1a",        "\"",
      "5.5",     "\"x\r\ny\"", "\r\n\r\n", "\n\n", "  \n",  "BULB", ",\n", "\"BULB\"\r\n"};
  std::string bytes;
  // From 0 to 5 lines, so an empty file can come up too.
  const int lines = static_cast<int>(random() % 6);
  for (int line = 0; line < lines; ++line) {
    bytes += random() % 3 == 0 ? SortLine(line + 1, random() % 2 == 0, random() % 2 ? "\r\n" : "\n")
                               : "";
    const int pieces = static_cast<int>(random() % 4);
    for (int piece = 0; piece < pieces; ++piece) {
      const std::string_view chosen = kPieces[random() % std::size(kPieces)];
      // "\0" read as a C string has length 0, so an empty piece stands for one NUL byte, which is
      // put in here by hand.
      bytes += chosen.empty() ? std::string(1, '\0') : std::string(chosen);
    }
  }
  static const char* const kEnds[] = {"\n",
                                      "\r\n",
                                      "\r\n\r\n",
                                      " ",
                                      "\n\n \t",
                                      ("\r\n\x1a"
                                       "hid")};
  // One file in three gets an end of no data, or one with hidden bytes, so that there is often
  // something to mend.
  if (random() % 3 == 0) bytes += kEnds[random() % std::size(kEnds)];
  return bytes;
}

TEST(NeverWorse, EveryRandomFileKeepsEveryPromiseOfTheMend) {
  // A fixed seed gives the same files on each run of a build, so a failing round can be repeated.
  std::mt19937 random(20270101);
  int mended = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string bytes = RandomDataFile(random);
    bool was_mended = false;
    // Rounds alternate between the two record kinds, 750 each, and the same generator feeds both.
    const std::string broken =
        round % 2 == 0 ? testing::MendBreaksAPromise<SortRecord>(bytes, &was_mended)
                       : testing::MendBreaksAPromise<CulturalRecord>(bytes, &was_mended);
    // PrintToString escapes control bytes, so the failing file can be copied from the message into
    // a test.
    ASSERT_EQ(broken, "") << "round " << round << ", bytes " << ::testing::PrintToString(bytes);
    if (was_mended) ++mended;
  }
  // Enough of them end in lines of no data for the mend to be tried often.
  EXPECT_GT(mended, 100);
}

// The promise itself catches a mend that goes too far: these are what a
// mend that took away data, or dropped what a byte 26 hid, would leave.
TEST(NeverWorse, ThePromiseTellsAMendThatTookAwayData) {
  EXPECT_TRUE(testing::IsTheOriginalCutAfterItsData(kThreeLines + "\r\n", kThreeLines, ""));
  // The added CR LF is set aside first, which puts the cut just before the LF. The one byte
  // between the cut and the data's end is that LF, which is no data.
  EXPECT_TRUE(testing::IsTheOriginalCutAfterItsData(SortLines(1, "\n"), SortLine(1), "\r\n"));
  // Here the bytes cut off hold the start of a record, and that is data.
  EXPECT_FALSE(
      testing::IsTheOriginalCutAfterItsData(kThreeLines + "\"Sun\",1\r\n", kThreeLines, ""));
  // The byte 26 and "hid" make 4 hidden bytes that must end the mended file, but it ends in the
  // third record.
  EXPECT_FALSE(testing::IsTheOriginalCutAfterItsData(kThreeLines + "\r\n\x1a"
                                                                   "hid",
                                                     kThreeLines, ""));
  // A whole record is gone, although what remains is an exact beginning of the original.
  EXPECT_FALSE(testing::IsTheOriginalCutAfterItsData(kThreeLines, SortLines(2), ""));
}

}  // namespace
}  // namespace verdant

// The command line, the line left after a fatal report, and verdant init.
#include "app/command_line.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/fatal_line.hpp"
#include "app/sample_database.hpp"
#include "base/fatal.hpp"
#include "support/temp_folder.hpp"

namespace verdant {
namespace {

namespace fs = std::filesystem;
using Action = Invocation::Action;

// One row holds one command line and its expected outcome. A row with a problem is checked for
// that text alone, so its action and folders are mere filler. init_folder is compared only when
// the action is kInit.
struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program's name
  Action action;
  const char* data_folder;
  const char* init_folder;
  const char* problem;  // a usage error's, or empty
};

class CommandLineTest : public ::testing::TestWithParam<ParseCase> {};

// Covers both outcomes of ParseCommandLine, which returns a variant: a UsageError for rows that
// name a problem, an Invocation for the others.
TEST_P(CommandLineTest, ParsesAsAGnuProgramDoes) {
  const ParseCase& c = GetParam();
  // The parser expects the program's name as element 0, so the row {"-C", "garden"} is passed as
  // {"verdant", "-C", "garden"}.
  std::vector<std::string> arguments = {"verdant"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const auto parsed = ParseCommandLine(arguments);
  // problem is dereferenced here, so a row without one must give "" and not a null pointer. The
  // return below keeps an error from reaching std::get<Invocation>, which would throw on it.
  if (*c.problem != '\0') {
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).problem, c.problem);
    return;
  }
  // The text after << is evaluated only when the assertion fails, so std::get<UsageError> does not
  // run, and throw, on a good parse.
  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << std::get<UsageError>(parsed).problem;
  const Invocation& invocation = std::get<Invocation>(parsed);
  EXPECT_EQ(invocation.action, c.action);
  EXPECT_EQ(invocation.data_folder, fs::path(c.data_folder));
  if (c.action == Action::kInit) {
    EXPECT_EQ(invocation.init_folder, fs::path(c.init_folder));
  }
}

// The rows also fix which rule wins when several apply. A stray argument beats --help and
// --version, wherever it stands. Without a FOLDER, init takes the data folder, so "-C garden init"
// expects garden twice, while "init garden" leaves the data folder at ".". An option that belongs
// to a command is refused when only init or nothing follows. Each row's name becomes part of a
// test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        ParseCase{"Nothing", {}, Action::kRun, ".", "", ""},
        ParseCase{"ShortHelp", {"-h"}, Action::kHelp, ".", "", ""},
        ParseCase{"LongHelp", {"--help"}, Action::kHelp, ".", "", ""},
        ParseCase{"HelpTakesNoArgument",
                  {"--help", "list"},
                  Action::kRun,
                  ".",
                  "",
                  "unexpected argument 'list' (--help and --version take none)"},
        ParseCase{"VersionTakesNoArgument",
                  {"extra", "-V"},
                  Action::kRun,
                  ".",
                  "",
                  "unexpected argument 'extra' (--help and --version take none)"},
        ParseCase{"TheFirstOfHelpAndVersionAnswers",
                  {"-C", "garden", "--version", "--help"},
                  Action::kVersion,
                  "garden",
                  "",
                  ""},
        ParseCase{"ShortVersion", {"-V"}, Action::kVersion, ".", "", ""},
        ParseCase{"LongVersion", {"--version"}, Action::kVersion, ".", "", ""},
        ParseCase{"DataFolder", {"-C", "garden"}, Action::kRun, "garden", "", ""},
        ParseCase{"DataFolderJoined", {"-Cgarden"}, Action::kRun, "garden", "", ""},
        ParseCase{"LongDataFolder", {"--data", "garden"}, Action::kRun, "garden", "", ""},
        ParseCase{"LongDataFolderWithEquals", {"--data=garden"}, Action::kRun, "garden", "", ""},
        ParseCase{"LastDataFolderCounts", {"-C", "a", "-C", "b"}, Action::kRun, "b", "", ""},
        ParseCase{"InitHere", {"init"}, Action::kInit, ".", ".", ""},
        ParseCase{"InitIntoAFolder", {"init", "garden"}, Action::kInit, ".", "garden", ""},
        ParseCase{"InitIntoTheDataFolder",
                  {"-C", "garden", "init"},
                  Action::kInit,
                  "garden",
                  "garden",
                  ""},
        ParseCase{"OptionAfterTheCommand",
                  {"init", "-C", "garden"},
                  Action::kInit,
                  "garden",
                  "garden",
                  ""},
        ParseCase{"DashesEndTheOptions", {"init", "--", "-odd"}, Action::kInit, ".", "-odd", ""},
        ParseCase{"UnknownShortOption", {"-x"}, Action::kRun, ".", "", "unknown option -x"},
        ParseCase{
            "UnknownLongOption", {"--colour=no"}, Action::kRun, ".", "", "unknown option --colour"},
        ParseCase{"DataFolderMissing", {"-C"}, Action::kRun, ".", "", "option -C needs a folder"},
        ParseCase{"LongDataFolderMissing",
                  {"--data"},
                  Action::kRun,
                  ".",
                  "",
                  "option --data needs a folder"},
        ParseCase{"EmptyDataFolder",
                  {"--data="},
                  Action::kRun,
                  ".",
                  "",
                  "the name of the data folder is empty"},
        ParseCase{
            "EmptyInitFolder", {"init", ""}, Action::kRun, ".", "", "the FOLDER of init is empty"},
        ParseCase{
            "StrayArgument", {"garden"}, Action::kRun, ".", "", "unexpected argument 'garden'"},
        ParseCase{"CountForACommand", {"--count", "list"}, Action::kCommand, ".", "", ""},
        ParseCase{"DryRunForACommand",
                  {"add", "sort", "--dry-run", "plants.tsv"},
                  Action::kCommand,
                  ".",
                  "",
                  ""},
        ParseCase{"CountWithoutACommand",
                  {"--count"},
                  Action::kRun,
                  ".",
                  "",
                  "option --count is for search, show and list"},
        ParseCase{"DryRunWithoutACommand",
                  {"--dry-run", "init"},
                  Action::kRun,
                  ".",
                  "",
                  "option --dry-run is for add"},
        ParseCase{"FormatWithoutACommand",
                  {"--format=json"},
                  Action::kRun,
                  ".",
                  "",
                  "option --format is for search, show, list and add"},
        ParseCase{"TwoFoldersForInit",
                  {"init", "a", "b"},
                  Action::kRun,
                  ".",
                  "",
                  "unexpected argument 'b'"}),
    [](const auto& info) { return std::string(info.param.name); });

using testing::ReadWholeFile;
using testing::TempFolder;

// An empty string means the folder can be used; otherwise the text starts with the path as it was
// passed in.
TEST(DataFolderProblem, NamesAFolderThatCannotBeUsed) {
  const TempFolder scratch;
  // A regular file exists but is no directory, which separates the last check from the one for a
  // missing path.
  scratch.Write("plain", "x");
  EXPECT_EQ(DataFolderProblem(scratch.Path()), "");
  EXPECT_EQ(DataFolderProblem(scratch.Path() / "missing"),
            (scratch.Path() / "missing").string() + ": no such folder");
  EXPECT_EQ(DataFolderProblem(scratch.Path() / "plain"),
            (scratch.Path() / "plain").string() + ": not a folder");
}

// The scratch folder's path is known only at run time, so a row writes {folder} and the test body
// puts the real path in.
struct FatalLineCase {
  const char* name;
  const char* message;
  const char* file;
  const char* data_folder;  // relative to the scratch folder, "." for it
  const char* expected;     // with {folder} for the scratch folder's whole path
};

class FatalLineTest : public ::testing::TestWithParam<FatalLineCase> {};

TEST_P(FatalLineTest, SaysWhatWentWrongAndWhere) {
  const FatalLineCase& c = GetParam();
  const TempFolder scratch;
  // The current folder belongs to the whole process. It is saved here and put back at the end, so
  // that later tests do not run inside this scratch folder.
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.Path());
  // The expected lines name the message, file and folder but no place in the code, so it does not
  // matter where Here() is called.
  FatalError failure(c.message, CodePlace::Here());
  // The row NoFile passes "" here, and its expected line then leaves out the folder as well as the
  // file.
  failure.SetFile(c.file);
  std::string expected = c.expected;
  // Read back from the system after the move, since this can be spelled differently from
  // scratch.Path() when a symbolic link leads to the temporary folder.
  const std::string whole = fs::current_path().string();
  // Only the first {folder} is replaced, and 8 is the length of that marker. "{folder}/garden"
  // becomes the whole path followed by "/garden"; a row without the marker stays as it is.
  if (const auto at = expected.find("{folder}"); at != std::string::npos) {
    expected.replace(at, 8, whole);
  }
  // An EXPECT, not an ASSERT, so that a mismatch still goes on to restore the current folder. The
  // folder garden is not created, so its row also shows that the line can be made for a folder
  // that does not exist.
  EXPECT_EQ(FatalLine(failure, c.data_folder), expected);
  fs::current_path(previous);
}

// The hint about verdant init belongs to "File not found" alone: BadRecord has the same file and
// folder but expects no hint. For "." the hint says "here" and names no folder; for garden it
// repeats the name and says "there".
INSTANTIATE_TEST_SUITE_P(
    Failures, FatalLineTest,
    ::testing::Values(
        FatalLineCase{"MissingFileHere", "File not found", "bulbs2.dat", ".",
                      "verdant: bulbs2.dat: File not found in {folder} (verdant init copies "
                      "the sample database here)"},
        FatalLineCase{"MissingFileInAnotherFolder", "File not found", "bulbs.dat", "garden",
                      "verdant: bulbs.dat: File not found in {folder}/garden (verdant init "
                      "garden copies the sample database there)"},
        FatalLineCase{"BadRecord", "Input past end of file", "bulbs2.dat", ".",
                      "verdant: bulbs2.dat: Input past end of file in {folder}"},
        FatalLineCase{"NoFile", "Illegal function call", "", ".",
                      "verdant: Illegal function call"}),
    [](const auto& info) { return std::string(info.param.name); });

const fs::path kSample = VERDANT_SOURCE_SAMPLE;

// Two runs into one folder: the first fills it from nothing, the second finds one file missing and
// the other changed by its owner.
TEST(CopySampleInto, CopiesWhatTheFolderLacksAndKeepsWhatIsThere) {
  const TempFolder scratch;
  // Neither new nor garden exists yet, so the copy has to create both levels.
  const fs::path garden = scratch.Path() / "new" / "garden";
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(CopySampleInto(kSample, garden, out, err), 0) << err.str();
  EXPECT_EQ(ReadWholeFile(garden / "bulbs.dat"), ReadWholeFile(kSample / "bulbs.dat"));
  EXPECT_EQ(ReadWholeFile(garden / "bulbs2.dat"), ReadWholeFile(kSample / "bulbs2.dat"));

  // Differs from the sample's text, so overwriting the file would show in the comparison below.
  const std::string own_plants = "\"Sun\",18,\"My tulip\",\"Border\",\"BULB\"\r\n";
  scratch.Write("new/garden/bulbs2.dat", own_plants);
  fs::remove(garden / "bulbs.dat");
  // Drops the first run's output, so the "kept" and "copied" lines looked for below can only come
  // from the second run.
  out.str("");
  ASSERT_EQ(CopySampleInto(kSample, garden, out, err), 0) << err.str();
  EXPECT_EQ(ReadWholeFile(garden / "bulbs2.dat"), own_plants);
  EXPECT_EQ(ReadWholeFile(garden / "bulbs.dat"), ReadWholeFile(kSample / "bulbs.dat"));
  EXPECT_NE(out.str().find("kept bulbs2.dat"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("copied bulbs.dat"), std::string::npos) << out.str();
}

// A regular file stands where a parent folder is needed, so creating garden beneath it must fail.
// The result is then 1, and the file in the way keeps its content.
TEST(CopySampleInto, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
  const TempFolder scratch;
  scratch.Write("plain", "x");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(CopySampleInto(kSample, scratch.Path() / "plain" / "garden", out, err), 1);
  EXPECT_NE(err.str().find("verdant: cannot create the folder"), std::string::npos) << err.str();
  EXPECT_EQ(ReadWholeFile(scratch.Path() / "plain"), "x");
}

// The installed sample is looked for relative to the program's path: a program at bin/verdant
// finds it under the folder that holds bin. The program file itself is not created, so the path
// alone must be enough.
TEST(SampleFolder, FoundBesideAnInstalledProgramBeforeTheSourceTree) {
  const TempFolder scratch;
  const fs::path installed = scratch.Path() / VERDANT_INSTALLED_SAMPLE;
  fs::create_directories(installed);
  const fs::path program = scratch.Path() / "bin" / "verdant";
  // The installed folder exists but is still empty, so the answer falls back to the source tree's
  // sample.
  EXPECT_EQ(SampleFolder(program), kSample) << "an incomplete installed sample";
  // Empty files are enough, as the choice depends on the two files being there and not on what
  // they hold.
  scratch.Write(std::string(VERDANT_INSTALLED_SAMPLE) + "/bulbs.dat", "");
  scratch.Write(std::string(VERDANT_INSTALLED_SAMPLE) + "/bulbs2.dat", "");
  EXPECT_EQ(SampleFolder(program), installed);
}

}  // namespace
}  // namespace verdant

// libFuzzer target over the whole program: arbitrary keys into RunProgram on
// a memory screen, over small data files written afresh for every input in a
// scratch folder (on /dev/shm when there is one, so the syncs of appends cost
// nothing). A run ends when the program ends or its keys run out.
//
// Stops the run when the program ends through a fatal report (the fixture
// files and everything the forms can append are sound, so none is due), the
// cursor leaves the screen, or a data file afterwards is anything but its
// fixture followed by whole lines, with at most one cultural line more than
// sort lines (a pass cut off between its two appends).
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_loop.hpp"
#include "base/fatal.hpp"
#include "console/console.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "format/line_format.hpp"
#include "format/line_reader.hpp"
#include "format/record_reading.hpp"
#include "format/records.hpp"
#include "fuzz_keys.hpp"
#include "support/fixture_lines.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant {
namespace {

namespace fs = std::filesystem;
using line_format::kEndOfDataMark;
using line_format::kLineEnd;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "program: %s\n", what.c_str());
  std::abort();
}

// Fields a plant in the fixture may hold, bytes a terminal would act on among them.
const std::vector<std::string>& FixtureTexts() {
  static const std::vector<std::string> texts = {
      "Tulip",
      "Sun, Yes, Spring",
      "Border, Cut Flower",
      "\x1b[2J\x1b]0;title\x07 cleared?",
      "C1 \x85\x9b\x9d bytes",
      "tab\there, form\x0c feed, home\x0b, moves \x1c\x1d\x1e\x1f",
      std::string(130, 'L') + " a field longer than a row",
      "",
      "Crocus vernus",
      "Part Sun, Yellow, Fall",
  };
  return texts;
}

constexpr std::string_view kClasses[] = {"ANNUAL", "BULB", "PERENNIAL", "Bulb", ""};

// Record i starts at fixture text i; each later field takes the next text.
std::string Text(std::size_t i, std::size_t field) {
  const auto& texts = FixtureTexts();
  return texts[(i + field) % texts.size()];
}

std::string ClassOf(std::size_t i) { return std::string(kClasses[i % std::size(kClasses)]); }

std::string SortFixture() {
  std::string file;
  constexpr std::size_t kRecords = 23;  // more than a page of one-row results
  for (std::size_t i = 0; i < kRecords; ++i) {
    const auto height = static_cast<std::int16_t>(static_cast<int>(i) * 7 % 120 - 5);
    file += testing::SortLine({Text(i, 0), height, Text(i, 3), Text(i, 2), ClassOf(i)});
  }
  // A new line goes over this mark.
  return file + kEndOfDataMark;
}

std::string CulturalFixture() {
  std::string file;
  constexpr std::size_t kRecords = 22;  // more than a page of listing rows
  for (std::size_t i = 0; i < kRecords; ++i) {
    file +=
        testing::CulturalLine({Text(i, 0), Text(i, 1), Text(i, 2), ClassOf(i), Text(i, 4),
                               Text(i, 5), Text(i, 6), Text(i, 7), Text(i, 8), Text(i, 9),
                               Text(i, 10), Text(i, 11), Text(i, 12), Text(i, 13), Text(i, 14)});
  }
  return file;
}

// The part of a fixture that appends keep: everything before its end mark.
std::string_view KeptPart(std::string_view fixture) {
  return fixture.substr(0, fixture.find(kEndOfDataMark));
}

class ScratchFolder {
 public:
  ScratchFolder() {
    const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    std::string pattern = (base / "verdant_program_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("no scratch folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path path_;
};

ScratchFolder& Folder() {
  static ScratchFolder folder;
  return folder;
}

// The way out after a report or *Break* is the one place Pause is called,
// from inside the handler of what ended the program. Only *Break* is due: a
// fatal report over sound files is a fault.
class WatchedTerminal : public ScriptedTerminal {
 public:
  void Pause(std::chrono::milliseconds) override {
    const std::exception_ptr ending = std::current_exception();
    if (!ending) Fail("a pause outside the way out");
    try {
      std::rethrow_exception(ending);
    } catch (const BreakRequest&) {
      // Ctrl+C was typed.
    } catch (const FatalError& failure) {
      Fail("a fatal report: " + failure.Message() + " at " + failure.Location());
    } catch (const std::exception& failure) {
      Fail(std::string("an internal error: ") + failure.what());
    }
  }
};

// The records appended after the fixture; every one a whole line.
std::size_t AppendedLines(std::string_view name, std::string_view fixture, std::string_view kinds) {
  const std::string content = Folder().Read(name);
  const std::string_view kept = KeptPart(fixture);
  if (content == fixture) return 0;
  if (!std::string_view(content).starts_with(kept)) Fail(std::string(name) + ": fixture changed");
  const std::string appended = content.substr(kept.size());
  if (!std::string_view(appended).ends_with(kLineEnd)) Fail(std::string(name) + ": a half line");
  std::size_t line_ends = 0;
  for (std::size_t at = appended.find(kLineEnd); at != std::string::npos;
       at = appended.find(kLineEnd, at + 1)) {
    ++line_ends;
  }
  LineReader reader{appended};
  const testing::Reading reading =
      testing::ReadRecords(reader, kinds, testing::Reads::kGeneralOnly);
  if (!reading.failure.empty()) {
    Fail(std::string(name) + ": appended lines do not read back: " + reading.failure);
  }
  const std::size_t records = reading.fields.size() / kinds.size();
  if (records != line_ends) Fail(std::string(name) + ": appended lines hold other field counts");
  return records;
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verdant;
  static const std::string sort_fixture = SortFixture();
  static const std::string cultural_fixture = CulturalFixture();
  Folder().Write(kSortFileName, sort_fixture);
  Folder().Write(kCulturalFileName, cultural_fixture);

  Screen screen;
  WatchedTerminal terminal;
  fuzz::QueueKeys(terminal, {data, size});
  Console console(screen, terminal);
  {
    DataFiles files(Folder().Path());
    try {
      const int status = RunProgram(console, files);
      if (status != kExitDone && status != kExitBreak)
        Fail("exit status " + std::to_string(status));
    } catch (const ScriptExhausted&) {
      // The keys ran out: the program stops wherever it was waiting.
    }
  }
  if (screen.Row() < 1 || screen.Row() > kScreenRows || screen.Column() < 1 ||
      screen.Column() > kPendingColumn) {
    Fail("the cursor left the screen");
  }
  const std::size_t cultural =
      AppendedLines(kCulturalFileName, cultural_fixture, testing::kCulturalRecordKinds);
  const std::size_t sort = AppendedLines(kSortFileName, sort_fixture, testing::kSortRecordKinds);
  if (cultural != sort && cultural != sort + 1) {
    Fail(std::to_string(cultural) + " cultural lines but " + std::to_string(sort) + " sort lines");
  }
  return 0;
}

// report_driver — the feature runs that bench/report times and measures,
// each the whole feature path on the memory screen, over the data files in
// FOLDER:
//
//   report_driver first-page FOLDER RUNS
//       RUNS times: a "Search by Name" for "/", which every generated Names
//       field holds, timed until the program waits at the first page pause.
//       Prints the milliseconds of each run, one a line, after one untimed run.
//   report_driver search FOLDER TEXT
//       one "Search by Name" for TEXT through the whole bulbs2.dat,
//   report_driver cultural FOLDER TEXT
//       or one "Cultural Information by Name" through the whole bulbs.dat;
//       every pause is answered with Enter. Prints the milliseconds and the
//       program's peak resident memory in KiB.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "cultural/cultural_search.hpp"
#include "files/data_files.hpp"
#include "search/text_search.hpp"
#include "support/scripted_terminal.hpp"

namespace {

constexpr int kSearchByName = 1;
constexpr std::string_view kEveryRecordText = "/";
constexpr int kPauseRow = 24;
constexpr int kPauseColumn = 20;
constexpr int kFirstListRow = 3;
constexpr int kNamesColumn = 35;
constexpr const char* kUsage =
    "usage: report_driver first-page FOLDER RUNS\n"
    "       report_driver search|cultural FOLDER TEXT\n";

// The search text, then Enter for as long as the program asks: a whole list
// without queueing a key for each of its pages.
class AnswerEveryPause : public verdant::Terminal {
 public:
  explicit AnswerEveryPause(std::string_view text) : text_(text) {}

  std::optional<verdant::Key> TakeKey() override {
    if (typed_ < text_.size())
      return verdant::Key::Char(static_cast<std::uint8_t>(text_[typed_++]));
    if (std::exchange(enter_next_, false)) return verdant::Key::Char(verdant::keycode::kEnter);
    return std::nullopt;
  }
  // Each wait is answered with one Enter, so the console's own loop that
  // waits and then takes sees exactly one key per prompt.
  void AwaitKey() override { enter_next_ = true; }
  void Bell() override {}
  void DiscardTypeAhead() override {}
  void Pause(std::chrono::milliseconds) override {}
  bool KeepUp() override { return false; }

 private:
  std::string_view text_;
  std::size_t typed_ = 0;
  bool enter_next_ = false;
};

// True when the screen shows a page of rows with the pause prompt below.
bool AtFirstPagePause(const verdant::Screen& screen) {
  return screen.At(kPauseRow, kPauseColumn).glyph == '*' &&
         screen.At(kFirstListRow, kNamesColumn).glyph != ' ';
}

double FirstPageMilliseconds(const char* folder) {
  verdant::DataFiles files(folder);
  verdant::Screen screen;
  verdant::ScriptedTerminal keys;
  verdant::Console console(screen, keys);
  keys.Type(kEveryRecordText).Type("\r");
  const auto start = std::chrono::steady_clock::now();
  try {
    verdant::TextSearch(console, files, kSearchByName);
  } catch (const verdant::ScriptExhausted&) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    if (!AtFirstPagePause(screen)) throw std::runtime_error("stopped short of the first page");
    return elapsed.count();
  }
  throw std::runtime_error("the search ended without a page pause");
}

int FirstPage(const char* folder, int runs) {
  FirstPageMilliseconds(folder);  // the file into the page cache
  for (int run = 0; run < runs; ++run) std::printf("%.4f\n", FirstPageMilliseconds(folder));
  return 0;
}

// VmHWM, the peak of this program's own memory. ru_maxrss would not do: a
// child started by vfork (posix_spawn, Python's subprocess) inherits the
// peak of its parent's memory at exec.
long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string field; status >> field;) {
    if (field == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return -1;
}

void SearchByName(verdant::Console& console, verdant::DataFiles& files) {
  verdant::TextSearch(console, files, kSearchByName);
}

using Feature = void (*)(verdant::Console&, verdant::DataFiles&);

int WholeRun(const char* folder, std::string_view text, Feature feature) {
  verdant::DataFiles files(folder);
  verdant::Screen screen;
  AnswerEveryPause keys(text);
  verdant::Console console(screen, keys);
  files.CallBetweenReads([&console] { console.KeepUp(); });
  const auto start = std::chrono::steady_clock::now();
  feature(console, files);
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  std::printf("ms %.3f peak_rss_kib %ld\n", elapsed.count(), PeakResidentKib());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view mode = argv[1];
  try {
    if (mode == "first-page") return FirstPage(argv[2], std::atoi(argv[3]));
    if (mode == "search") return WholeRun(argv[2], argv[3], SearchByName);
    if (mode == "cultural") return WholeRun(argv[2], argv[3], verdant::CulturalSearch);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "report_driver: %s\n", failure.what());
    return 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

// The whole "Search by Name" path over a large sort file that matches
// nothing: window, prompt, header, read loop, matching and tallies, drawn on
// the memory screen with the keys from a script. Reports bytes/s.
//
// The sort file is taken from the folder named by VERDANT_SEARCH_BENCH_FOLDER
// (bench/search_vs_tools points it at the file the tools read too); without
// it a 1,000,000-record file is generated once in a scratch folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "flower_file_generator.hpp"
#include "format/records.hpp"
#include "search/text_search.hpp"
#include "support/scripted_terminal.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecords = 1'000'000;
// No generated Names field holds it, so nothing is listed.
constexpr std::string_view kUnmatchedText = "lily";
constexpr int kSearchByName = 1;

class ScratchFolder {
 public:
  ScratchFolder()
      : path_(fs::temp_directory_path() / ("verdant_search_bench_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
    verdant::bench::WriteSortFile(path_ / verdant::kSortFileName, kRecords);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

fs::path SortFileFolder() {
  if (const char* given = std::getenv("VERDANT_SEARCH_BENCH_FOLDER")) return given;
  static const ScratchFolder scratch;
  return scratch.Path();
}

void BM_SearchByNameNoMatch(benchmark::State& state) {
  const fs::path folder = SortFileFolder();
  verdant::DataFiles files(folder);
  verdant::Screen screen;
  verdant::ScriptedTerminal keys;
  verdant::Console console(screen, keys);
  // As the program does: the console looks up between the reads of a scan.
  files.CallBetweenReads([&console] { console.KeepUp(); });
  for (auto _ : state) {
    console.SetTextWindow(1, verdant::kScreenRows);  // as the main loop leaves it
    keys.Type(kUnmatchedText).Type("\r").Type("\r");
    verdant::TextSearch(console, files, kSearchByName);
  }
  // Nothing matched, so the tallies line stands on row 3 with three zeros.
  const verdant::Cell tally_digit = screen.At(3, 19);
  if (tally_digit.glyph != '0') state.SkipWithError("the search listed something");
  state.SetBytesProcessed(
      static_cast<std::int64_t>(fs::file_size(folder / verdant::kSortFileName)) *
      state.iterations());
}
BENCHMARK(BM_SearchByNameNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// memory_probe FOLDER KEYS_FILE — runs the whole program on the memory screen
// over the data files in FOLDER, with the keys in KEYS_FILE typed ahead, and
// prints one line: the exit status, the cultural pages it paged on, how many
// of them showed the plant named for their place ("hostile 0", "hostile
// 1", ...), and the process's peak resident memory in KiB.
//
// A process of its own, started afresh, so that its peak memory is the
// program's alone: a forked child would reuse memory its parent had freed.
#include "memory_probe.hpp"

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_loop.hpp"
#include "console/console.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {
namespace {

// A keyboard that also counts the cultural pages it is asked to page on,
// and those of them that show the plant named for their place in the file.
class PageCountingTerminal : public ScriptedTerminal {
 public:
  explicit PageCountingTerminal(const Screen& screen) : screen_(screen) {}
  std::optional<Key> TakeKey() override {
    if (RowText(screen_, kPauseRow).find(kPagePause) != std::string::npos) {
      std::string name = RowText(screen_, kNameRow, kNameColumn, kBotanicalNameColumn - 1);
      name.erase(name.find_last_not_of(' ') + 1);
      if (name == NumberedName(pages_)) ++numbered_pages_;
      ++pages_;
    }
    return ScriptedTerminal::TakeKey();
  }
  int Pages() const { return pages_; }
  int NumberedPages() const { return numbered_pages_; }

 private:
  static constexpr int kPauseRow = 24;
  static constexpr int kNameRow = 4;
  static constexpr int kNameColumn = 15;
  static constexpr int kBotanicalNameColumn = 45;
  static constexpr std::string_view kPagePause = "* Press Enter to Continue *";
  const Screen& screen_;
  int pages_ = 0;
  int numbered_pages_ = 0;
};

ProbeFigures Probe(const char* folder, const std::string& keys) {
  ProbeFigures figures;
  Screen screen;
  PageCountingTerminal terminal(screen);
  terminal.Type(keys);
  Console console(screen, terminal);
  DataFiles files(folder);
  try {
    figures.exit_status = RunProgram(console, files);
  } catch (const ScriptExhausted&) {
    // The program wanted more keys than the test gave: the status stays -1.
  }
  figures.pages = terminal.Pages();
  figures.numbered_pages = terminal.NumberedPages();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  figures.peak_kib = usage.ru_maxrss;
  return figures;
}

}  // namespace
}  // namespace verdant::testing

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: memory_probe FOLDER KEYS_FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string keys{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const verdant::testing::ProbeFigures figures = verdant::testing::Probe(argv[1], keys);
  std::printf("%d %d %d %ld\n", figures.exit_status, figures.pages, figures.numbered_pages,
              figures.peak_kib);
  return 0;
}

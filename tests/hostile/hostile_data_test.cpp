// Data fields that try to act on the terminal: escape sequences that move the
// cursor, clear the screen, set the window title or the clipboard or switch
// modes, C1 controls, BEL and NUL. Shown by every screen that shows fields,
// they must appear as glyphs, and the bytes sent to the terminal must hold
// nothing but the renderer's own sequences and the glyphs' UTF-8.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "format/records.hpp"
#include "hostile_program.hpp"
#include "support/ansi_screen.hpp"
#include "support/fixture_lines.hpp"

namespace verdant::testing {
namespace {

constexpr char kBell = '\a';
constexpr char kNul = '\0';

// ---------------------------------------------------------------------------
// The hostile texts.
// ---------------------------------------------------------------------------

struct HostileText {
  std::string_view name;
  std::string bytes;
  // Only these are glyphs on the screen: the reader drops NUL, and BEL
  // rings the bell when written.
  std::string Glyphs() const {
    std::string glyphs;
    for (const char c : bytes) {
      if (c != kNul && c != kBell) glyphs.push_back(c);
    }
    return glyphs;
  }
  bool RingsTheBell() const { return bytes.find(kBell) != std::string::npos; }
};

void PrintTo(const HostileText& text, std::ostream* out) { *out << text.name; }

std::string BytesFrom(int first, int last) {
  std::string bytes;
  for (int b = first; b <= last; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

const HostileText kHostileTexts[] = {
    {"CursorMoves",
     "\x1b[H\x1b[10;10H\x1b[5A\x1b"
     "7\x1b"
     "8\x1b[6n"},
    {"ScreenClears",
     "\x1b[2J\x1b[3J\x1b[K\x1b"
     "c"},
    {"WindowTitle", "\x1b]0;owned\a\x1b]2;owned\x1b\\"},
    {"ClipboardWrite", "\x1b]52;c;ZWNobyBvd25lZA==\a"},
    {"ModeChanges", "\x1b[?1049h\x1b[?1000h\x1b[?25l\x1b[4h\x1b=\x1b[?7l"},
    {"C1Controls", BytesFrom(128, 159)},
    {"EightBitCsiAndOsc",
     "\x9b"
     "2J\x9d"
     "0;owned\x9c"},
    {"Bell", "ring\a\a\aring"},
    {"Nul", std::string("nul\0here\0", 9)},
    {"PcGraphicsOfControlCodes", BytesFrom(1, 6) + BytesFrom(14, 25) + "\x1b\x7f"},
};

// A plant whose every field holds the text; the name fields start with a
// word a search finds.
constexpr std::string_view kSearchWord = "hostile ";

std::string CulturalFileOf(const std::string& text) {
  return CulturalLine({std::string(kSearchWord) + text, text, text, text, text, text, text, text,
                       text, text, text, text, text, text, text});
}

std::string SortFileOf(const std::string& text) {
  return SortLine({text, 18, std::string(kSearchWord) + text, text, std::string(kBulbClass)});
}

// Each screen that shows fields, the keys that bring it up, and the keys
// that then lead back to the menu and out.
struct FieldScreen {
  std::string_view name;
  std::string_view keys_to_screen;
  std::string_view keys_after;
};

constexpr FieldScreen kFieldScreens[] = {
    {"SelectionList", "1hostile\r", "\r8"},
    {"CulturalPage", "5hostile\r", "\r\r8"},
    {"FlowerListing", "6y\r", "\r8"},
};

// The terminal, fed the bytes sent up to a moment, shows every cell as the
// screen model held it then: the glyph and its colours.
::testing::AssertionResult TerminalShows(std::string_view stream, const Screen& screen) {
  AnsiScreen terminal;
  terminal.Feed(stream);
  return ShowsEveryCell(terminal, screen);
}

// The terminal model fails the test on anything in the stream but the
// renderer's own sequences, bells and the UTF-8 of printable characters.
void ExpectOnlyWhatTheRendererSends(std::string_view stream) {
  AnsiScreen terminal;
  terminal.Feed(stream);
}

class HostileFields : public ::testing::TestWithParam<HostileText> {
 protected:
  TempFolder folder_;
};

TEST_P(HostileFields, ShowAsGlyphsOnEveryScreenAndNeverReachTheTerminal) {
  const HostileText& text = GetParam();
  folder_.Write(kCulturalFileName, CulturalFileOf(text.bytes));
  folder_.Write(kSortFileName, SortFileOf(text.bytes));
  for (const FieldScreen& field_screen : kFieldScreens) {
    SCOPED_TRACE(field_screen.name);
    ProgramRun run;
    EXPECT_EQ(run.Run(folder_.Path(), std::string(field_screen.keys_to_screen) +
                                          std::string(field_screen.keys_after)),
              kExitDone);
    const std::size_t key = field_screen.keys_to_screen.size();
    const Screen& shown = run.terminal.ScreenAtKey(key);
    EXPECT_NE(RowShowing(shown, text.Glyphs()), 0) << "the glyphs are not on the screen";
    EXPECT_TRUE(TerminalShows(run.terminal.StreamAtKey(key), shown));
    if (text.RingsTheBell()) {
      EXPECT_GT(run.terminal.Bells(), 0);
    }
    ExpectOnlyWhatTheRendererSends(run.terminal.Stream());
  }
}

INSTANTIATE_TEST_SUITE_P(Fields, HostileFields, ::testing::ValuesIn(kHostileTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// The console's own control codes in a field move the cursor, clear the
// window or ring the bell, as they do in any text written; the terminal is
// still sent glyphs and the renderer's sequences only.
TEST(HostileControlCodes, StayOnTheMemoryScreen) {
  const std::string controls = "\t\n\x0b\x0c\r\x1c\x1d\x1e\x1f\a";
  TempFolder folder;
  folder.Write(kCulturalFileName, CulturalFileOf(controls));
  folder.Write(kSortFileName, SortFileOf(controls));
  ProgramRun run;
  EXPECT_EQ(run.Run(folder.Path(), "5hostile\r\r\r6y\r\r1hostile\r\r8"), kExitDone);
  ExpectOnlyWhatTheRendererSends(run.terminal.Stream());
  EXPECT_GT(run.terminal.Bells(), 0);
}

TEST(TerminalModel, FailsOnWhatWouldActOnATerminal) {
  const struct {
    std::string_view stream;
    bool foreign;
  } kCases[] = {
      {"\x1b[1;1H\x1b[97;44mplain \xe2\x96\x88 text\a\x1b[?25l\x1b[4 q\x1b[2J", false},
      {"\x1b]0;title\a", true},
      {"\x1b[?1049h", true},
      {"\x1b"
       "c",
       true},
      {"\x0c", true},
      {"\xc2\x9b"
       "2J",
       true},
      {"\x1b[5", true},
  };
  for (const auto& [stream, foreign] : kCases) {
    ::testing::TestPartResultArray failures;
    {
      const ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      ExpectOnlyWhatTheRendererSends(stream);
    }
    EXPECT_EQ(failures.size() > 0, foreign) << ::testing::PrintToString(stream);
  }
}

}  // namespace
}  // namespace verdant::testing

// Data fields that try to act on the terminal: escape sequences that move the
// cursor, clear the screen, set the window title or the clipboard or switch
// modes, C1 controls, BEL and NUL. Shown by every screen that shows fields,
// they must appear as glyphs, and the bytes sent to the terminal must hold
// nothing but the renderer's own sequences and the glyphs' UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/ansi_screen.hpp"
#include "console/cp437.hpp"
#include "data/records.hpp"
#include "hostile_program.hpp"
#include "reliability_log.hpp"

namespace verdant::testing {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\a';
constexpr char kNul = '\0';

// ---------------------------------------------------------------------------
// What a terminal could be made to do by the bytes sent to it.
// ---------------------------------------------------------------------------

// The sequences the renderer itself sends, as parameters and final byte of
// ESC [ ... : cursor moves, colours, the clear, the cursor's visibility and
// shape, and line wrap.
bool IsRendererSequence(const std::string& parameters, char final_byte) {
  static const std::regex kCursorPlace("([0-9]+;[0-9]+)?");
  static const std::regex kColours("[0-9;]*");
  static const std::regex kCursorShape("[0-9] ");
  switch (final_byte) {
    case 'H':
      return std::regex_match(parameters, kCursorPlace);
    case 'm':
      return std::regex_match(parameters, kColours);
    case 'J':
      return parameters == "2";
    case 'h':
    case 'l':
      return parameters == "?25" || parameters == "?7";
    case 'q':
      return std::regex_match(parameters, kCursorShape);
    default:
      return false;
  }
}

bool IsControlCodePoint(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Everything in the stream that is neither one of the renderer's sequences,
// nor a bell, nor the UTF-8 of a printable character.
std::vector<std::string> ForeignControls(std::string_view stream) {
  std::vector<std::string> found;
  auto note = [&](std::size_t at, const std::string& what) {
    found.push_back(what + " at byte " + std::to_string(at));
  };
  for (std::size_t i = 0; i < stream.size();) {
    const auto byte = static_cast<std::uint8_t>(stream[i]);
    if (byte == kEscape) {
      if (i + 1 >= stream.size() || stream[i + 1] != '[') {
        note(i, "ESC without [");
        ++i;
        continue;
      }
      std::size_t end = i + 2;
      while (end < stream.size() && (stream[end] < 0x40 || stream[end] > 0x7E)) ++end;
      if (end >= stream.size()) {
        note(i, "an unfinished sequence");
        break;
      }
      const std::string parameters(stream.substr(i + 2, end - i - 2));
      if (!IsRendererSequence(parameters, stream[end])) {
        note(i, "the sequence ESC [" + parameters + stream[end]);
      }
      i = end + 1;
      continue;
    }
    if (byte == kBell) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < stream.size() && (static_cast<std::uint8_t>(stream[end]) & 0xC0) == 0x80) ++end;
    for (const char32_t c : DecodeUtf8(stream.substr(i, end - i))) {
      if (IsControlCodePoint(c)) note(i, "the control character U+" + std::to_string(c));
    }
    i = end;
  }
  return found;
}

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

std::string QuotedField(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string CulturalFile(const std::string& text) {
  std::string line = QuotedField(std::string(kSearchWord) + text);
  for (int field = 1; field < 15; ++field) line += "," + QuotedField(text);
  return line + "\r\n";
}

std::string SortFile(const std::string& text) {
  const std::string named = std::string(kSearchWord) + text;
  return QuotedField(text) + ",18," + QuotedField(named) + "," + QuotedField(text) + "," +
         QuotedField(kBulbClass) + "\r\n";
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
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      const ShownCell& shown = terminal.At(row, column);
      if (shown.glyph != cp437::ToUnicode(cell.glyph) || shown.foreground != cell.foreground % 16 ||
          shown.background != cell.background) {
        return ::testing::AssertionFailure()
               << "the terminal differs at row " << row << ", column " << column;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoForeignControls(std::string_view stream) {
  const std::vector<std::string> foreign = ForeignControls(stream);
  if (foreign.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << foreign.size() << " foreign controls, the first " << foreign.front();
}

class HostileFields : public ::testing::TestWithParam<HostileText> {
 protected:
  TempFolder folder_;
};

TEST_P(HostileFields, ShowAsGlyphsOnEveryScreenAndNeverReachTheTerminal) {
  const HostileText& text = GetParam();
  folder_.Write(kCulturalFileName, CulturalFile(text.bytes));
  folder_.Write(kSortFileName, SortFile(text.bytes));
  for (const FieldScreen& field_screen : kFieldScreens) {
    SCOPED_TRACE(field_screen.name);
    ProgramRun run;
    EXPECT_EQ(run.Run(folder_.Path(), std::string(field_screen.keys_to_screen) +
                                          std::string(field_screen.keys_after)),
              kExitQuit);
    const std::size_t key = field_screen.keys_to_screen.size();
    const Screen& shown = run.terminal.ScreenAtKey(key);
    EXPECT_NE(RowShowing(shown, text.Glyphs()), 0) << "the glyphs are not on the screen";
    EXPECT_TRUE(TerminalShows(run.terminal.StreamAtKey(key), shown));
    if (text.RingsTheBell()) {
      EXPECT_GT(run.terminal.Bells(), 0);
    }
    EXPECT_TRUE(NoForeignControls(run.terminal.Stream()));
    RecordReliabilityCase(kHostileDataCategory);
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
  folder.Write(kCulturalFileName, CulturalFile(controls));
  folder.Write(kSortFileName, SortFile(controls));
  ProgramRun run;
  EXPECT_EQ(run.Run(folder.Path(), "5hostile\r\r\r6y\r\r1hostile\r\r8"), kExitQuit);
  EXPECT_TRUE(NoForeignControls(run.terminal.Stream()));
  EXPECT_GT(run.terminal.Bells(), 0);
  RecordReliabilityCase(kHostileDataCategory);
}

TEST(ForeignControls, FindsWhatWouldActOnATerminal) {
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
    EXPECT_EQ(!ForeignControls(stream).empty(), foreign) << ::testing::PrintToString(stream);
  }
}

}  // namespace
}  // namespace verdant::testing

// The renderer on terminals of each character set, over the program's own
// screens: every byte sent is one the set shows, and the terminal ends up
// showing every cell as the set draws it, in the cell's colours.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "app/main_screen.hpp"
#include "console/colors.hpp"
#include "console/console.hpp"
#include "screen_parts/search_window.hpp"
#include "support/ansi_screen.hpp"
#include "support/console_fixture.hpp"
#include "terminal/renderer.hpp"

namespace verdant {
namespace {

using enum TerminalCharset;

// Serves both as trace text and as the suffix of the parameterised test names. GoogleTest takes
// only letters, digits and underscores there, and no duplicates, so a new set needs a case of its
// own: the "?" after the switch would be refused as a test name.
std::string NameOf(TerminalCharset charset) {
  switch (charset) {
    case Utf8:
      return "Utf8";
    case Latin1:
      return "Latin1";
    case Ascii:
      return "Ascii";
  }
  return "?";
}

// The callback gets the console as well as the screen, because the program's windows draw through
// the one and single cells are written straight into the other.
struct DrawnScreen {
  const char* name;
  std::function<void(Console&, Screen&)> draw;
};

const DrawnScreen kScreens[] = {
    {"the main screen", [](Console& console, Screen&) { MainScreen(console); }},
    {"a search window over the menu",
     [](Console& console, Screen&) {
       MainScreen(console);
       SearchWindow(console, 1);
     }},
    {"every code page 437 byte in changing colours",
     [](Console& console, Screen& screen) {
       MainScreen(console);
       // Four rows of 64 bytes, in colours that change from byte to byte. Byte 178 goes to row 12
       // + 2 = 14, column 8 + 50 = 58, in foreground 18 on background 5.
       for (int byte = 0; byte < 256; ++byte) {
         screen.SetColors(byte % 32, byte / 32);
         screen.WriteCellAt(12 + byte / 64, 8 + byte % 64, static_cast<std::uint8_t>(byte));
       }
     }},
};

// The fixture base supplies the console and the screen. Renderer and terminal model are built from
// the same parameter, so the model reads the bytes in the set the renderer wrote them for.
class RendererCharsetTest : public ::testing::TestWithParam<TerminalCharset>,
                            public testing::ConsoleFixture {
 protected:
  TerminalCharset Charset() const { return GetParam(); }

  // The renderer sends differences from what it sent before, so the model has to be fed the whole
  // output of each paint; skipping one would leave the two out of step.
  std::string Paint() {
    std::string bytes = renderer_.Paint(screen);
    shown_.Feed(bytes);
    return bytes;
  }

  void ExpectTerminalShowsScreen() {
    EXPECT_TRUE(testing::ShowsEveryCell(shown_, screen, Charset()));
  }

  // Escape sequences are below 0x80 and so pass in each set. Latin-1 has control codes at 0x80 to
  // 0x9F and glyphs from 0xA0: 0xE9 passes for Latin1 but not for Ascii, 0x9B for neither. UTF-8
  // needs the high bytes for its longer sequences.
  void ExpectOnlyBytesOfTheSet(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Where char is signed, 0xE9 would be negative, count as below 0x80 and slip through the
      // check.
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      const bool shown = Charset() == Utf8 || byte < 0x80 || (Charset() == Latin1 && byte >= 0xA0);
      EXPECT_TRUE(shown) << "byte " << int{byte} << " at " << i;
    }
  }

  Renderer renderer_{true, GetParam()};
  testing::AnsiScreen shown_{true, GetParam()};
};

// Renderer and model run on from one screen to the next, so the second and third paints also show
// that drawing works again after a farewell has reset colours and set.
TEST_P(RendererCharsetTest, TheScreensAreShownInBytesOfTheSet) {
  for (const DrawnScreen& drawn : kScreens) {
    SCOPED_TRACE(drawn.name);
    drawn.draw(console, screen);
    const std::string bytes = Paint();  // the model fails on a byte its set does not show
    ExpectOnlyBytesOfTheSet(bytes);
    ExpectTerminalShowsScreen();
    // One comparison covers both directions: the switch to the line-drawing set must be there for
    // Latin1 and Ascii and must be absent for Utf8.
    EXPECT_EQ(bytes.find("\x1b(0") != std::string::npos, Charset() != Utf8)
        << "the boxes' shadows come from the line-drawing set";
    shown_.Feed(renderer_.Farewell(screen));
    EXPECT_FALSE(shown_.LineDrawing()) << "the shell gets ASCII back";
    EXPECT_TRUE(shown_.DefaultColours());
  }
}

TEST_P(RendererCharsetTest, RandomChangesAlwaysEndWithTheTerminalShowingTheScreen) {
  // The fixed seed makes a failing run repeat exactly.
  std::mt19937 random(4321);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    for (int change = pick(0, 40); change > 0; --change) {
      screen.SetColors(pick(0, 31), pick(0, 7));
      screen.WriteCellAt(pick(1, kScreenRows), pick(1, kScreenColumns), pick(0, 255));
    }
    // About one round in 31 swaps in a blank terminal. The repaint request has to go with it,
    // since the renderer would otherwise send changes to contents the new model never received.
    if (pick(0, 30) == 0) {
      shown_ = testing::AnsiScreen(true, Charset());
      renderer_.RequestFullRepaint();
    }
    ExpectOnlyBytesOfTheSet(Paint());
    ExpectTerminalShowsScreen();
    // Later rounds build on this one's state, so going on after a mismatch would only report it
    // again.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, RendererCharsetTest, ::testing::Values(Utf8, Latin1, Ascii),
                         [](const auto& info) { return NameOf(info.param); });

// The cells a paint sends: the set switched only around the glyphs that
// need it, reverse video kept in the pen like the colours.
struct SwitchCase {
  const char* name;
  std::string glyphs;  // written at row 3 from column 10, in yellow on blue
  std::string bytes;
};

// Byte 0xb2 travels as "a" in the line-drawing set, 0xdb and 0xdf as a blank in reverse video. A
// blank looks the same in both sets and causes no switch, and a paint may end with the
// line-drawing set still selected, so the renderer has to remember it for the next one.
TEST(RendererLineDrawing, TheSetIsSwitchedOnlyWhereTheCellsNeedIt) {
  const SwitchCase cases[] = {
      {"letters around shades", "x\xb2\xb2y", "\x1b[3;10H\x1b[93mx\x1b(0aa\x1b(By"},
      {"a blank between shades", "\xb2 \xb2", "\x1b[3;10H\x1b[93m\x1b(0a a"},
      {"a block between shades", "\xb2\xdb\xb2", "\x1b[3;10H\x1b[93m\x1b(0a\x1b[7m \x1b[27ma"},
      {"blocks reversed once", "\xdb\xdb\xdfx", "\x1b[3;10H\x1b[7;93m   \x1b[27mx"},
      {"box lines", "\xc9\xcd\xbb", "\x1b[3;10H\x1b[93m\x1b(0lqk"},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    Renderer renderer(true, Ascii);
    screen.SetColors(kWhite, kBlue);
    screen.ClearWindow();
    // This output is dropped. It leaves the pen at white on blue, so the paint under test has just
    // the foreground, 93, to change.
    renderer.Paint(screen);
    screen.SetColors(kYellow, kBlue);
    int column = 10;
    for (const char glyph : c.glyphs)
      screen.WriteCellAt(3, column++, static_cast<std::uint8_t>(glyph));
    EXPECT_EQ(renderer.Paint(screen), c.bytes);
  }
}

TEST(RendererLineDrawing, AFullRepaintStartsInAscii) {
  Screen screen;
  Renderer renderer(true, Ascii);
  // The last cell of the screen is a shade, so the paint ends with the line-drawing set selected,
  // the state in which a missing switch back would show.
  screen.WriteCellAt(25, 80, 178);
  renderer.Paint(screen);
  renderer.RequestFullRepaint();
  EXPECT_TRUE(renderer.Paint(screen).starts_with("\x1b[?7l\x1b[0m\x1b(B"))
      << "the terminal may have been left in the line-drawing set meanwhile";
}

TEST(RendererLineDrawing, ANoticeReadsAsItsWordsWhateverSetAnotherProgramLeft) {
  for (const TerminalCharset charset : {Latin1, Ascii}) {
    SCOPED_TRACE(NameOf(charset));
    Renderer renderer(true, charset);
    testing::AnsiScreen shown(true, charset);
    shown.Feed("\x1b(0");  // as a program run while this one was stopped may leave it
    shown.Feed(renderer.Notice("Needs 80 x 25"));
    // Thirteen is the length of the notice. Were the line-drawing set still on, its small letters
    // would read as line and shade glyphs.
    std::u32string row;
    for (int column = 1; column <= 13; ++column) row += shown.At(1, column).glyph;
    EXPECT_EQ(row, U"Needs 80 x 25");
  }
}

// The form without an argument must equal the Utf8 one; the eight-bit sets put the ASCII selection
// in front of the same bytes.
TEST(RendererLineDrawing, TheResetForACrashSelectsAsciiOnlyOnEightBitTerminals) {
  EXPECT_EQ(Renderer::ResetSequence(Utf8), Renderer::ResetSequence());
  EXPECT_EQ(Renderer::ResetSequence(Utf8).find("\x1b("), std::string::npos);
  for (const TerminalCharset charset : {Latin1, Ascii}) {
    EXPECT_EQ(Renderer::ResetSequence(charset), "\x1b(B" + std::string(Renderer::ResetSequence()));
  }
}

struct HandBackCase {
  TerminalCharset charset;
  std::string bytes;
};

TEST(RendererHandBack, AfterAStopSignalTheCursorIsOnAFreshLineBelowTheDrawing) {
  // The colours are reset before the line feed, because a terminal may fill the line that scrolls
  // in at the bottom with the current background. The Ascii case differs just by selecting its set
  // first.
  const HandBackCase cases[] = {
      {Utf8, "\x1b[25;1H\x1b[0m\r\n\x1b[0 q\x1b[?25h\x1b[?7h"},
      {Ascii, "\x1b[25;1H\x1b(B\x1b[0m\r\n\x1b[0 q\x1b[?25h\x1b[?7h"},
  };
  for (const HandBackCase& c : cases) {
    SCOPED_TRACE(NameOf(c.charset));
    Screen screen;
    // Row 19 differs from the expected row 25, so a farewell that went to the model's cursor would
    // be noticed.
    screen.MoveCursor(19, 1);
    Renderer renderer(true, c.charset);
    renderer.Paint(screen);
    EXPECT_EQ(renderer.FarewellOnAFreshLine(), c.bytes);
  }
}

}  // namespace
}  // namespace verdant

"""The harness itself: the SGR reader, picture comparison, and a live tmux
session around a small shell program whose screen is known."""

import tempfile
import unittest

from tmux_screen import (
    BLUE,
    BRIGHT_WHITE,
    BROWN,
    CYAN,
    LIGHT_BLUE,
    RED,
    WHITE,
    YELLOW,
    Picture,
    Screen,
    ScreenAssertions,
    TmuxSession,
    parse_capture,
)

# (captured text, (fg, bg, blink) of its first character)
SGR_CASES = (
    ("\x1b[34mx", (BLUE, None, False)),
    ("\x1b[31mx", (RED, None, False)),
    ("\x1b[33mx", (BROWN, None, False)),
    ("\x1b[36mx", (CYAN, None, False)),
    ("\x1b[94mx", (LIGHT_BLUE, None, False)),
    ("\x1b[93;41mx", (YELLOW, RED, False)),
    ("\x1b[97m\x1b[44mx", (BRIGHT_WHITE, BLUE, False)),
    ("\x1b[38;5;12;48;5;4mx", (LIGHT_BLUE, BLUE, False)),
    ("\x1b[5;37;44mx", (WHITE, BLUE, True)),
    ("\x1b[5;37m\x1b[0mx", (None, None, False)),
    ("\x1b[37;44m\x1b[39mx", (None, BLUE, False)),
    ("\x1b[5m\x1b[25mx", (None, None, False)),
    ("\x1b]8;;\x1b\\\x1b[?25l\x1b[41mx", (None, RED, False)),
)


class CaptureParserTest(unittest.TestCase):
    def test_colours_and_blink(self):
        for text, (fg, bg, blink) in SGR_CASES:
            with self.subTest(text=repr(text)):
                cell = parse_capture(text, 1, 4)[0][0]
                self.assertEqual((cell.char, cell.fg, cell.bg, cell.blink), ("x", fg, bg, blink))

    def test_attributes_carry_into_the_next_line_and_short_lines_pad(self):
        grid = parse_capture("\x1b[97;41mab\ncd", 3, 4)
        self.assertEqual(grid[1][0].bg, RED)
        self.assertEqual(grid[1][2].bg, None)
        self.assertEqual("".join(c.char for c in grid[0]), "ab  ")
        self.assertEqual("".join(c.char for c in grid[2]), "    ")

    def test_box_glyphs_take_one_cell_each(self):
        grid = parse_capture("█▀▄▓░x", 1, 6)
        self.assertEqual("".join(c.char for c in grid[0]), "█▀▄▓░x")


class PictureTest(ScreenAssertions, unittest.TestCase):
    def picture(self):
        picture = Picture(fg=BRIGHT_WHITE, bg=BLUE, rows=2, cols=6)
        picture.put(1, 2, "ab", RED, WHITE)
        return picture

    def test_a_matching_screen_has_no_differences_whatever_blanks_foregrounds_are(self):
        screen = Screen(parse_capture("\x1b[34;44m \x1b[31;47mab\x1b[32;44m   \n      ", 2, 6))
        self.assertEqual(self.picture().differences(screen), [])

    def test_wrong_text_and_wrong_colour_runs_are_named(self):
        captured = "\x1b[97;44m \x1b[31;47mab\x1b[97;41m  \x1b[44m \n\x1b[44m  x   "
        screen = Screen(parse_capture(captured, 2, 6))
        problems = self.picture().differences(screen)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("row 1 columns 4-5: expected colours 15/1, actual 15/4", problems[0])
        self.assertIn("row 2 text", problems[1])

    def test_a_screen_of_another_size_differs(self):
        self.assertEqual(len(self.picture().differences(Screen(parse_capture("", 3, 6)))), 1)

    def test_row_assertions_report_the_row(self):
        screen = Screen(parse_capture("\x1b[97;44m \x1b[31;47mab", 1, 6))
        self.assertRowText(screen, 1, "ab", col=2)
        self.assertRowColours(screen, 1, [(2, 3, RED, WHITE)])
        with self.assertRaisesRegex(AssertionError, "column 2 is 4/7"):
            self.assertRowColours(screen, 1, [(1, 3, BRIGHT_WHITE, BLUE)])


# Clears the screen in blue with an erase sequence, writes two coloured
# words, hides the cursor, waits for a line, then shows the cursor and ends.
SHELL_PROGRAM = r"""
printf '\033[97;44m\033[2J\033[3;5Hhello \033[5;93;41mworld\033[0m\033[?25l'
read answer
printf '\033[?25h'
exit 7
"""


class LiveSessionTest(ScreenAssertions, unittest.TestCase):
    def test_screen_cursor_keys_and_exit(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        with TmuxSession(["sh", "-c", SHELL_PROGRAM], folder.name) as session:
            screen = session.wait_for_screen(lambda s: [] if s.find("world") else ["no 'world' yet"])
            self.assertEqual(screen.find("hello world"), (3, 5))
            self.assertRowColours(screen, 3, [(1, 10, BRIGHT_WHITE, BLUE), (11, 15, YELLOW, RED, True)])
            # Cells blanked by the erase keep their blue, to the last one.
            self.assertRowColours(screen, 25, [(1, 80, BRIGHT_WHITE, BLUE)])
            self.assertFalse(session.cursor().visible)
            self.assertEqual(session.pane_size(), (80, 25))

            session.type("any answer")
            session.press("Enter")
            self.assertEqual(session.wait_for_exit(), 7)
            self.assertEqual(session.stty_before(), session.stty_after())
            self.assertTrue(session.cursor().visible)


if __name__ == "__main__":
    unittest.main()

"""The harness itself: the SGR reader, picture comparison, the picture
files, and a live tmux session around a small shell program whose screen is
known."""

import tempfile
import unittest
from pathlib import Path

from screen_pictures import SCREENS, PictureFileError, load_picture

from tmux_screen import (
    BLUE,
    BRIGHT_WHITE,
    BROWN,
    CYAN,
    LIGHT_BLUE,
    RED,
    WHITE,
    YELLOW,
    Cell,
    Cursor,
    ExpectedCursor,
    Picture,
    Screen,
    ScreenAssertions,
    TmuxSession,
    parse_capture,
)
from ansi_terminal import Terminal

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


# (raw output of a program, the rows of a 3 x 6 terminal after it)
RAW_OUTPUT_CASES = (
    ("ab\x1b[2;3Hcd", ("ab    ", "  cd  ", "      ")),
    ("\x1b[3;5Habcdef", ("      ", "      ", "    ab")),  # no wrap at the edge
    ("xy\x1b[H\x1b[2Jz", ("z     ", "      ", "      ")),
    ("a\r\nb\r\nc\r\nd", ("b     ", "c     ", "d     ")),  # a line feed on the last row scrolls
    ("\x1b[?25l\x1b[4 q\x1b[0;97;44m\x1b(Bok\x07", ("ok    ", "      ", "      ")),
    ("\x1b[;4Hq", ("   q  ", "      ", "      ")),
)


class RawOutputTest(unittest.TestCase):
    def test_cursor_moves_erases_line_ends_and_dropped_sequences(self):
        for output, rows in RAW_OUTPUT_CASES:
            with self.subTest(output=repr(output)):
                terminal = Terminal(3, 6)
                terminal.feed(output)
                self.assertEqual(terminal.text(), "\n".join(rows))

    def test_colours_come_with_the_characters(self):
        terminal = Terminal(1, 4)
        terminal.feed("\x1b[93;41mx\x1b[0my")
        self.assertEqual(terminal.grid[0][0], Cell("x", YELLOW, RED))
        self.assertEqual(terminal.grid[0][1], Cell("y"))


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
        self.assertIn("row 1 columns 4-5: expected bright white on blue, actual bright white on red", problems[0])
        self.assertIn("row 2 text", problems[1])

    def test_a_screen_of_another_size_differs(self):
        self.assertEqual(len(self.picture().differences(Screen(parse_capture("", 3, 6)))), 1)

    def test_row_assertions_report_the_row(self):
        screen = Screen(parse_capture("\x1b[97;44m \x1b[31;47mab", 1, 6))
        self.assertRowText(screen, 1, "ab", col=2)
        self.assertRowColours(screen, 1, [(2, 3, RED, WHITE)])
        with self.assertRaisesRegex(AssertionError, "column 2 is red on white"):
            self.assertRowColours(screen, 1, [(1, 3, BRIGHT_WHITE, BLUE)])


# A small picture file: two rows of six, a blinking run, two varying cells
# and a cursor.
PICTURE_FILE = """\
# a comment
cursor shown at 2 3
varies 1 5-6

screen
   ....:
 1|█ab ??|
 2|▓▓    |

colours
 1|BRRB??|
 2|BBBBBB|

B = bright white on blue
R = blinking red on white
"""

# (what is changed in PICTURE_FILE, into what, the message it gives)
BROKEN_PICTURE_FILES = (
    ("B = bright white on blue", "B = bright wite on blue", "line 14: no colour is called 'bright wite'"),
    (" 2|BBBBBB|", " 2|BXBBBB|", "row 2 column 2: the letter 'X' is not in the legend"),
    ("varies 1 5-6", "varies 1 6-6", "row 1 column 5: '?' in both maps just where a cell varies"),
    (" 2|▓▓    |", " 2|▓▓   |", "line 8: the screen rows must be there and all of one width"),
    ("cursor shown at 2 3", "cursor somewhere", "line 2: not a cursor or varies line: 'cursor somewhere'"),
    (" 2|BBBBBB|", " 3|BBBBBB|", "line 12: expected row 2"),
)


def capture_of(rows: list[str]) -> Screen:
    return Screen(parse_capture("\n".join(rows), len(rows), 6))


class PictureFileTest(unittest.TestCase):
    def write(self, text: str) -> Path:
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = Path(folder.name, "small.screen")
        path.write_text(text, encoding="utf-8")
        return path

    def test_glyphs_colours_varying_cells_and_cursor_are_read(self):
        picture = load_picture(self.write(PICTURE_FILE))
        self.assertEqual((picture.rows, picture.cols), (2, 6))
        self.assertEqual(picture.text(2), "▓▓    ")
        self.assertEqual(picture.grid[0][0], Cell("█", BRIGHT_WHITE, BLUE))
        self.assertEqual(picture.grid[0][1], Cell("a", RED, WHITE, blink=True))
        self.assertEqual(picture.varies, {(1, 5), (1, 6)})
        self.assertEqual(str(picture.cursor), "shown at 2 3")

    def test_a_screen_as_pictured_matches_whatever_the_varying_cells_hold(self):
        picture = load_picture(self.write(PICTURE_FILE))
        blue, red = "\x1b[25;97;44m", "\x1b[5;31;47m"
        screen = capture_of([f"{blue}█{red}ab{blue} \x1b[32;40mxy", f"{blue}▓▓    "])
        self.assertEqual(picture.differences(screen, Cursor(2, 3, True)), [])
        self.assertEqual(
            picture.differences(screen, Cursor(1, 1, False)),
            ["cursor: expected shown at 2 3, actual hidden at 1 1"],
        )

    def test_a_broken_file_is_named_with_the_line_and_what_is_wrong(self):
        for old, new, message in BROKEN_PICTURE_FILES:
            with self.subTest(new):
                with self.assertRaises(PictureFileError) as raised:
                    load_picture(self.write(PICTURE_FILE.replace(old, new)))
                self.assertEqual(str(raised.exception), f"small.screen {message}")

    def test_every_picture_of_the_screens_folder_is_a_whole_screen(self):
        pictures = sorted(SCREENS.glob("*.screen"))
        self.assertTrue(pictures)
        for path in pictures:
            with self.subTest(path.name):
                picture = load_picture(path)
                self.assertEqual((picture.cols, picture.rows), (80, 25))
                self.assertIsNotNone(picture.cursor)


# Where a picture wants the cursor, and cursors that match it or not.
CURSOR_CASES = (
    (ExpectedCursor(visible=False), Cursor(5, 9, False), True),
    (ExpectedCursor(visible=False), Cursor(5, 9, True), False),
    (ExpectedCursor(True, 5, 9), Cursor(5, 9, True), True),
    (ExpectedCursor(True, 5, 9), Cursor(5, 9, False), False),
    (ExpectedCursor(True, 5, 9), Cursor(5, 10, True), False),
    (ExpectedCursor(None, 5, 9), Cursor(5, 9, False), True),
    (ExpectedCursor(None, 5, 9), Cursor(6, 9, True), False),
)


class ExpectedCursorTest(unittest.TestCase):
    def test_hidden_anywhere_shown_at_a_cell_or_only_at_a_cell(self):
        for expected, cursor, matches in CURSOR_CASES:
            with self.subTest(expected=str(expected), cursor=cursor):
                self.assertEqual(expected.matches(cursor), matches)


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

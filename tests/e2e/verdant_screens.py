"""What Verdant's screens look like, and a test case that runs Verdant in tmux.

The pictures here are the screens as the user sees them, cell by cell; the
tests compare the real program's screen with them.
"""

from __future__ import annotations

import contextlib
import os
import tempfile
import unittest
from pathlib import Path
from typing import Optional

from tmux_screen import (
    BLACK,
    BLUE,
    BRIGHT_WHITE,
    LIGHT_GREEN,
    LIGHT_MAGENTA,
    LIGHT_RED,
    RED,
    WHITE,
    YELLOW,
    Picture,
    Screen,
    ScreenAssertions,
    TmuxSession,
)

REPO = Path(__file__).resolve().parents[2]
DEFAULT_BINARY = REPO / "build" / "default" / "src" / "app" / "verdant"
DATA_FILES = ("bulbs.dat", "bulbs2.dat")

MENU_ITEMS = (
    "Search by Name",
    "Search by Uses",
    "Search by Light/Color/Season",
    "Search by Height",
    "Cultural Information by Name",
    "List Flowers",
    "Add Your Own Flower Data",
    "Quit to DOS",
)
MENU_FIRST_ROW = 11
MENU_ITEM_COLUMN = 25
HIGHLIGHT_COLOURS = (RED, WHITE)
ITEM_COLOURS = (BRIGHT_WHITE, RED)

BOX_COLUMN = 16
BOX_EDGE_TOP = "█" + "▀" * 45 + "█"
BOX_EDGE_BOTTOM = "█" + "▄" * 45 + "█▓▓"
BOX_SIDE = "█" + " " * 45 + "█▓▓"
SHADOW_COLUMN = 18
SHADOW = "▓" * 47

TITLE_BOX = (BRIGHT_WHITE, BLACK)
MENU_BOX = (BRIGHT_WHITE, RED)

# (row, column, text, (foreground, background)), painted in this order.
MAIN_SCREEN_TEXTS = (
    (2, BOX_COLUMN, BOX_EDGE_TOP, TITLE_BOX),
    (3, BOX_COLUMN, "█" + " " * 8 + "Shareware Version Bulbs Only" + " " * 9 + "█▓▓", TITLE_BOX),
    (4, BOX_COLUMN, "█" + " " * 19 + "VERDANT" + " " * 19 + "█▓▓", TITLE_BOX),
    (3, 23, "*", TITLE_BOX),
    (3, 54, "*", TITLE_BOX),
    (5, BOX_COLUMN, "█" + " " * 17 + "by HORTIVEX" + " " * 17 + "█▓▓", TITLE_BOX),
    (6, BOX_COLUMN, BOX_EDGE_BOTTOM, TITLE_BOX),
    (7, SHADOW_COLUMN, SHADOW, TITLE_BOX),
    (9, BOX_COLUMN, "█" + "▀" * 19 + " Menu " + "▀" * 20 + "█", MENU_BOX),
    *((row, BOX_COLUMN, BOX_SIDE, MENU_BOX) for row in range(10, 23)),
    (23, BOX_COLUMN, BOX_EDGE_BOTTOM, MENU_BOX),
    (24, SHADOW_COLUMN, SHADOW, MENU_BOX),
)

# The closing screen's fixed lines; rows 6-7 and 15-18 are the program's own
# credits and dedication, so only their colours are checked.
CLOSING_LINES = {
    5: " " * 32 + "HORTIVEX",
    8: " " * 17 + "Wishing you many happy years of gardening",
    11: " " * 19 + "Type VERDANT to print the order form",
    12: " " * 22 + "for the complete Database with",
    13: " " * 20 + "400 Annuals, Perennials, and Bulbs",
}
CLOSING_BLANK_ROWS = (1, 2, 3, 4, 9, 10, 14, *range(19, 26))
CLOSING_COLOURS = (BRIGHT_WHITE, RED)
CLOSING_CURSOR = (19, 1)

SEARCH_WINDOW_TOP_ROW = 18
SEARCH_WINDOW_TOP = "█" * 47 + "▓▓"

BREAK_TEXT = "*Break*"
HIT_ANY_KEY = "Hit any key to return to system"
FILE_NOT_FOUND_LINE = "File not found in module VERDANT at address "

EXIT_QUIT = 0
EXIT_FATAL = 1
EXIT_BREAK = 130

# How often a key is pressed again while the program is waiting for "any
# key": keys typed during its short pause are discarded, so one may be lost.
ANY_KEY_REPEAT = 0.25


def item_line(position: int) -> str:
    return f"{position}  {MENU_ITEMS[position - 1]}"


def main_screen(highlighted: int = 1) -> Picture:
    """The title and menu screen with the bar on the given item."""
    picture = Picture(fg=BRIGHT_WHITE, bg=BLUE)
    for row, col, text, colours in MAIN_SCREEN_TEXTS:
        picture.put(row, col, text, *colours)
    for position in range(1, len(MENU_ITEMS) + 1):
        colours = HIGHLIGHT_COLOURS if position == highlighted else ITEM_COLOURS
        picture.put(MENU_FIRST_ROW + position - 1, MENU_ITEM_COLUMN, item_line(position), *colours)
    return picture


def shows_search_window(screen: Screen) -> bool:
    return screen.text_at(SEARCH_WINDOW_TOP_ROW, BOX_COLUMN, len(SEARCH_WINDOW_TOP)) == SEARCH_WINDOW_TOP


def rows_starting_with(screen: Screen, text: str) -> list[int]:
    return [row for row in range(1, screen.rows + 1) if screen.text(row).startswith(text)]


def rows_holding(screen: Screen, text: str) -> list[int]:
    return [row for row in range(1, screen.rows + 1) if text in screen.text(row)]


# ---------------------------------------------------------------------------
# The data files
# ---------------------------------------------------------------------------


def record_line(*fields) -> bytes:
    """One written line: texts in double quotes, integers bare, CR LF."""
    written = [str(f) if isinstance(f, int) else f'"{f}"' for f in fields]
    return (",".join(written) + "\r\n").encode("cp437")


# ---------------------------------------------------------------------------
# The search prompt window over the main screen
# ---------------------------------------------------------------------------

WINDOW_COLOURS = (LIGHT_GREEN, BLACK)
WINDOW_CONTENT_WIDTH = 45
WINDOW_LOWER_BAR = "█" + "▄" * WINDOW_CONTENT_WIDTH + "█▓▓"
WINDOW_ANSWER_ROW = 24
WINDOW_ANSWER_COLUMN = 40
WINDOW_ANSWER_COLOURS = (YELLOW, BLUE)

# Per menu choice: the four framed lines (blanks before the text, the text)
# and whether the window closes with the lower bar rather than a full one.
SEARCH_WINDOWS = {
    1: (((14, "Enter a string for"), (6, "'Common or Botanical Name' Search"), None, None), True),
    4: (((15, "Enter a Range"), (9, "example  12  24 for inches"), None, None), True),
    5: (
        ((2, "To View Cultural Information for a Flower"), (11, "Enter Search String by"),
         (17, "Flower Name"), None),
        False,
    ),
    6: (
        ((2, "Press ( Y ) to View Listing of Flowers in"), (15, "this DataBase"),
         (5, "Press ENTER to return to Main Menu"), None),
        False,
    ),
}  # fmt: skip


def _framed_line(content) -> str:
    blanks, text = content or (0, "")
    return "█" + (" " * blanks + text).ljust(WINDOW_CONTENT_WIDTH) + "█▓▓"


def search_window_screen(choice: int, answer: str = "") -> Picture:
    """The main screen with the prompt window of a choice drawn over it and
    the answer typed so far in its shadow row."""
    picture = main_screen(1)
    lines, lower_bar = SEARCH_WINDOWS[choice]
    picture.put(SEARCH_WINDOW_TOP_ROW, BOX_COLUMN, SEARCH_WINDOW_TOP, BRIGHT_WHITE, RED)
    for row, content in enumerate(lines, start=SEARCH_WINDOW_TOP_ROW + 1):
        picture.put(row, BOX_COLUMN, _framed_line(content), *WINDOW_COLOURS)
    closing = WINDOW_LOWER_BAR if lower_bar else SEARCH_WINDOW_TOP
    picture.put(SEARCH_WINDOW_TOP_ROW + 5, BOX_COLUMN, closing, *WINDOW_COLOURS)
    picture.put(WINDOW_ANSWER_ROW, SHADOW_COLUMN, SHADOW, *WINDOW_COLOURS)
    if answer:
        picture.put(WINDOW_ANSWER_ROW, WINDOW_ANSWER_COLUMN, answer, *WINDOW_ANSWER_COLOURS)
    return picture


# ---------------------------------------------------------------------------
# The result lists
# ---------------------------------------------------------------------------

PRINT_HINT = "(PRINT SCRN) to print"
PRINT_HINT_COLUMN = 59
HINT_COLOURS = (LIGHT_RED, BLUE)
HEADING_COLOURS = (YELLOW, BLUE)
CAPTION_COLOURS = (BRIGHT_WHITE, BLUE)
PAUSE_ROW = 24

# The foreground of a row by its Class field, compared exactly.
CLASS_FOREGROUNDS = {"ANNUAL": LIGHT_MAGENTA, "BULB": LIGHT_RED, "PERENNIAL": LIGHT_GREEN}
CLASS_WORDS = {"ANNUAL": "Annual", "BULB": "Bulb", "PERENNIAL": "Perennial"}
FIRST_LIST_ROW = 3

SELECTION_CAPTION = "Class    Height  Best/Other Uses  Common/Botanical Name  Light/Color/Season"
SELECTION_PAUSE = "* Press Enter to continue *"
SELECTION_PAUSE_COLUMN = 20


def list_heading(title: str, caption: str) -> Picture:
    """A blue screen with a list's title, print hint and column caption."""
    picture = Picture(fg=YELLOW, bg=BLUE)
    if title:
        picture.put(1, 1, title, *HEADING_COLOURS)
    picture.put(1, PRINT_HINT_COLUMN, PRINT_HINT, *HINT_COLOURS)
    picture.put(2, 1, caption, *CAPTION_COLOURS)
    return picture


def selection_list(title: str, records: list[tuple]) -> Picture:
    """A search's list of sort records (light, height, names, uses, class),
    each fitting on one row, then its class tallies and the closing prompt."""
    picture = list_heading(title, SELECTION_CAPTION)
    tally = {name: 0 for name in CLASS_WORDS}
    row = FIRST_LIST_ROW
    for light, height, names, uses, kind in records:
        colours = (CLASS_FOREGROUNDS[kind], BLUE)
        tally[kind] += 1
        cells = ((1, CLASS_WORDS[kind]), (11, f"{height:2}"), (18, uses), (35, names), (58, light))
        for column, text in cells:
            picture.put(row, column, text, *colours)
        row += 1
    tallies = (
        f"Annuals selected: {tally['ANNUAL']}  Bulbs: {tally['BULB']} "
        f"Perennials: {tally['PERENNIAL']} "
    )
    picture.put(row, 1, tallies, *HEADING_COLOURS)
    picture.put(PAUSE_ROW, SELECTION_PAUSE_COLUMN, SELECTION_PAUSE, *HEADING_COLOURS)
    return picture


LISTING_CAPTION = "Common Name         Botanical Name      Refer To            Class"
LISTING_COLUMNS = (1, 20, 40, 60)
LISTING_PAGE_PAUSE = "* Press Enter To Continue *"
LISTING_PAGE_PAUSE_COLUMN = 25
LISTING_END_PAUSE = "*Press Enter to Continue*"
LISTING_END_PAUSE_COLUMN = 20


def listing_page(rows: list[tuple], last_page: bool) -> Picture:
    """One page of the flower listing: (common name, botanical name, refer
    to, class) per row, each in its class colour, then the page's pause (14
    on 1) or, on the last page, the closing pause (15 on 1)."""
    picture = list_heading("", LISTING_CAPTION)
    for row, fields in enumerate(rows, start=FIRST_LIST_ROW):
        colours = (CLASS_FOREGROUNDS[fields[-1]], BLUE)
        for column, text in zip(LISTING_COLUMNS, fields):
            picture.put(row, column, text, *colours)
    if last_page:
        picture.put(PAUSE_ROW, LISTING_END_PAUSE_COLUMN, LISTING_END_PAUSE, *CAPTION_COLOURS)
    else:
        picture.put(PAUSE_ROW, LISTING_PAGE_PAUSE_COLUMN, LISTING_PAGE_PAUSE, *HEADING_COLOURS)
    return picture


def verdant_binary() -> Path:
    return Path(os.environ.get("VERDANT_BIN", DEFAULT_BINARY))


class VerdantTestCase(ScreenAssertions, unittest.TestCase):
    """Runs Verdant in a scratch folder holding the data files named by
    `data_files` (empty unless a test writes them)."""

    data_files: tuple[str, ...] = DATA_FILES

    def setUp(self) -> None:
        binary = verdant_binary()
        if not binary.is_file():
            self.fail(f"no Verdant binary at {binary}: build it, or set VERDANT_BIN")
        self.binary = binary
        folder = tempfile.TemporaryDirectory(prefix="verdant-folder-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        for name in self.data_files:
            (self.folder / name).write_bytes(b"")

    def start(self) -> TmuxSession:
        session = TmuxSession([str(self.binary)], str(self.folder))
        self.addCleanup(session.close)
        session.start()
        return session

    def wait_for_menu(self, session: TmuxSession, highlighted: int = 1) -> Screen:
        return session.wait_for_screen(main_screen(highlighted).differences)

    def start_at_menu(self) -> TmuxSession:
        session = self.start()
        self.wait_for_menu(session)
        return session

    def answer_any_key(self, session: TmuxSession, key: str = "Enter") -> int:
        """Presses a key until the program ends; returns the exit status."""
        status: Optional[int] = None
        for _ in range(int(20 / ANY_KEY_REPEAT)):
            session.press(key)
            if session.wait_until(session.has_exited, timeout=ANY_KEY_REPEAT):
                status = session.exit_status()
                break
        if status is None:
            self.fail("the program did not end on a key; last screen:\n" + session.screen().render())
        return status

    @contextlib.contextmanager
    def step(self, what: str):
        """Names the step of a longer run in its failure; the run stops there,
        as every later step depends on it."""
        try:
            yield
        except AssertionError as error:
            raise AssertionError(f"{what}: {error}") from None

    def assertTerminalRestored(self, session: TmuxSession) -> None:
        self.assertEqual(session.stty_before(), session.stty_after(), "terminal settings after exit")
        self.assertTrue(session.cursor().visible, "the cursor is hidden after exit")

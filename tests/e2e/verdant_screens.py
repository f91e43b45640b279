"""Verdant's screens as the end-to-end tests meet them: a test case that runs
the program in tmux over a garden of data files and waits for the pictures
of tests/screens, and what the tests need besides (exit statuses, the line
format of the data files, the pace of "any key").
"""

from __future__ import annotations

import contextlib
import os
import shutil
import tempfile
import unittest
from pathlib import Path
from typing import Optional

from screen_pictures import SCREENS, screen_picture
from tmux_screen import Screen, ScreenAssertions, TmuxSession

REPO = Path(__file__).resolve().parents[2]
DEFAULT_BINARY = REPO / "build" / "default" / "src" / "app" / "verdant"
DATA_FILES = ("bulbs.dat", "bulbs2.dat")
# Folders of data files the pictures were drawn over; the C++ picture tests
# use the same ones.
GARDENS = SCREENS / "gardens"

EXIT_QUIT = 0
EXIT_FATAL = 1
EXIT_BREAK = 130

# The last line of a fatal report or *Break*, for tests that look for it on
# screens that have no picture.
HIT_ANY_KEY = "Hit any key to return to system"

# How often a key is pressed again while the program is waiting for "any
# key": keys typed during its short pause are discarded, so one may be lost.
ANY_KEY_REPEAT = 0.25

# The prompt windows all start on this row, the same in each picture of one.
SEARCH_WINDOW_TOP_ROW = 18


def shows_search_window(screen: Screen) -> bool:
    window = screen_picture("name_search_window")
    return screen.text(SEARCH_WINDOW_TOP_ROW) == window.text(SEARCH_WINDOW_TOP_ROW)


def record_line(*fields) -> bytes:
    """One written line: texts in double quotes, integers bare, CR LF."""
    written = [str(f) if isinstance(f, int) else f'"{f}"' for f in fields]
    return (",".join(written) + "\r\n").encode("cp437")


def verdant_binary() -> Path:
    return Path(os.environ.get("VERDANT_BIN", DEFAULT_BINARY))


class VerdantTestCase(ScreenAssertions, unittest.TestCase):
    """Runs Verdant in a scratch folder holding a copy of the garden named by
    `garden`, or else empty files named by `data_files`."""

    garden: Optional[str] = None
    data_files: tuple[str, ...] = DATA_FILES

    def setUp(self) -> None:
        binary = verdant_binary()
        if not binary.is_file():
            self.fail(f"no Verdant binary at {binary}: build it, or set VERDANT_BIN")
        self.binary = binary
        folder = tempfile.TemporaryDirectory(prefix="verdant-folder-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        if self.garden is not None:
            shutil.copytree(GARDENS / self.garden, self.folder, dirs_exist_ok=True)
        else:
            for name in self.data_files:
                (self.folder / name).write_bytes(b"")

    def start(self) -> TmuxSession:
        session = TmuxSession([str(self.binary)], str(self.folder))
        self.addCleanup(session.close)
        session.start()
        return session

    def wait_for_picture(self, session: TmuxSession, name: str) -> Screen:
        """Waits until the screen is as tests/screens/NAME.screen pictures it."""
        return session.wait_for_picture(screen_picture(name))

    def wait_for_menu(self, session: TmuxSession, highlighted: int = 1) -> Screen:
        return self.wait_for_picture(session, f"main_menu_{highlighted}")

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

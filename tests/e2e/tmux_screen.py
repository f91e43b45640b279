"""Drives a terminal program inside a private tmux server and reads its screen.

A TmuxSession gives each test its own tmux server, so nothing is shared with
the user's tmux or with other tests running at the same time. The program
runs under a small sh wrapper that records the terminal settings before and
after it and its exit status, then marks the pane title and keeps the pane
alive, so the final screen can still be read after the program has ended.

The screen is read as a grid of cells (character, foreground, background,
blink) in PC colour numbers, by the terminal model of ansi_terminal.py.

Every wait is for a condition, polled about every 30 ms up to a timeout.
"""

from __future__ import annotations

import itertools
import os
import secrets
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Iterable, Optional, TypeVar

# The colour numbers, the cells and the reader of captures are the terminal
# model's; they are named here too for the tests that read tmux's screens.
from ansi_terminal import (  # noqa: F401
    BLACK,
    BLUE,
    BRIGHT_WHITE,
    BROWN,
    CYAN,
    DARK_GREY,
    GREEN,
    LIGHT_BLUE,
    LIGHT_CYAN,
    LIGHT_GREEN,
    LIGHT_MAGENTA,
    LIGHT_RED,
    MAGENTA,
    RED,
    WHITE,
    YELLOW,
    Cell,
    Colour,
    parse_capture,
)

WIDTH = 80
HEIGHT = 25
POLL_INTERVAL = 0.03
DEFAULT_TIMEOUT = 10.0
TMUX_COMMAND_TIMEOUT = 10.0
DONE_TITLE = "DONE"
SESSION = "verdant"
UTF8_LOCALE = "C.UTF-8"

T = TypeVar("T")

# ---------------------------------------------------------------------------
# Screens, colour runs and expected pictures
# ---------------------------------------------------------------------------


# The colours by name, as the program's code and the screen pictures name them.
COLOUR_NAMES = (
    "black", "blue", "green", "cyan", "red", "magenta", "brown", "white",
    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow", "bright white",
)  # fmt: skip


def _one_colour_name(colour: Colour) -> str:
    if colour is None:
        return "default"
    return COLOUR_NAMES[colour] if isinstance(colour, int) else colour


def colour_name(fg: Colour, bg: Colour, blink: bool = False) -> str:
    """The colours as messages and pictures name them: "bright white on red",
    "blinking yellow on blue", "default on blue" for the terminal's own."""
    return ("blinking " if blink else "") + f"{_one_colour_name(fg)} on {_one_colour_name(bg)}"


@dataclass(frozen=True)
class Run:
    """Columns first..last (1-based) of one row sharing the same colours."""

    first: int
    last: int
    fg: Colour
    bg: Colour
    blink: bool = False

    def __str__(self) -> str:
        return f"{self.first}-{self.last} {colour_name(self.fg, self.bg, self.blink)}"


@dataclass(frozen=True)
class Cursor:
    row: int
    col: int
    visible: bool


class Screen:
    """A captured screen; rows and columns are 1-based, as on the console."""

    def __init__(self, grid: list[list[Cell]]):
        self.grid = grid
        self.rows = len(grid)
        self.cols = len(grid[0]) if grid else 0

    def cell(self, row: int, col: int) -> Cell:
        return self.grid[row - 1][col - 1]

    def text(self, row: int) -> str:
        return "".join(c.char for c in self.grid[row - 1])

    def text_at(self, row: int, col: int, length: int) -> str:
        return self.text(row)[col - 1 : col - 1 + length]

    def find(self, text: str) -> Optional[tuple[int, int]]:
        """The (row, column) where the text first appears, or None."""
        for row in range(1, self.rows + 1):
            col = self.text(row).find(text)
            if col >= 0:
                return row, col + 1
        return None

    def runs(self, row: int) -> list[Run]:
        """The row cut into runs of equal colours."""
        runs: list[Run] = []
        for col, cell in enumerate(self.grid[row - 1], start=1):
            if runs and (runs[-1].fg, runs[-1].bg, runs[-1].blink) == (cell.fg, cell.bg, cell.blink):
                runs[-1] = Run(runs[-1].first, col, cell.fg, cell.bg, cell.blink)
            else:
                runs.append(Run(col, col, cell.fg, cell.bg, cell.blink))
        return runs

    def render(self) -> str:
        """The screen as numbered text rows with their colour runs, for messages."""
        lines = []
        for row in range(1, self.rows + 1):
            lines.append(f"{row:2} |{self.text(row)}|")
            lines.append("   colours: " + ", ".join(str(r) for r in self.runs(row)))
        return "\n".join(lines)


@dataclass(frozen=True)
class ExpectedCursor:
    """Where a picture wants the cursor: hidden (anywhere), shown at a cell,
    or at a cell however it is shown (visible None)."""

    visible: Optional[bool]
    row: Optional[int] = None
    col: Optional[int] = None

    def __str__(self) -> str:
        if self.visible is False:
            return "hidden"
        place = f"at {self.row} {self.col}"
        return place if self.visible is None else f"shown {place}"

    def matches(self, cursor: Cursor) -> bool:
        if self.visible is not None and cursor.visible != self.visible:
            return False
        return self.visible is False or (cursor.row, cursor.col) == (self.row, self.col)


def _cursor_name(cursor: Cursor) -> str:
    return f"{'shown' if cursor.visible else 'hidden'} at {cursor.row} {cursor.col}"


class Picture:
    """An expected screen, painted like the program paints its own.

    When compared with a captured screen, the foreground of a blank cell is
    not looked at: it cannot be seen. Cells marked as varying are not looked
    at at all, and the cursor only when the picture says where it should be.
    """

    def __init__(self, fg: int, bg: int, rows: int = HEIGHT, cols: int = WIDTH):
        self.rows, self.cols = rows, cols
        self.grid = [[Cell(" ", fg, bg) for _ in range(cols)] for _ in range(rows)]
        self.varies: set[tuple[int, int]] = set()
        self.cursor: Optional[ExpectedCursor] = None
        self.name = "the picture"

    def put(self, row: int, col: int, text: str, fg: Colour, bg: Colour, blink: bool = False) -> None:
        if col - 1 + len(text) > self.cols:
            raise ValueError(f"text at row {row}, column {col} runs past the edge: {text!r}")
        for i, char in enumerate(text):
            self.grid[row - 1][col - 1 + i] = Cell(char, fg, bg, blink)

    def vary(self, row: int, first: int, last: int) -> None:
        """Columns first..last of the row hold what differs from run to run."""
        self.varies.update((row, col) for col in range(first, last + 1))

    def text(self, row: int) -> str:
        return "".join(c.char for c in self.grid[row - 1])

    def differences(self, screen: Screen, cursor: Optional[Cursor] = None) -> list[str]:
        """What differs, row by row: texts, then runs of cells with wrong
        colours; last the cursor, when one is given and the picture has one."""
        if (screen.rows, screen.cols) != (self.rows, self.cols):
            return [f"size {screen.cols} x {screen.rows}, expected {self.cols} x {self.rows}"]
        problems = []
        for row in range(1, self.rows + 1):
            if not self._text_matches(screen, row):
                problems.append(
                    f"row {row} text:\n  expected |{self.text(row)}|\n  actual   |{screen.text(row)}|"
                )
            problems.extend(self._colour_differences(screen, row))
        if cursor is not None and self.cursor is not None and not self.cursor.matches(cursor):
            problems.append(f"cursor: expected {self.cursor}, actual {_cursor_name(cursor)}")
        return problems

    def _text_matches(self, screen: Screen, row: int) -> bool:
        return all(
            (row, col) in self.varies or self.grid[row - 1][col - 1].char == screen.cell(row, col).char
            for col in range(1, self.cols + 1)
        )

    def _looks_right(self, screen: Screen, row: int, col: int) -> bool:
        return (row, col) in self.varies or _same_look(self.grid[row - 1][col - 1], screen.cell(row, col))

    def _colour_differences(self, screen: Screen, row: int) -> list[str]:
        problems: list[str] = []
        start = None
        for col in range(1, self.cols + 2):
            wrong = col <= self.cols and not self._looks_right(screen, row, col)
            if wrong and start is None:
                start = col
            elif not wrong and start is not None:
                want = self.grid[row - 1][start - 1]
                got = screen.cell(row, start)
                problems.append(
                    f"row {row} columns {start}-{col - 1}: expected "
                    f"{colour_name(want.fg, want.bg, want.blink)}, "
                    f"actual {colour_name(got.fg, got.bg, got.blink)} (from column {start})"
                )
                start = None
        return problems


def _same_look(want: Cell, got: Cell) -> bool:
    if (want.bg, want.blink) != (got.bg, got.blink):
        return False
    return want.char == " " or want.fg == got.fg


# ---------------------------------------------------------------------------
# The tmux session
# ---------------------------------------------------------------------------

# Runs the program, records what the tests check afterwards, then keeps the
# pane open so its last screen stays readable. The title is set last: once
# tmux shows it, tmux has taken in every byte the program wrote. The pane
# lives only as long as the test process, so a test killed on a timeout
# leaves no server behind.
_WRAPPER = r"""
state=$1; owner=$2; shift 2
stty -g > "$state/stty-before"
"$@"
echo $? > "$state/status"
stty -g > "$state/stty-after"
printf '\033]2;%s\033\\' "$DONE_TITLE"
while kill -0 "$owner" 2>/dev/null; do sleep 1; done
"""

_TERMINFO_DIRS = ("/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo")
_server_numbers = itertools.count(1)


def _has_terminfo(name: str) -> bool:
    dirs = [d for d in os.environ.get("TERMINFO_DIRS", "").split(":") if d]
    dirs += [os.path.expanduser("~/.terminfo"), *_TERMINFO_DIRS]
    # Linux files entries under their first letter, macOS under its hex code.
    subdirs = (name[0], f"{ord(name[0]):x}")
    return any(Path(d, sub, name).exists() for d in dirs for sub in subdirs)


def terminal_type() -> str:
    return "tmux-256color" if _has_terminfo("tmux-256color") else "screen"


class TmuxServer:
    """One private tmux server, addressed by its own socket name."""

    def __init__(self, purpose: str, env: dict[str, str]):
        self.name = f"verdant-e2e-{purpose}-{os.getpid()}-{next(_server_numbers)}-{secrets.token_hex(3)}"
        self.env = env

    def run(self, *args: str, check: bool = True) -> str:
        result = subprocess.run(
            ["tmux", "-L", self.name, "-f", "/dev/null", "-u", *args],
            env=self.env,
            capture_output=True,
            text=True,
            timeout=TMUX_COMMAND_TIMEOUT,
        )
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def start_session(self, command: list[str], cwd: str, width: int, height: int) -> None:
        # Options that shape the window go in before the session exists, so
        # the program sees its final size from the first byte. window-size can
        # only be set once there is a session.
        self.run(
            "set", "-g", "status", "off", ";",
            "set", "-g", "remain-on-exit", "off", ";",
            "set", "-g", "default-terminal", terminal_type(), ";",
            "new-session", "-d", "-s", SESSION, "-x", str(width), "-y", str(height),
            "-c", cwd, "--", *command, ";",
            "set", "-g", "window-size", "manual",
        )  # fmt: skip

    def kill(self) -> None:
        # tmux leaves its socket file behind when killed.
        try:
            socket = self.run("display-message", "-p", "#{socket_path}", check=False).strip()
            self.run("kill-server", check=False)
        except subprocess.TimeoutExpired:
            return
        if socket:
            Path(socket).unlink(missing_ok=True)


def _test_environment() -> dict[str, str]:
    env = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
    env.update(LANG=UTF8_LOCALE, LC_ALL=UTF8_LOCALE, DONE_TITLE=DONE_TITLE)
    return env


ScreenCheck = Callable[[Screen], Iterable[str]]


@dataclass
class TmuxSession:
    """A program running in an 80 x 25 tmux pane of its own server.

    Use it as a context manager (or call close()): the servers are killed
    however the test ends.
    """

    command: list[str]
    cwd: str
    width: int = WIDTH
    height: int = HEIGHT
    _state: Optional[tempfile.TemporaryDirectory] = field(default=None, init=False)
    _app: Optional[TmuxServer] = field(default=None, init=False)
    _mirror: Optional[TmuxServer] = field(default=None, init=False)

    def __enter__(self) -> "TmuxSession":
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def start(self) -> None:
        if shutil.which("tmux") is None:
            raise RuntimeError("tmux is not installed")
        env = _test_environment()
        self._state = tempfile.TemporaryDirectory(prefix="verdant-e2e-")
        self._app = TmuxServer("app", env)
        self._app.start_session(
            ["sh", "-c", _WRAPPER, "sh", self._state.name, str(os.getpid()), *self.command],
            self.cwd,
            self.width,
            self.height,
        )
        self._start_mirror(env)

    def _start_mirror(self, env: dict[str, str]) -> None:
        # capture-pane drops the colours of cells blanked by an erase
        # sequence. A client attached from a second server redraws every
        # cell of the program's pane, so that server's pane has them all.
        self._mirror = TmuxServer("mirror", env)
        attach = ["env", "-u", "TMUX", "tmux", "-L", self._app.name, "-u", "attach", "-t", SESSION]
        self._mirror.start_session(attach, self.cwd, self.width, self.height)

    def close(self) -> None:
        for server in (self._mirror, self._app):
            if server is not None:
                server.kill()
        self._mirror = self._app = None
        if self._state is not None:
            self._state.cleanup()
            self._state = None

    # -- keys ---------------------------------------------------------------

    def press(self, *keys: str) -> None:
        """Sends named keys, as tmux names them: Up, Down, Enter, Escape, C-c..."""
        self._app.run("send-keys", "-t", SESSION, *keys)

    def type(self, text: str) -> None:
        """Sends text exactly as given, character by character."""
        self._app.run("send-keys", "-t", SESSION, "-l", text)

    def resize(self, width: int, height: int) -> None:
        self._app.run("resize-window", "-t", SESSION, "-x", str(width), "-y", str(height))

    # -- reading the screen -------------------------------------------------

    def screen(self) -> Screen:
        """The whole 80 x 25 screen, every cell with its colours."""
        return self._capture(self._mirror, self.width, self.height)

    def pane_screen(self) -> Screen:
        """The program's pane at whatever size it has now (colours of erased
        cells may be missing)."""
        width, height = self.pane_size()
        return self._capture(self._app, width, height)

    def _capture(self, server: TmuxServer, width: int, height: int) -> Screen:
        text = server.run("capture-pane", "-p", "-e", "-N", "-t", SESSION)
        return Screen(parse_capture(text, height, width))

    def pane_size(self) -> tuple[int, int]:
        width, height = self._display("#{pane_width} #{pane_height}").split()
        return int(width), int(height)

    def cursor(self) -> Cursor:
        x, y, flag = self._display("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return Cursor(row=int(y) + 1, col=int(x) + 1, visible=flag == "1")

    def _display(self, fmt: str) -> str:
        return self._app.run("display-message", "-p", "-t", SESSION, fmt).strip()

    # -- waiting ------------------------------------------------------------

    def wait_for_screen(
        self,
        check: ScreenCheck,
        timeout: float = DEFAULT_TIMEOUT,
        capture: Optional[Callable[[], Screen]] = None,
        expected: str = "as expected",
    ) -> Screen:
        """Waits until check(screen) finds nothing wrong; returns that screen.

        On timeout raises AssertionError with the last problems found and the
        screen they were found on.
        """
        capture = capture or self.screen
        deadline = time.monotonic() + timeout
        while True:
            screen = capture()
            problems = list(check(screen))
            if not problems:
                return screen
            if time.monotonic() >= deadline:
                raise AssertionError(
                    f"the screen did not become {expected} within {timeout:g} s:\n"
                    + "\n".join(problems[:12])
                    + ("\n..." if len(problems) > 12 else "")
                    + "\nlast screen:\n"
                    + screen.render()
                )
            time.sleep(POLL_INTERVAL)

    def wait_for_picture(self, picture: "Picture", timeout: float = DEFAULT_TIMEOUT) -> Screen:
        """Waits until the screen, and the cursor where the picture places
        it, are as pictured; returns that screen."""
        return self.wait_for_screen(
            lambda screen: picture.differences(screen, self.cursor()),
            timeout,
            expected=f"as {picture.name} pictures it",
        )

    def wait_until(self, condition: Callable[[], T], timeout: float = DEFAULT_TIMEOUT) -> Optional[T]:
        """Waits until condition() gives a true value and returns it; None
        when the timeout passes first."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() >= deadline:
                return None
            time.sleep(POLL_INTERVAL)

    # -- after the program ------------------------------------------------------

    def has_exited(self) -> bool:
        return self._display("#{pane_title}") == DONE_TITLE

    def wait_for_exit(self, timeout: float = DEFAULT_TIMEOUT) -> int:
        """Waits for the program to end; returns its exit status."""
        if not self.wait_until(self.has_exited, timeout):
            raise AssertionError(
                f"the program did not end within {timeout:g} s; last screen:\n" + self.screen().render()
            )
        return self.exit_status()

    def exit_status(self) -> int:
        return int(self._read_state("status"))

    def stty_before(self) -> str:
        return self._read_state("stty-before")

    def stty_after(self) -> str:
        return self._read_state("stty-after")

    def _read_state(self, name: str) -> str:
        return Path(self._state.name, name).read_text().strip()


# ---------------------------------------------------------------------------
# Assertions for unittest
# ---------------------------------------------------------------------------


class ScreenAssertions:
    """Mix into a unittest.TestCase for readable screen assertions."""

    def assertRowText(self, screen: Screen, row: int, expected: str, col: int = 1) -> None:
        actual = screen.text_at(row, col, len(expected))
        if actual != expected:
            self.fail(
                f"row {row} from column {col}:\n  expected |{expected}|\n  actual   |{actual}|\n"
                f"whole row |{screen.text(row)}|"
            )

    def assertRowColours(self, screen: Screen, row: int, runs: list[tuple]) -> None:
        """Each (first, last, fg, bg) or (first, last, fg, bg, blink) must
        hold for its columns; the foregrounds of blank cells are not looked at."""
        problems = []
        for first, last, fg, bg, *blink in runs:
            for col in range(first, last + 1):
                cell = screen.cell(row, col)
                if not _same_look(Cell(cell.char, fg, bg, bool(blink and blink[0])), cell):
                    problems.append(
                        f"columns {first}-{last} should be {colour_name(fg, bg, bool(blink and blink[0]))}; "
                        f"column {col} is {colour_name(cell.fg, cell.bg, cell.blink)}"
                    )
                    break
        if problems:
            self.fail(
                f"row {row} colours:\n  "
                + "\n  ".join(problems)
                + f"\nrow text |{screen.text(row)}|\nactual runs: "
                + ", ".join(str(r) for r in screen.runs(row))
            )

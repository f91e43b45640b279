"""What the hostile-input and file-fault tests share: the e2e harness (found
through sys.path), data lines in the files' own format, the key script of one
added plant, checks that a file holds whole lines only and lost none, the
check that the program did not crash, and a tmux session that also reports
the terminal's own state.
"""

from __future__ import annotations

import signal
import sys
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Optional, Sequence

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))

from tmux_screen import SESSION, TmuxSession  # noqa: E402
from verdant_screens import VerdantTestCase  # noqa: E402

CULTURAL_FILE = "bulbs.dat"
SORT_FILE = "bulbs2.dat"
LINE_END = b"\r\n"
CULTURAL_FIELD_COUNT = 15
SORT_FIELD_KINDS = "TITTT"  # text, integer, text, text, text
CULTURAL_FIELD_KINDS = "T" * CULTURAL_FIELD_COUNT

# ---------------------------------------------------------------------------
# Data lines
# ---------------------------------------------------------------------------


def quoted(text: bytes) -> bytes:
    return b'"' + text + b'"'


def sort_line(light: bytes, height: int, names: bytes, uses: bytes, plant_class: bytes) -> bytes:
    return b",".join([quoted(light), str(height).encode(), quoted(names), quoted(uses), quoted(plant_class)]) + LINE_END


def cultural_line(fields: Sequence[bytes]) -> bytes:
    padded = list(fields) + [b""] * (CULTURAL_FIELD_COUNT - len(fields))
    return b",".join(quoted(f) for f in padded) + LINE_END


def parse_written_line(line: bytes, kinds: str) -> Optional[list[bytes]]:
    """The fields of one line as Verdant writes it (quoted texts, bare
    integers, commas, no CR LF), or None when it is not such a line."""
    fields: list[bytes] = []
    rest = line
    for index, kind in enumerate(kinds):
        if kind == "T":
            if not rest.startswith(b'"'):
                return None
            close = rest.find(b'"', 1)
            if close < 0:
                return None
            fields.append(rest[1:close])
            rest = rest[close + 1 :]
        else:
            digits = rest.split(b",", 1)[0]
            if not digits.lstrip(b"-").isdigit():
                return None
            fields.append(digits)
            rest = rest[len(digits) :]
        if index < len(kinds) - 1:
            if not rest.startswith(b","):
                return None
            rest = rest[1:]
    return fields if rest == b"" else None


def whole_line_problems(content: bytes, kinds: str) -> list[str]:
    """What keeps the content from being whole lines of the record kind."""
    if content and not content.endswith(LINE_END):
        return [f"the file ends in a partial line: {content[-60:]!r}"]
    problems = []
    for number, line in enumerate(content.split(LINE_END)[:-1], start=1):
        if parse_written_line(line, kinds) is None:
            problems.append(f"line {number} is not a whole record: {line[:80]!r}")
    return problems


def lines_of(content: bytes) -> list[bytes]:
    return content.split(LINE_END)[:-1] if content else []


# ---------------------------------------------------------------------------
# Keys
# ---------------------------------------------------------------------------

ENTER = b"\r"


@dataclass(frozen=True)
class Plant:
    """The answers for one plant: fifteen cultural fields, then the five of
    the sort form."""

    cultural: tuple[bytes, ...]
    sort: tuple[bytes, bytes, bytes, bytes, bytes]

    def cultural_line(self) -> bytes:
        return cultural_line(self.cultural)

    def sort_line(self) -> bytes:
        light, height, names, uses, plant_class = self.sort
        return sort_line(light, int(height or b"0"), names, uses, plant_class)


def numbered_plant(writer: str, number: int) -> Plant:
    name = f"{writer} plant {number}".encode()
    notes = tuple(f"{writer} note {number}.{i}".encode() for i in range(4, CULTURAL_FIELD_COUNT))
    return Plant(
        cultural=(name, b"see " + name, b"Botanica " + name, b"PERENNIAL") + notes,
        sort=(b"Sun, Yes, Summer", str(number % 99 + 1).encode(), name, b"Border", b"PERENNIAL"),
    )


# What the screens of adding a plant show, for tests that drive choice 7.
MENU = "8  Quit to DOS"
CULTURAL_FORM = "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS"
SORT_FORM = "Please fill in the following Data"
QUESTION = "Do you wish to add another flower"
HIT_ANY_KEY = "Hit any key to return to system"
# One plant already in each file before a test adds its own.
FIXTURE_CULTURAL = cultural_line([b"Fixture tulip", b"", b"Tulipa", b"BULB"] + [b"grows"] * 11)
FIXTURE_SORT = sort_line(b"Sun, Yes, Spring", 18, b"Fixture tulip", b"Border", b"BULB")


def cultural_keys(plant: Plant) -> bytes:
    return b"".join(field + ENTER for field in plant.cultural)


def sort_keys(plant: Plant) -> bytes:
    return b"".join(field + ENTER for field in plant.sort)


def plant_keys(plant: Plant, another: bool) -> bytes:
    """Every key of one add-flower pass, with the answer to "another?"."""
    return cultural_keys(plant) + sort_keys(plant) + (b"y" if another else b"n") + ENTER


def add_plants_keys(plants: Sequence[Plant]) -> bytes:
    """Menu choice 7, the plants one after the other, then back at the menu."""
    keys = b"7"
    for index, plant in enumerate(plants):
        keys += plant_keys(plant, another=index < len(plants) - 1)
    return keys


# ---------------------------------------------------------------------------
# Failures of their own kind: scripts/reliability counts the lines lost and
# the crashes from the test results by these names.
# ---------------------------------------------------------------------------


class LinesLost(AssertionError):
    """A line that a data file held, or that the program had stored, is gone.
    The message starts with how many."""


class ProgramCrashed(AssertionError):
    """The program under test died of a signal that the test did not send."""


def assert_no_line_lost(expected: Sequence[bytes], present: Sequence[bytes], name: str) -> None:
    lost = [line for line in expected if line not in present]
    if lost:
        raise LinesLost(f"{len(lost)} lines lost from {name}, the first: {lost[0][:80]!r}")


def assert_not_crashed(status: Optional[int], sent: Optional[int] = None) -> None:
    """The exit status is no death by a signal, unless by the one `sent`."""
    if status is not None and status < 0 and -status != sent:
        raise ProgramCrashed(f"the program died of {signal.Signals(-status).name}")


# ---------------------------------------------------------------------------
# tmux: the terminal's own state
# ---------------------------------------------------------------------------

# The pane's modes that a byte stream could switch: if any of them changes,
# bytes of a data file acted on the terminal.
MODE_FLAGS = (
    "alternate_on",
    "insert_flag",
    "keypad_flag",
    "keypad_cursor_flag",
    "mouse_any_flag",
    "mouse_button_flag",
    "mouse_standard_flag",
    "mouse_sgr_flag",
    "mouse_utf8_flag",
    "origin_flag",
    "wrap_flag",
    "pane_in_mode",
)


class WatchedSession(TmuxSession):
    """A TmuxSession that also reads the terminal's own state: the pane
    title, its modes, tmux's paste buffers (where a clipboard sequence
    lands) and the bells the program rang."""

    def start(self) -> None:
        super().start()
        self._bells = Path(self._state.name, "bells")
        # Clipboard sequences from the program would become paste buffers.
        self.tmux("set", "-g", "set-clipboard", "on")
        self.tmux("set-hook", "-g", "alert-bell", f'run-shell "echo >> {self._bells}"')

    def tmux(self, *args: str) -> str:
        return self._app.run(*args)

    def pane_title(self) -> str:
        return self.tmux("display-message", "-p", "-t", SESSION, "#{pane_title}").strip()

    def modes(self) -> dict[str, str]:
        fmt = " ".join("#{" + flag + "}" for flag in MODE_FLAGS)
        values = self.tmux("display-message", "-p", "-t", SESSION, fmt).split()
        return dict(zip(MODE_FLAGS, values))

    def buffers(self) -> str:
        return self.tmux("list-buffers")

    def bells(self) -> int:
        return len(self._bells.read_text().splitlines()) if self._bells.exists() else 0

    def program_pid(self) -> int:
        """The program's process: the one child of the pane's shell wrapper."""
        return only_child(int(self.tmux("display-message", "-p", "-t", SESSION, "#{pane_pid}").strip()))

    def settled_screen(self, quiet: float = 0.3, timeout: float = 30.0):
        """The screen and cursor once they have stayed the same for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = (self.screen(), self.cursor())
        since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(quiet / 3)
            now = (self.screen(), self.cursor())
            if now[0].grid != last[0].grid or now[1] != last[1]:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return last
        raise AssertionError("the screen never settled; last screen:\n" + last[0].render())

    def send_bytes(self, data: bytes) -> None:
        """Sends raw bytes to the program, as a terminal would."""
        for start in range(0, len(data), 200):
            chunk = data[start : start + 200]
            self.tmux("send-keys", "-t", SESSION, "-H", *(f"{b:02x}" for b in chunk))


def only_child(pid: int) -> int:
    """The process a process has started, once it has started it."""
    for _ in range(100):
        children = Path(f"/proc/{pid}/task/{pid}/children").read_text().split()
        if children:
            return int(children[0])
        time.sleep(0.03)
    raise AssertionError(f"process {pid} started no program")


def process_gone(pid: int) -> bool:
    """True once the process has ended (gone, or a zombie waiting to be reaped)."""
    try:
        state = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return True
    return state in ("Z", "X")


class HostileTestCase(VerdantTestCase):
    """Verdant in tmux in a scratch folder, with the watched session."""

    def start(self) -> WatchedSession:
        session = WatchedSession([str(self.binary)], str(self.folder))
        self.addCleanup(session.close)
        session.start()
        return session

    def write_data(self, name: str, content: bytes) -> None:
        (self.folder / name).write_bytes(content)

    def read_data(self, name: str) -> bytes:
        return (self.folder / name).read_bytes()

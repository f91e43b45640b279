"""A terminal's cells after the text sent to it: the one reader of ANSI text
for the Python tests, both of tmux's captures (capture-pane -e: lines of
text with colour changes) and of a program's raw output on a pseudo-terminal
(tests/hostile/pty_program.py: cursor moves, erases, colours, text).

Colours are PC colour numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red,
5 magenta, 6 brown, 7 white, and the same plus 8 for the bright ones; None
is the terminal's own colour.

It is enough of a terminal for what the renderer and tmux send: characters
go where the cursor is, one cell each (two for a wide one), and never wrap,
since line wrap is off while the program runs; a line feed on the last row
scrolls. Sequences it has no use for are read and dropped.
"""

from __future__ import annotations

import re
import unicodedata
from dataclasses import dataclass
from typing import Callable, Union

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, WHITE = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN = range(8, 12)
LIGHT_RED, LIGHT_MAGENTA, YELLOW, BRIGHT_WHITE = range(12, 16)

# ANSI numbers its colours red-first, the PC blue-first.
ANSI_TO_PC = (BLACK, RED, GREEN, BROWN, BLUE, MAGENTA, CYAN, WHITE)

Colour = Union[int, str, None]


@dataclass(frozen=True)
class Cell:
    char: str = " "
    fg: Colour = None
    bg: Colour = None
    blink: bool = False
    bold: bool = False
    reverse: bool = False


@dataclass
class _Pen:
    """The attributes in force while reading a stream."""

    fg: Colour = None
    bg: Colour = None
    blink: bool = False
    bold: bool = False
    reverse: bool = False

    def cell(self, char: str) -> Cell:
        return Cell(char, self.fg, self.bg, self.blink, self.bold, self.reverse)

    def reset(self) -> None:
        self.fg = self.bg = None
        self.blink = self.bold = self.reverse = False


def _indexed_colour(n: int) -> Colour:
    """A colour of the 256-colour palette: the first 16 are the PC colours."""
    if n < 8:
        return ANSI_TO_PC[n]
    if n < 16:
        return ANSI_TO_PC[n - 8] + 8
    return f"palette {n}"


def _extended_colour(params: list[int], i: int) -> tuple[Colour, int]:
    """Reads the "5;n" or "2;r;g;b" after the 38 or 48 at i; returns the
    colour and the index of the next parameter."""
    kind = params[i + 1] if i + 1 < len(params) else None
    if kind == 5:
        return _indexed_colour(params[i + 2] if i + 2 < len(params) else 0), i + 3
    if kind == 2:
        return "rgb" + str(tuple(params[i + 2 : i + 5])), i + 5
    return None, i + 1


_SIMPLE_SGR: dict[int, Callable[[_Pen], None]] = {
    0: _Pen.reset,
    1: lambda p: setattr(p, "bold", True),
    5: lambda p: setattr(p, "blink", True),
    6: lambda p: setattr(p, "blink", True),
    7: lambda p: setattr(p, "reverse", True),
    22: lambda p: setattr(p, "bold", False),
    25: lambda p: setattr(p, "blink", False),
    27: lambda p: setattr(p, "reverse", False),
    39: lambda p: setattr(p, "fg", None),
    49: lambda p: setattr(p, "bg", None),
}


def apply_sgr(pen: _Pen, parameter_text: str) -> None:
    """Applies one SGR sequence's parameters ("1;34" of ESC [ 1;34 m)."""
    params = [int(p) if p else 0 for p in re.split("[;:]", parameter_text)]
    i = 0
    while i < len(params):
        p = params[i]
        if p in _SIMPLE_SGR:
            _SIMPLE_SGR[p](pen)
        elif 30 <= p <= 37:
            pen.fg = ANSI_TO_PC[p - 30]
        elif 90 <= p <= 97:
            pen.fg = ANSI_TO_PC[p - 90] + 8
        elif 40 <= p <= 47:
            pen.bg = ANSI_TO_PC[p - 40]
        elif 100 <= p <= 107:
            pen.bg = ANSI_TO_PC[p - 100] + 8
        elif p in (38, 48):
            colour, i = _extended_colour(params, i)
            if p == 38:
                pen.fg = colour
            else:
                pen.bg = colour
            continue
        i += 1


_TOKEN = re.compile(
    r"\x1b\[(?P<params>[0-?]*)(?P<between>[ -/]*)(?P<final>[@-~])"  # control sequences
    r"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"  # operating system commands: dropped
    r"|\x1b[ -/]*[0-~]"  # other escapes (character set choices): dropped
    r"|(?P<control>[\x00-\x1f\x7f])"
    r"|(?P<text>[^\x00-\x1f\x1b\x7f]+)"
)
# The start of a sequence whose end has not come yet.
UNFINISHED_SEQUENCE = re.compile(r"\x1b(?:\[[0-?]*[ -/]*|\][^\x07\x1b]*|[ -/]*)?")


class Terminal:
    """The cells of a rows x cols terminal, and where its cursor is
    (0-based), after the text fed to it."""

    def __init__(self, rows: int, cols: int):
        self.rows, self.cols = rows, cols
        self.pen = _Pen()
        self.row = self.col = 0
        self.grid = [self._blank_row() for _ in range(rows)]

    def _blank_row(self) -> list[Cell]:
        return [Cell(" ", bg=self.pen.bg) for _ in range(self.cols)]

    def move(self, row: int, col: int) -> None:
        self.row, self.col = row, col

    def feed(self, text: str) -> None:
        for token in _TOKEN.finditer(text):
            if token.group("text") is not None:
                self._write(token.group("text"))
            elif token.group("control") is not None:
                self._control(token.group("control"))
            elif token.group("final") is not None and not token.group("between"):
                self._sequence(token.group("params"), token.group("final"))

    def _write(self, text: str) -> None:
        for char in text:
            if 0 <= self.row < self.rows and 0 <= self.col < self.cols:
                self.grid[self.row][self.col] = self.pen.cell(char)
            self.col += 2 if unicodedata.east_asian_width(char) in ("W", "F") else 1

    def _control(self, char: str) -> None:
        if char == "\r":
            self.col = 0
        elif char == "\n":
            if self.row == self.rows - 1:
                self.grid = self.grid[1:] + [self._blank_row()]
            else:
                self.row += 1

    def _sequence(self, params: str, final: str) -> None:
        if params[:1] in ("<", "=", ">", "?"):
            return  # private modes: the cursor shown or hidden, line wrap
        if final == "m":
            apply_sgr(self.pen, params)
        elif final in "Hf":
            numbers = [int(n) if n.isdigit() else 1 for n in params.split(";")] if params else []
            row, col = (numbers + [1, 1])[:2]
            self.move(row - 1, col - 1)
        elif final == "J" and params in ("2", "3"):
            self.grid = [self._blank_row() for _ in range(self.rows)]

    def text(self) -> str:
        """The characters shown, rows joined by newlines."""
        return "\n".join("".join(cell.char for cell in row) for row in self.grid)


def parse_capture(text: str, rows: int, cols: int) -> list[list[Cell]]:
    """Turns `capture-pane -p -e` output into rows x cols cells.

    Each line is a row, written from its first column; the attributes carry
    over from one line to the next, as tmux writes them as changes from the
    cell before. Cells past a line's end stay default.
    """
    terminal = Terminal(rows, cols)
    for row, line in enumerate(text.split("\n")[:rows]):
        terminal.move(row, 0)
        terminal.feed(line)
    return terminal.grid

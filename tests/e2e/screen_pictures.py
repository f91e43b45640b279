"""Reads the screen pictures of tests/screens, the one statement of how each
of Verdant's screens looks, into Pictures to compare with tmux's screen.

A picture file holds, in this order (lines starting with # are comments):

    cursor hidden | cursor shown at ROW COLUMN | cursor at ROW COLUMN
    varies ROW FIRST-LAST          (any number: cells whose glyphs and
                                    colours are not compared; "?" in both maps)
    screen                         then a ruler and one line a row, NN|...|,
                                    the glyphs as the terminal shows them
    colours                        then a ruler and one line a row, a letter
                                    a cell, in the same columns
    L = FOREGROUND on BACKGROUND   (one a letter used; "blinking " may lead)

The colours are named as in src/console/colors.hpp ("light red", "bright
white"). The C++ loader, tests/support/screen_picture.cpp, reads the same
files the same way.
"""

from __future__ import annotations

import re
from pathlib import Path
from typing import Iterator, Optional

from tmux_screen import COLOUR_NAMES, ExpectedCursor, Picture

SCREENS = Path(__file__).resolve().parents[1] / "screens"
VARYING = "?"

_CURSOR = re.compile(r"cursor (?:(?P<hidden>hidden)|(?P<shown>shown )?at (?P<row>\d+) (?P<col>\d+))")
_VARIES = re.compile(r"varies (?P<row>\d+) (?P<first>\d+)-(?P<last>\d+)")
_ROW = re.compile(r"(?P<number>[ \d]\d)\|(?P<cells>.*)\|")
_LEGEND = re.compile(r"(?P<letter>\S) = (?P<blink>blinking )?(?P<fg>[a-z ]+) on (?P<bg>[a-z ]+)")


class PictureFileError(ValueError):
    pass


class _Lines:
    """The meaningful lines of a picture file, with their line numbers."""

    def __init__(self, path: Path):
        self.path = path
        numbered = enumerate(path.read_text(encoding="utf-8").splitlines(), start=1)
        self._lines = [(n, line) for n, line in numbered if line.strip() and not line.startswith("#")]
        self._next = 0

    def peek(self) -> Optional[str]:
        return self._lines[self._next][1] if self._next < len(self._lines) else None

    def take(self) -> str:
        if self._next >= len(self._lines):
            raise self.error("the file ends too soon")
        self._next += 1
        return self._lines[self._next - 1][1]

    def error(self, message: str) -> PictureFileError:
        where = self._lines[self._next - 1][0] if 0 < self._next <= len(self._lines) else "end"
        return PictureFileError(f"{self.path.name} line {where}: {message}")


def _colour(lines: _Lines, name: str) -> int:
    if name not in COLOUR_NAMES:
        raise lines.error(f"no colour is called {name!r}")
    return COLOUR_NAMES.index(name)


def _block(lines: _Lines, heading: str) -> list[str]:
    """The rows under a heading ("screen" or "colours"), after the ruler."""
    if lines.take() != heading:
        raise lines.error(f"expected the line {heading!r}")
    rows: list[str] = []
    if lines.peek() is not None and lines.peek().startswith("   ....:"):
        lines.take()
    while lines.peek() is not None and _ROW.fullmatch(lines.peek()):
        match = _ROW.fullmatch(lines.take())
        if int(match["number"]) != len(rows) + 1:
            raise lines.error(f"expected row {len(rows) + 1}")
        rows.append(match["cells"])
    if not rows or any(len(row) != len(rows[0]) for row in rows):
        raise lines.error(f"the {heading} rows must be there and all of one width")
    return rows


def _legend(lines: _Lines) -> dict[str, tuple[int, int, bool]]:
    legend = {}
    while lines.peek() is not None:
        match = _LEGEND.fullmatch(lines.take())
        if not match:
            raise lines.error("expected a legend line such as 'B = bright white on blue'")
        legend[match["letter"]] = (_colour(lines, match["fg"]), _colour(lines, match["bg"]), bool(match["blink"]))
    return legend


def _header(lines: _Lines, picture_varies: list[tuple[int, int, int]]) -> Optional[ExpectedCursor]:
    cursor = None
    while lines.peek() is not None and lines.peek() != "screen":
        line = lines.take()
        if match := _CURSOR.fullmatch(line):
            if match["hidden"]:
                cursor = ExpectedCursor(visible=False)
            else:
                cursor = ExpectedCursor(True if match["shown"] else None, int(match["row"]), int(match["col"]))
        elif match := _VARIES.fullmatch(line):
            picture_varies.append((int(match["row"]), int(match["first"]), int(match["last"])))
        else:
            raise lines.error(f"not a cursor or varies line: {line!r}")
    return cursor


def _cells(glyphs: list[str], colours: list[str]) -> Iterator[tuple[int, int, str, str]]:
    for row, (glyph_row, colour_row) in enumerate(zip(glyphs, colours), start=1):
        for col, (glyph, letter) in enumerate(zip(glyph_row, colour_row), start=1):
            yield row, col, glyph, letter


def load_picture(path: Path) -> Picture:
    lines = _Lines(path)
    varies: list[tuple[int, int, int]] = []
    cursor = _header(lines, varies)
    glyphs = _block(lines, "screen")
    colours = _block(lines, "colours")
    if (len(colours), len(colours[0])) != (len(glyphs), len(glyphs[0])):
        raise lines.error("the colours are not of the screen's size")
    legend = _legend(lines)
    picture = Picture(fg=None, bg=None, rows=len(glyphs), cols=len(glyphs[0]))
    picture.cursor = cursor
    picture.name = path.name
    for row, first, last in varies:
        picture.vary(row, first, last)
    for row, col, glyph, letter in _cells(glyphs, colours):
        varying = (row, col) in picture.varies
        if varying != (glyph == VARYING and letter == VARYING):
            raise PictureFileError(f"{path.name} row {row} column {col}: '?' in both maps just where a cell varies")
        if varying:
            picture.put(row, col, glyph, None, None)
        elif letter not in legend:
            raise PictureFileError(f"{path.name} row {row} column {col}: the letter {letter!r} is not in the legend")
        else:
            picture.put(row, col, glyph, *legend[letter])
    return picture


def screen_picture(name: str) -> Picture:
    """The picture tests/screens/NAME.screen."""
    return load_picture(SCREENS / f"{name}.screen")

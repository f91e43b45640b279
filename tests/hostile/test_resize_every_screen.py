"""The terminal shrunk to 40 x 10 and brought back to 80 x 25 at every screen
of the real program (tmux): while too small it shows the size notice, and
back at full size it repaints the whole screen exactly as it was, cell by
cell with the colours, and the cursor where it was.
"""

from __future__ import annotations

import unittest
from dataclasses import dataclass
from typing import Callable

from hostile_support import CULTURAL_FILE, SORT_FILE, HostileTestCase, cultural_line, sort_line
from tmux_screen import HEIGHT, WIDTH, Screen
from verdant_screens import EXIT_FATAL, HIT_ANY_KEY, shows_search_window

SMALL = (40, 10)
NOTICE_MARK = "80 x 25"


def enters(count: int) -> list[str]:
    return ["Enter"] * count


@dataclass(frozen=True)
class ScreenStep:
    """A screen: the keys (tmux names, or text) that lead to it from the one
    before, and what shows it is there."""

    name: str
    keys: tuple[str, ...]
    reached: Callable[[Screen], bool]


def showing(text: str) -> Callable[[Screen], bool]:
    return lambda screen: screen.find(text) is not None


SEARCH_WINDOW = shows_search_window
PLANT_ANSWERS = ["Tulip", "", "Tulipa", "BULB"] + [f"note {n}" for n in range(11)]
SORT_ANSWERS = ["Sun, Yes, Spring", "18", "Tulip / Tulipa", "Border", "BULB"]


def answered(answers: list[str]) -> tuple[str, ...]:
    keys: list[str] = []
    for answer in answers:
        if answer:
            keys.append("text:" + answer)
        keys.append("Enter")
    return tuple(keys)


STEPS = (
    ScreenStep("the menu with the bar moved", ("Down", "Down"), showing("3  Search by Light/Color/Season")),
    ScreenStep("the search window of choice 1", ("1",), SEARCH_WINDOW),
    # An empty answer leads back to the menu, where the next choice is made.
    *(ScreenStep(f"the search window of choice {c}", ("Enter", str(c)), SEARCH_WINDOW) for c in (2, 3, 5, 6)),
    ScreenStep("the height fields", ("Enter", "4", "text:12"), SEARCH_WINDOW),
    ScreenStep("a selection list", ("Enter", "text:30", "Enter"), showing("Annuals selected:")),
    ScreenStep("the menu again", ("Enter",), showing("8  Quit to DOS")),
    ScreenStep("a listing page", ("6", "text:y", "Enter"), showing("* Press Enter To Continue *")),
    ScreenStep("the listing's last pause", ("Enter",), showing("*Press Enter to Continue*")),
    ScreenStep("a cultural page", ("Enter", "5", "text:tulip", "Enter"), showing(" * Press Enter to Continue * ")),
    ScreenStep("the cultural form", ("Enter", "Enter", "7", "text:Tul"), showing("Common Name of Flower to be Added: Tul")),
    ScreenStep("the cultural form's comments", ("text:ip", "Enter") + answered(PLANT_ANSWERS[1:-1]), showing("note 9")),
    ScreenStep("the sort form", ("Enter",) + answered(SORT_ANSWERS[:2]), showing("Sun, Yes, Spring")),
    ScreenStep("the question", answered(SORT_ANSWERS[2:]), showing("Do you wish to add another flower")),
    ScreenStep("a fatal report", ("text:n", "Enter", "remove:" + CULTURAL_FILE, "6"), showing(HIT_ANY_KEY)),
)


def differences(before: Screen, after: Screen) -> list[str]:
    """Cells that differ in glyph, background or blink, or in the colour of a
    glyph that is not blank."""
    problems = []
    for row in range(1, HEIGHT + 1):
        for col in range(1, WIDTH + 1):
            a, b = before.cell(row, col), after.cell(row, col)
            same = (a.char, a.bg, a.blink) == (b.char, b.bg, b.blink) and (a.char == " " or a.fg == b.fg)
            if not same:
                problems.append(f"row {row} column {col}: {b} instead of {a}")
    return problems


class ResizeEveryScreenTest(HostileTestCase):
    def setUp(self) -> None:
        super().setUp()
        plants = [f"Tulip {n:02d}" if n == 0 else f"Crocus {n:02d}" for n in range(25)]
        self.write_data(CULTURAL_FILE, b"".join(cultural_line([p.encode(), b"", b"Botanica", b"BULB"]) for p in plants))
        self.write_data(SORT_FILE, sort_line(b"Sun, Yes, Spring", 18, b"Tulip", b"Border", b"BULB"))

    def drive(self, session, keys: tuple[str, ...]) -> None:
        for key in keys:
            if key.startswith("text:"):
                session.type(key[len("text:") :])
            elif key.startswith("remove:"):
                (self.folder / key[len("remove:") :]).unlink()
            else:
                session.press(key)

    def test_every_screen_comes_back_whole_after_the_terminal_was_too_small(self):
        session = self.start_at_menu()
        for step in STEPS:
            with self.step(step.name):
                self.drive(session, step.keys)
                session.wait_for_screen(lambda s: [] if step.reached(s) else ["not reached"])
                before, cursor = session.settled_screen()

                session.resize(*SMALL)
                session.wait_for_screen(
                    lambda s: [] if any(NOTICE_MARK in s.text(row) for row in range(1, s.rows + 1)) else ["no notice"],
                    capture=session.pane_screen,
                )
                session.resize(WIDTH, HEIGHT)
                session.wait_for_screen(lambda s: differences(before, s))
                # A hidden cursor may stand anywhere; a shown one where it was.
                after = session.cursor()
                self.assertEqual(after.visible, cursor.visible)
                if cursor.visible:
                    self.assertEqual((after.row, after.col), (cursor.row, cursor.col))
        self.assertEqual(self.answer_any_key(session), EXIT_FATAL)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    unittest.main()

"""The terminal closed under the real program while a plant is being added:
the tmux session or pane killed with the forms open, and the program hung
up on or asked to stop while its terminal stays.

The program ends, each data file holds whole lines only (the cultural line
without its sort line only once the cultural form was done), and where the
terminal still exists it is handed back as it was found.
"""

from __future__ import annotations

import os
import signal
import unittest
from dataclasses import dataclass

from hostile_support import (
    CULTURAL_FIELD_KINDS,
    CULTURAL_FILE,
    SORT_FIELD_KINDS,
    SORT_FILE,
    HostileTestCase,
    cultural_line,
    lines_of,
    numbered_plant,
    process_gone,
    sort_line,
    whole_line_problems,
)
from tmux_screen import SESSION

FIXTURE_CULTURAL = cultural_line([b"Fixture tulip", b"", b"Tulipa", b"BULB"])
FIXTURE_SORT = sort_line(b"Sun, Yes, Spring", 18, b"Fixture tulip", b"Border", b"BULB")
PLANT = numbered_plant("closed", 1)
SIGNAL_STATUS_BASE = 128


@dataclass(frozen=True)
class Closing:
    name: str
    in_sort_form: bool  # else in the cultural form, three fields typed
    how: str  # "kill-session", "kill-pane", or the name of a signal sent to the program


CLOSINGS = (
    Closing("the session killed in the cultural form", False, "kill-session"),
    Closing("the pane killed in the sort form", True, "kill-pane"),
    Closing("a hang-up in the cultural form, the terminal kept", False, "SIGHUP"),
    Closing("a stop request in the sort form, the terminal kept", True, "SIGTERM"),
)


class TerminalClosedTest(HostileTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.write_data(CULTURAL_FILE, FIXTURE_CULTURAL)
        self.write_data(SORT_FILE, FIXTURE_SORT)

    def open_the_form(self, session, in_sort_form: bool) -> None:
        session.press("7")
        fields = PLANT.cultural if in_sort_form else PLANT.cultural[:3]
        for field in fields:
            if field:
                session.type(field.decode())
            session.press("Enter")
        marker = "Please fill in the following Data" if in_sort_form else PLANT.cultural[2].decode()
        session.wait_for_screen(lambda s: [] if s.find(marker) else [f"no {marker!r}"])

    def assertFileHolds(self, name: str, kinds: str, lines: list[bytes]) -> None:
        content = self.read_data(name)
        self.assertEqual(whole_line_problems(content, kinds), [], name)
        self.assertEqual(lines_of(content), lines, name)

    def test_the_program_ends_and_leaves_whole_lines(self):
        for closing in CLOSINGS:
            with self.subTest(closing.name):
                self.setUp()
                session = self.start_at_menu()
                self.open_the_form(session, closing.in_sort_form)
                pid = session.program_pid()
                if closing.how.startswith("SIG"):
                    number = getattr(signal, closing.how)
                    os.kill(pid, number)
                    self.assertEqual(session.wait_for_exit(), SIGNAL_STATUS_BASE + number)
                    self.assertTerminalRestored(session)
                else:
                    session.tmux(closing.how, "-t", SESSION)
                    self.assertTrue(session.wait_until(lambda: process_gone(pid)), "the program outlived its terminal")
                cultural = [FIXTURE_CULTURAL[:-2]] + ([PLANT.cultural_line()[:-2]] if closing.in_sort_form else [])
                self.assertFileHolds(CULTURAL_FILE, CULTURAL_FIELD_KINDS, cultural)
                self.assertFileHolds(SORT_FILE, SORT_FIELD_KINDS, [FIXTURE_SORT[:-2]])
                session.close()


if __name__ == "__main__":
    unittest.main()

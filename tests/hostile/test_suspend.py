"""Suspending the real program under an interactive shell with job control:
Ctrl+Z typed at a screen, and SIGTSTP sent from outside.

While the program is stopped the shell has the terminal as it was before
the program started: its settings, the cursor shown, line wrap on, the
colours reset. `fg` brings the program back with its screen exactly as it
was, the text typed so far included, and the program goes on from there.
"""

from __future__ import annotations

import os
import signal
import unittest
from pathlib import Path

from hostile_support import (
    SORT_FILE,
    HostileTestCase,
    WatchedSession,
    only_child,
    sort_line,
)

PROMPT = "shell$ "
STOPPED = "Stopped"
TYPED_BEFORE = "tul"
TYPED_AFTER = "ip"
FIXTURE_SORT = sort_line(b"Sun, Yes, Spring", 18, b"TULIP / Tulipa", b"Border", b"BULB")


class SuspendTest(HostileTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.write_data(SORT_FILE, FIXTURE_SORT)

    def start_shell(self) -> WatchedSession:
        shell = ["env", f"PS1={PROMPT}", "bash", "--norc", "--noprofile", "-i"]
        session = WatchedSession(shell, str(self.folder))
        self.addCleanup(session.close)
        session.start()
        self.assertTrue(session.wait_until(lambda: PROMPT in session.pane_screen().text(1)), "no shell prompt")
        return session

    def shell_line(self, session: WatchedSession, line: str) -> None:
        session.type(line)
        session.press("Enter")

    def shell_shows(self, session: WatchedSession, text: str) -> bool:
        screen = session.pane_screen()
        return any(text in screen.text(row) for row in range(1, screen.rows + 1))

    def stopped_and_handed_back(self, session: WatchedSession, stty_before: Path) -> None:
        self.assertTrue(session.wait_until(lambda: self.shell_shows(session, STOPPED)), "the job did not stop")
        self.assertTrue(session.cursor().visible, "the cursor is hidden at the shell")
        self.assertEqual(session.modes()["wrap_flag"], "1", "line wrap is off at the shell")
        self.shell_line(session, "stty -g > stty.stopped; echo plain-words")
        self.assertTrue(session.wait_until(lambda: (self.folder / "stty.stopped").exists()))
        self.assertTrue(session.wait_until(lambda: self.shell_shows(session, "plain-words")))
        self.assertEqual((self.folder / "stty.stopped").read_text(), stty_before.read_text(), "terminal settings")
        screen = session.pane_screen()
        row = next(r for r in range(screen.rows, 0, -1) if screen.text(r).startswith("plain-words"))
        cell = screen.cell(row, 1)
        self.assertEqual((cell.fg, cell.bg, cell.blink), (None, None, False), "the colours at the shell")

    def test_suspended_and_continued_with_the_screen_and_typed_text_kept(self):
        for how in ("Ctrl+Z", "SIGTSTP"):
            with self.subTest(how):
                self.setUp()
                session = self.start_shell()
                stty_before = self.folder / "stty.before"
                self.shell_line(session, f"stty -g > {stty_before.name}; {self.binary}")
                self.wait_for_menu(session)
                session.press("1")
                session.wait_for_screen(lambda s: [] if s.find("Search by Name") else ["no search window"])
                session.type(TYPED_BEFORE)
                session.settled_screen()
                # The program's own pane, read before and after the same way.
                before = (session.pane_screen(), session.cursor())

                if how == "Ctrl+Z":
                    session.press("C-z")
                else:
                    # The pane runs the shell; the shell runs the program.
                    os.kill(only_child(session.program_pid()), signal.SIGTSTP)
                self.stopped_and_handed_back(session, stty_before)

                self.shell_line(session, "fg")
                session.wait_for_screen(
                    lambda s: [] if s.grid == before[0].grid else ["not the screen as it was"],
                    capture=session.pane_screen,
                )
                self.assertEqual(session.pane_screen().grid, before[0].grid, "the screen after fg")
                self.assertEqual(session.cursor(), before[1], "the cursor after fg")
                session.type(TYPED_AFTER)
                session.press("Enter")
                session.wait_for_screen(lambda s: [] if s.find("Searching for TULIP") else ["no list for TULIP"])
                session.wait_for_screen(lambda s: [] if s.find("TULIP / Tulipa") else ["the plant is not listed"])
                session.close()


if __name__ == "__main__":
    unittest.main()

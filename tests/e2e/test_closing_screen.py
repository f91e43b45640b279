"""Quit to DOS: the closing screen, exit status 0, the terminal as it was."""

import unittest

from verdant_screens import (
    CLOSING_BLANK_ROWS,
    CLOSING_COLOURS,
    CLOSING_CURSOR,
    CLOSING_LINES,
    EXIT_QUIT,
    VerdantTestCase,
)
from tmux_screen import WIDTH

WAYS_TO_QUIT = (
    ("digit 8", ("8",)),
    ("Up from item 1 to item 8, then Enter", ("Up", "Enter")),
    ("Down to item 8, then Enter", ("Down",) * 7 + ("Enter",)),
)


def closing_lines_missing(screen):
    return [
        f"row {row} is not {text.strip()!r}"
        for row, text in CLOSING_LINES.items()
        if screen.text(row) != text.ljust(WIDTH)
    ]


class ClosingScreenTest(VerdantTestCase):
    def test_quit_shows_the_closing_screen_and_ends_cleanly(self):
        for what, keys in WAYS_TO_QUIT:
            with self.subTest(what):
                session = self.start_at_menu()
                session.press(*keys)
                self.assertEqual(session.wait_for_exit(), EXIT_QUIT)
                # Read after the end: the closing screen stays on the terminal.
                screen = session.wait_for_screen(closing_lines_missing)
                self.assertClosingScreen(screen)
                self.assertTerminalRestored(session)
                self.assertEqual((session.cursor().row, session.cursor().col), CLOSING_CURSOR)
                session.close()

    def assertClosingScreen(self, screen):
        for row in range(1, screen.rows + 1):
            self.assertRowColours(screen, row, [(1, WIDTH, *CLOSING_COLOURS)])
        for row in CLOSING_BLANK_ROWS:
            self.assertRowText(screen, row, " " * WIDTH)


if __name__ == "__main__":
    unittest.main()

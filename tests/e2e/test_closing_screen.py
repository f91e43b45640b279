"""Quit to DOS: the closing screen (closing_screen.screen), exit status 0,
the terminal as it was."""

import unittest

from verdant_screens import EXIT_QUIT, VerdantTestCase

WAYS_TO_QUIT = (
    ("digit 8", ("8",)),
    ("Up from item 1 to item 8, then Enter", ("Up", "Enter")),
    ("Down to item 8, then Enter", ("Down",) * 7 + ("Enter",)),
)


class ClosingScreenTest(VerdantTestCase):
    def test_quit_shows_the_closing_screen_and_ends_cleanly(self):
        for what, keys in WAYS_TO_QUIT:
            with self.subTest(what):
                session = self.start_at_menu()
                session.press(*keys)
                self.assertEqual(session.wait_for_exit(), EXIT_QUIT)
                # Read after the end: the closing screen stays on the terminal.
                self.wait_for_picture(session, "closing_screen")
                self.assertTerminalRestored(session)
                session.close()


if __name__ == "__main__":
    unittest.main()

"""Ctrl+C at the menu: "*Break*", the closing prompt (break.screen), status 130."""

import unittest

from verdant_screens import EXIT_BREAK, VerdantTestCase


class BreakTest(VerdantTestCase):
    def test_ctrl_c_at_the_menu_ends_the_program(self):
        session = self.start_at_menu()
        session.press("C-c")
        self.wait_for_picture(session, "break")
        self.assertEqual(self.answer_any_key(session), EXIT_BREAK)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    unittest.main()

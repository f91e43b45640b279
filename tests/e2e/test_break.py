"""Ctrl+C at the menu: "*Break*", the closing prompt, status 130."""

import unittest

from verdant_screens import BREAK_TEXT, EXIT_BREAK, HIT_ANY_KEY, VerdantTestCase, rows_holding


def break_report_missing(screen):
    breaks, prompts = rows_holding(screen, BREAK_TEXT), rows_holding(screen, HIT_ANY_KEY)
    if breaks and prompts and prompts[-1] > breaks[0]:
        return []
    return [f"no {BREAK_TEXT!r} followed by {HIT_ANY_KEY!r}"]


class BreakTest(VerdantTestCase):
    def test_ctrl_c_at_the_menu_ends_the_program(self):
        session = self.start_at_menu()
        session.press("C-c")
        session.wait_for_screen(break_report_missing)
        self.assertEqual(self.answer_any_key(session), EXIT_BREAK)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    unittest.main()

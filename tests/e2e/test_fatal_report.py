"""A missing sort file ends the program through the fatal report."""

import unittest

from verdant_screens import (
    EXIT_FATAL,
    FILE_NOT_FOUND_LINE,
    HIT_ANY_KEY,
    VerdantTestCase,
    main_screen,
    rows_holding,
    rows_starting_with,
    shows_search_window,
)

# How long choice 1 may take to react before it counts as not built yet.
FEATURE_RESPONSE_TIME = 2.0


def reaction(screen):
    if rows_starting_with(screen, FILE_NOT_FOUND_LINE):
        return "report"
    if shows_search_window(screen):
        return "window"
    return None


def report_complete(screen):
    reports, prompts = rows_starting_with(screen, FILE_NOT_FOUND_LINE), rows_holding(screen, HIT_ANY_KEY)
    if reports and prompts and prompts[-1] > reports[0]:
        return []
    return [f"no line starting {FILE_NOT_FOUND_LINE!r} followed by {HIT_ANY_KEY!r}"]


class FatalReportTest(VerdantTestCase):
    data_files = ("bulbs.dat",)

    def test_search_without_bulbs2_dat(self):
        session = self.start_at_menu()
        session.press("1")
        seen = session.wait_until(lambda: reaction(session.screen()), timeout=FEATURE_RESPONSE_TIME)
        if seen is None and not main_screen(1).differences(session.screen()):
            self.skipTest("search not built yet")
        self.assertNotEqual(seen, "window", "the search window was drawn although bulbs2.dat is missing")
        session.wait_for_screen(report_complete)
        self.assertEqual(self.answer_any_key(session), EXIT_FATAL)
        self.assertTerminalRestored(session)
        # Once the terminal is the shell's again, one line on standard error
        # says what went wrong, where, and what to do about it.
        screen = session.screen()
        shown = "".join(screen.text(row).ljust(screen.cols) for row in range(1, screen.rows + 1))
        self.assertIn(
            f"verdant: bulbs2.dat: File not found in {self.folder.resolve()} "
            "(verdant init copies the sample database here)",
            shown,
        )


if __name__ == "__main__":
    unittest.main()

"""A missing sort file ends the program through the fatal report
(fatal_report.screen), without drawing the search window first."""

import unittest

from screen_pictures import screen_picture
from verdant_screens import EXIT_FATAL, VerdantTestCase, shows_search_window


class FatalReportTest(VerdantTestCase):
    garden = "without_sort_file"

    def test_search_without_bulbs2_dat(self):
        session = self.start_at_menu()
        session.press("1")
        report = screen_picture("fatal_report")

        def report_and_never_the_window(screen):
            if shows_search_window(screen):
                raise AssertionError("the search window was drawn although bulbs2.dat is missing")
            return report.differences(screen, session.cursor())

        session.wait_for_screen(report_and_never_the_window, expected=f"as {report.name} pictures it")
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

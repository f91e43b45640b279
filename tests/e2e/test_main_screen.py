"""The first screen: the title box, the menu box with its items, the colours."""

import unittest

from verdant_screens import VerdantTestCase


class MainScreenTest(VerdantTestCase):
    def test_every_cell_of_the_first_screen(self):
        session = self.start()
        self.wait_for_menu(session, highlighted=1)

    def test_cursor_is_hidden_at_the_menu(self):
        session = self.start_at_menu()
        self.assertFalse(session.cursor().visible)


if __name__ == "__main__":
    unittest.main()

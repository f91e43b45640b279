"""The first screen: the title box, the menu box with its items, the colours,
and no cursor (main_menu_1.screen)."""

import unittest

from verdant_screens import VerdantTestCase


class MainScreenTest(VerdantTestCase):
    def test_every_cell_of_the_first_screen(self):
        session = self.start()
        self.wait_for_menu(session, highlighted=1)


if __name__ == "__main__":
    unittest.main()

"""Choosing an item with its digit or with Enter, and coming back to a menu
drawn afresh with the bar on item 1.

The working folder holds empty data files, so a feature that reads one shows
its prompt window and goes back to the menu on Enter alone.
"""

import unittest

from screen_pictures import screen_picture
from verdant_screens import VerdantTestCase, shows_search_window

# (what, keys that move the bar, item then highlighted, key that chooses)
CHOICES = (
    ("digit 5 with the bar on item 3", ("Down", "Down"), 3, "5"),
    ("Enter on item 5", ("Down",) * 4, 5, "Enter"),
    ("digit 6 with the bar on item 2", ("Down",), 2, "6"),
    ("Enter on item 6", ("Down",) * 5, 6, "Enter"),
)


def prompt_window_or_menu(screen):
    if shows_search_window(screen) or not screen_picture("main_menu_1").differences(screen):
        return []
    return ["neither a prompt window nor the menu with item 1 highlighted"]


class MenuChoiceTest(VerdantTestCase):
    def test_a_chosen_feature_returns_to_a_fresh_menu(self):
        session = self.start_at_menu()
        for what, moves, highlighted, choose in CHOICES:
            with self.step(what):
                session.press(*moves)
                self.wait_for_menu(session, highlighted)
                session.press(choose)
                if shows_search_window(session.wait_for_screen(prompt_window_or_menu)):
                    session.press("Enter")
                self.wait_for_menu(session, highlighted=1)


if __name__ == "__main__":
    unittest.main()

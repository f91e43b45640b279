"""A name search and a height search over gardens/search_plants as the user
sees them: the prompt window over the menu, the answer typed in it, the
coloured result list with its class tallies, and the menu again after the
closing prompt."""

import unittest

from verdant_screens import VerdantTestCase


class SearchTest(VerdantTestCase):
    garden = "search_plants"

    def test_name_search_lists_the_plants_whose_names_hold_the_text(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 1"):
            session.press("1")
            self.wait_for_picture(session, "name_search_window")
        with self.step("the answer typed in the shadow row"):
            session.type("tulip")
            self.wait_for_picture(session, "name_search_window_tulip")
        with self.step("the list of the two tulips"):
            session.press("Enter")
            self.wait_for_picture(session, "name_search_list")
        with self.step("back at the menu"):
            session.press("Enter")
            self.wait_for_menu(session)

    def test_height_search_lists_the_plants_within_the_range(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 4 with the low field"):
            session.press("4")
            self.wait_for_picture(session, "height_search_window")
        with self.step("the low end accepted, the high field waiting"):
            session.type("12")
            session.press("Enter")
            self.wait_for_picture(session, "height_search_window_12")
        with self.step("the plants from 12 to 24, both ends included"):
            session.type("24")
            session.press("Enter")
            self.wait_for_picture(session, "height_search_list")
        with self.step("back at the menu"):
            session.press("Enter")
            self.wait_for_menu(session)


if __name__ == "__main__":
    unittest.main()

"""A cultural search and the flower listing over gardens/cultural_plants as
the user sees them: the prompt window, one page of growing notes per plant
found, the listing's full first page with its pause, and the menu again at
the end."""

import unittest

from verdant_screens import VerdantTestCase

# Only the common name counts: the plants referred to as a lily are not shown.
LILY_PAGES = ("cultural_page_lily", "cultural_page_lily_of_the_valley")


class CulturalTest(VerdantTestCase):
    garden = "cultural_plants"

    def test_cultural_search_shows_a_page_for_each_common_name_holding_the_text(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 5 with the answer"):
            session.press("5")
            session.type("lily")
            self.wait_for_picture(session, "cultural_search_window_lily")
        session.press("Enter")
        for page in LILY_PAGES:
            with self.step(page):
                self.wait_for_picture(session, page)
                session.press("Enter")
        with self.step("the closing pause on an empty window"):
            self.wait_for_picture(session, "cultural_search_end")
            session.press("Enter")
        with self.step("back at the menu"):
            self.wait_for_menu(session)

    def test_listing_pauses_after_a_full_page_of_twenty_plants(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 6 with the answer"):
            session.press("6")
            session.type("y")
            self.wait_for_picture(session, "listing_window_y")
        with self.step("the first page"):
            session.press("Enter")
            self.wait_for_picture(session, "listing_first_page")
        with self.step("the last plant on a page of its own, and the closing pause"):
            session.press("Enter")
            self.wait_for_picture(session, "listing_last_page")
            session.press("Enter")
        with self.step("back at the menu"):
            self.wait_for_menu(session)


if __name__ == "__main__":
    unittest.main()

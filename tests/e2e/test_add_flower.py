"""Adding a plant to gardens/tulip_and_lily as the user does it: the cultural
form (scrolled up while the comments are typed), the sort form with the
closing question, one line appended to each file, and the plant found next
by a name search and shown last in the listing."""

import unittest

from verdant_screens import GARDENS, VerdantTestCase, record_line

GARDEN = "tulip_and_lily"

CULTURAL_ANSWERS = (
    "DWARF TULIP", "TULIP", "Tulipa tarda", "BULB",
    'Plant 4" deep, in fall', "5 inches apart",
    "Shoots in early spring",
    "Rarely needed",
    "Gritty, well-drained",
    "Offsets", "Seed", "",
    "Naturalises in sun", "Hardy to zone 5", "Star-shaped flowers",
)  # fmt: skip
COMMENTS_AT = 12  # fields answered when the comments are read
SORT_ANSWERS = ("Sun, Yellow, Spring", "4", "DWARF TULIP / T. tarda", "Rock Garden", "BULB")
NEW_SORT_RECORD = ("Sun, Yellow, Spring", 4, "DWARF TULIP / T. tarda", "Rock Garden", "BULB")
# A double quote typed in a note is written as an apostrophe.
NEW_CULTURAL_RECORD = tuple(answer.replace('"', "'") for answer in CULTURAL_ANSWERS)


class AddFlowerTest(VerdantTestCase):
    garden = GARDEN

    def answer(self, session, answers) -> None:
        for text in answers:
            if text:
                session.type(text)
            session.press("Enter")

    def test_an_added_plant_is_found_by_a_name_search_and_listed_last(self):
        session = self.start_at_menu()
        with self.step("the empty cultural form"):
            session.press("7")
            self.wait_for_picture(session, "cultural_form")
        with self.step("the cultural form scrolled up for the comments"):
            self.answer(session, CULTURAL_ANSWERS[:COMMENTS_AT])
            self.wait_for_picture(session, "cultural_form_comments")
        with self.step("the filled sort form and the question"):
            self.answer(session, CULTURAL_ANSWERS[COMMENTS_AT:])
            self.answer(session, SORT_ANSWERS)
            self.wait_for_picture(session, "sort_form_question")
        with self.step("one line appended to each file"):
            for name, record in (("bulbs.dat", NEW_CULTURAL_RECORD), ("bulbs2.dat", NEW_SORT_RECORD)):
                old = (GARDENS / GARDEN / name).read_bytes()
                self.assertEqual((self.folder / name).read_bytes(), old + record_line(*record), name)
        with self.step("back at the menu on N"):
            self.answer(session, ("N",))
            self.wait_for_menu(session)
        with self.step("a name search lists the new plant after the old one"):
            session.press("1")
            self.answer(session, ("tulip",))
            self.wait_for_picture(session, "added_name_search_list")
            session.press("Enter")
            self.wait_for_menu(session)
        with self.step("the listing shows the new plant last"):
            session.press("6")
            self.wait_for_picture(session, "listing_window")
            self.answer(session, ("y",))
            self.wait_for_picture(session, "added_listing")
            session.press("Enter")
            self.wait_for_menu(session)


if __name__ == "__main__":
    unittest.main()

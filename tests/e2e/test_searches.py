"""A name search and a height search as the user sees them: the prompt
window over the menu, the answer typed in it, the coloured result list with
its class tallies, and the menu again after the closing prompt."""

import unittest

from tmux_screen import BRIGHT_WHITE, RED, Picture
from verdant_screens import (
    VerdantTestCase,
    record_line,
    search_window_screen,
    selection_list,
)

# (LightColorSeason, Height, Names, Uses, Class) in file order.
SORT_RECORDS = (
    ("Sun, Yellow, Spring", 18, "TULIP / Tulipa", "Bedding, Border", "BULB"),
    ("Part Sun, Yes, Summer", 36, "LILY / Lilium", "Background", "BULB"),
    ("Sun, Blue, Spring", 6, "Muscari armeniacum", "Edging", "BULB"),
    ("Sun, Red, Spring", 24, "Tulipa sprengeri", "Rock Garden", "BULB"),
    ("Shade, White, Spring", 8, "Lily of the Valley", "Groundcover", "PERENNIAL"),
    ("Sun, Yes, Summer", 12, "ZINNIA / Zinnia", "Cut Flower", "ANNUAL"),
    ("Sun, Yes, Summer", 25, "CROCOSMIA", "Border", "BULB"),
    ("Part Sun, Yes, Spring", 11, "RANUNCULUS", "Cut Flower", "BULB"),
)

NUMBER_FIELD_ROW = 24
LOW_FIELD_COLUMN = 35
HIGH_FIELD_COLUMN = 39
EMPTY_NUMBER_FIELD = "░░"
NUMBER_FIELD_COLOURS = (BRIGHT_WHITE, RED)
LIST_PROMPT_END = (24, 47)  # the cursor after "* Press Enter to continue *"


def height_window(low: str = "") -> Picture:
    """The height window: the low field accepted as shown (right-aligned over
    three columns) or still empty, and the next field waiting."""
    picture = search_window_screen(4)
    if low:
        picture.put(NUMBER_FIELD_ROW, LOW_FIELD_COLUMN, low.rjust(3), *NUMBER_FIELD_COLOURS)
        picture.put(NUMBER_FIELD_ROW, HIGH_FIELD_COLUMN, EMPTY_NUMBER_FIELD, *NUMBER_FIELD_COLOURS)
    else:
        picture.put(NUMBER_FIELD_ROW, LOW_FIELD_COLUMN, EMPTY_NUMBER_FIELD, *NUMBER_FIELD_COLOURS)
    return picture


class SearchTest(VerdantTestCase):
    def setUp(self) -> None:
        super().setUp()
        (self.folder / "bulbs2.dat").write_bytes(b"".join(record_line(*r) for r in SORT_RECORDS))

    def assertCursorAt(self, session, place, visible=True) -> None:
        cursor = session.cursor()
        self.assertEqual((cursor.row, cursor.col, cursor.visible), (*place, visible))

    def test_name_search_lists_the_plants_whose_names_hold_the_text(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 1"):
            session.press("1")
            session.wait_for_screen(search_window_screen(1).differences)
            self.assertCursorAt(session, (24, 40))
        with self.step("the answer typed in the shadow row"):
            session.type("tulip")
            session.wait_for_screen(search_window_screen(1, "tulip").differences)
        with self.step("the list of the two tulips"):
            session.press("Enter")
            tulips = [r for r in SORT_RECORDS if "TULIP" in r[2].upper()]
            session.wait_for_screen(selection_list("Searching for TULIP", tulips).differences)
            self.assertCursorAt(session, LIST_PROMPT_END)
        with self.step("back at the menu"):
            session.press("Enter")
            self.wait_for_menu(session)

    def test_height_search_lists_the_plants_within_the_range(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 4 with the low field"):
            session.press("4")
            session.wait_for_screen(height_window().differences)
        with self.step("the low end accepted, the high field waiting"):
            session.type("12")
            session.press("Enter")
            session.wait_for_screen(height_window("12").differences)
        with self.step("the plants from 12 to 24, both ends included"):
            session.type("24")
            session.press("Enter")
            in_range = [r for r in SORT_RECORDS if 12 <= r[1] <= 24]
            self.assertEqual(len(in_range), 3)
            title = "Searching for  12 through  24 inches"
            session.wait_for_screen(selection_list(title, in_range).differences)
            self.assertCursorAt(session, LIST_PROMPT_END)
        with self.step("back at the menu"):
            session.press("Enter")
            self.wait_for_menu(session)


if __name__ == "__main__":
    unittest.main()

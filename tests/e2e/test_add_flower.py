"""Adding a plant as the user does it: the cultural form (scrolled up while
the comments are typed), the sort form with the closing question, one line
appended to each file, and the plant found next by a name search and shown
last in the listing."""

import unittest

from tmux_screen import BLUE, BRIGHT_WHITE, LIGHT_GREEN, LIGHT_RED, YELLOW, Picture
from verdant_screens import (
    VerdantTestCase,
    listing_page,
    record_line,
    search_window_screen,
    selection_list,
)

BAR = "▓"
LABEL_COLOURS = (LIGHT_GREEN, BLUE)
ANSWER_COLOURS = (LIGHT_RED, BLUE)
REMINDER_COLOURS = (YELLOW, BLUE)

OLD_CULTURAL = (
    ("TULIP", "", "Tulipa", "BULB", *("",) * 11),
    ("LILY", "", "Lilium", "BULB", *("",) * 11),
)
OLD_SORT = (
    ("Sun, Yes, Spring", 18, "TULIP / Tulipa", "Bedding, Border", "BULB"),
    ("Part Sun, Yes, Summer", 36, "LILY / Lilium", "Background", "BULB"),
)

# A double quote typed in a note is written as an apostrophe.
CULTURAL_ANSWERS = (
    "DWARF TULIP", "TULIP", "Tulipa tarda", "BULB",
    'Plant 4" deep, in fall', "5 inches apart",
    "Shoots in early spring",
    "Rarely needed",
    "Gritty, well-drained",
    "Offsets", "Seed", "",
    "Naturalises in sun", "Hardy to zone 5", "Star-shaped flowers",
)  # fmt: skip
SORT_ANSWERS = ("Sun, Yellow, Spring", "4", "DWARF TULIP / T. tarda", "Rock Garden", "BULB")
NEW_SORT_RECORD = ("Sun, Yellow, Spring", 4, "DWARF TULIP / T. tarda", "Rock Garden", "BULB")
NEW_CULTURAL_RECORD = tuple(answer.replace('"', "'") for answer in CULTURAL_ANSWERS)

# The cultural form: label row, words up to the bar, bar length, read rows.
# The Comments rows are those after the screen has scrolled up by one.
CULTURAL_TOP_LINE = "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS"
CULTURAL_GROUPS = (
    (2, "Common Name of Flower to be Added: ", 25, (2,)),
    (4, "Refer To: ", 25, (4,)),
    (6, "Botanical Name: ", 39, (6,)),
    (8, "Class: ", 10, (8,)),
    (10, "Sowing Guide: ", 65, (10, 11)),
    (13, "Germination:  ", 65, (13,)),
    (15, "Transplant:   ", 65, (15,)),
    (17, "Soil:         ", 65, (17,)),
    (19, "Propagation:  ", 65, (19, 20, 21)),
    (23, "Comments:     ", 65, (22, 23, 24)),
)
COMMENTS_AT = 12  # fields answered when the comments are read

SORT_HEADING = (1, 20, "Please fill in the following Data")
SORT_REMINDERS = (
    (3, " " * 11 + "Enter Light Needs, Color, and Bloom Season for your Addition"),
    (4, " " * 7 + "Remember to use the Specific sorting names listed in the KeyCard List"),
    (7, " " * 22 + "Light Needs = Sun / Part Sun / Shade"),
    (8, " " * 15 + "Color = Yes (for Assorted) or the color of the flower"),
    (9, " " * 23 + "Bloom Seasons = Spring / Summer / Fall"),
    (18, " " * 8 + "(remember again to use the KeyCard List names for sorting):"),
)
USES_HEADING = (17, " " * 24 + "Best Use, and Other Uses")
SORT_BARS = (
    (11, "Light Needs/Color/Bloom Season: ", 45),
    (13, "Height (only put the number 3 (feet) or 18 (inches): ", 2),
    (15, "Common Name / Botanical Name: ", 50),
    (20, " " * 29, 26),
    (22, "Enter the Class of the Flower (Annual, Bulb, Perennial):" + " " * 7, 9),
)
QUESTION = "Do you wish to add another flower to the data?  (Y=YES/N=NO)       "
QUESTION_PLACE = (25, 10)


def put_bar(picture: Picture, row: int, words: str, bar_length: int, answer: str = "") -> None:
    """A label line ending in a bar of ▓, with the answer typed over the bar."""
    picture.put(row, 1, words + BAR * bar_length, *LABEL_COLOURS)
    picture.put(row, len(words) + 1, answer, *ANSWER_COLOURS)


def cultural_form_at_comments(answers) -> Picture:
    """The cultural form scrolled up by one, the first twelve answers on
    their bars and the three comment bars waiting."""
    picture = Picture(fg=YELLOW, bg=BLUE)
    answers = iter(answers)
    for label_row, words, bar_length, read_rows in CULTURAL_GROUPS:
        lines = (words, *(" " * len(words),) * (len(read_rows) - 1))
        for row, line in enumerate(lines, start=label_row - 1):
            put_bar(picture, row, line, bar_length, next(answers, ""))
    return picture


def cultural_form_start() -> Picture:
    picture = Picture(fg=YELLOW, bg=BLUE)
    picture.put(1, 15, CULTURAL_TOP_LINE, BRIGHT_WHITE, BLUE)
    _, words, bar_length, _ = CULTURAL_GROUPS[0]
    put_bar(picture, 2, words, bar_length)
    return picture


def sort_form_with_question(answers) -> Picture:
    picture = Picture(fg=YELLOW, bg=BLUE)
    row, column, heading = SORT_HEADING
    picture.put(row, column, heading, *REMINDER_COLOURS)
    for row, text in SORT_REMINDERS:
        picture.put(row, 1, text, *REMINDER_COLOURS)
    picture.put(USES_HEADING[0], 1, USES_HEADING[1], *LABEL_COLOURS)
    for (row, words, bar_length), answer in zip(SORT_BARS, answers):
        put_bar(picture, row, words, bar_length, answer)
    picture.put(*QUESTION_PLACE, QUESTION, *ANSWER_COLOURS)
    return picture


class AddFlowerTest(VerdantTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.old_cultural = b"".join(record_line(*r) for r in OLD_CULTURAL)
        self.old_sort = b"".join(record_line(*r) for r in OLD_SORT)
        (self.folder / "bulbs.dat").write_bytes(self.old_cultural)
        (self.folder / "bulbs2.dat").write_bytes(self.old_sort)

    def answer(self, session, answers) -> None:
        for text in answers:
            if text:
                session.type(text)
            session.press("Enter")

    def assertCursorAt(self, session, row: int, col: int) -> None:
        cursor = session.cursor()
        self.assertEqual((cursor.row, cursor.col, cursor.visible), (row, col, True))

    def test_an_added_plant_is_found_by_a_name_search_and_listed_last(self):
        session = self.start_at_menu()
        with self.step("the empty cultural form"):
            session.press("7")
            session.wait_for_screen(cultural_form_start().differences)
            self.assertCursorAt(session, 2, 36)
        with self.step("the cultural form scrolled up for the comments"):
            self.answer(session, CULTURAL_ANSWERS[:COMMENTS_AT])
            screen = cultural_form_at_comments(CULTURAL_ANSWERS[:COMMENTS_AT])
            session.wait_for_screen(screen.differences)
            self.assertCursorAt(session, 22, 15)
        with self.step("the filled sort form and the question"):
            self.answer(session, CULTURAL_ANSWERS[COMMENTS_AT:])
            self.answer(session, SORT_ANSWERS)
            session.wait_for_screen(sort_form_with_question(SORT_ANSWERS).differences)
            self.assertCursorAt(session, 25, 77)
        with self.step("one line appended to each file"):
            cultural = (self.folder / "bulbs.dat").read_bytes()
            sort = (self.folder / "bulbs2.dat").read_bytes()
            self.assertEqual(cultural, self.old_cultural + record_line(*NEW_CULTURAL_RECORD))
            self.assertEqual(sort, self.old_sort + record_line(*NEW_SORT_RECORD))
        with self.step("back at the menu on N"):
            self.answer(session, ("N",))
            self.wait_for_menu(session)
        with self.step("a name search lists the new plant after the old one"):
            session.press("1")
            self.answer(session, ("tulip",))
            found = selection_list("Searching for TULIP", [OLD_SORT[0], NEW_SORT_RECORD])
            session.wait_for_screen(found.differences)
            session.press("Enter")
            self.wait_for_menu(session)
        with self.step("the listing shows the new plant last"):
            session.press("6")
            session.wait_for_screen(search_window_screen(6).differences)
            self.answer(session, ("y",))
            rows = [(r[0], r[2], r[1], r[3]) for r in (*OLD_CULTURAL, NEW_CULTURAL_RECORD)]
            session.wait_for_screen(listing_page(rows, last_page=True).differences)
            session.press("Enter")
            self.wait_for_menu(session)


if __name__ == "__main__":
    unittest.main()

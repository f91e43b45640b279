"""A cultural search and the flower listing as the user sees them: the
prompt window, one page of growing notes per plant found, the listing's full
first page with its pause, and the menu again at the end."""

import unittest

from tmux_screen import BLUE, BRIGHT_WHITE, LIGHT_GREEN, YELLOW, Picture
from verdant_screens import (
    HEADING_COLOURS,
    PAUSE_ROW,
    VerdantTestCase,
    list_heading,
    listing_page,
    record_line,
    search_window_screen,
)

NO_NOTES = ("",) * 11

# (CommonName, ReferTo, BotanicalName, Class) and the eleven notes, in file order.
PLANTS = (
    (("ALLIUM", "", "Allium giganteum", "BULB"), NO_NOTES),
    (("ANEMONE", "WINDFLOWER", "Anemone blanda", "BULB"), NO_NOTES),
    (("CANNA", "", "Canna indica", "BULB"), NO_NOTES),
    (("COSMOS", "", "Cosmos bipinnatus", "ANNUAL"), NO_NOTES),
    (("CROCOSMIA", "MONTBRETIA", "Crocosmia", "BULB"), NO_NOTES),
    (("CROCUS", "", "Crocus vernus", "BULB"), NO_NOTES),
    (("DAFFODIL", "NARCISSUS", "Narcissus", "BULB"), NO_NOTES),
    (("DAHLIA", "", "Dahlia pinnata", "BULB"), NO_NOTES),
    (("FREESIA", "", "Freesia refracta", "BULB"), NO_NOTES),
    (("GLADIOLUS", "SWORD LILY", "Gladiolus", "BULB"), NO_NOTES),
    (("GRAPE HYACINTH", "", "Muscari", "BULB"), NO_NOTES),
    (("HOSTA", "PLANTAIN LILY", "Hosta", "PERENNIAL"), NO_NOTES),
    (("HYACINTH", "", "Hyacinthus", "BULB"), NO_NOTES),
    (("IRIS", "", "Iris reticulata", "BULB"), NO_NOTES),
    (
        ("LILY", "", "Lilium", "BULB"),
        (
            "Plant bulbs 6 to 8 inches deep in fall or early spring",
            "Space them 8 to 12 inches apart",
            "Shoots appear in 2 to 4 weeks",
            "Move in fall after the foliage dies back",
            "Rich, well-drained soil; roots shaded, tops in sun",
            "Offsets and bulblets",
            "Scales pulled from the bulb",
            "Seed, slow to bloom",
            "Hardy to zone 4",
            "Toxic to cats",
            "Stake tall kinds",
        ),
    ),
    (
        ("LILY OF THE VALLEY", "", "Convallaria", "PERENNIAL"),
        (
            "Plant pips 1 inch deep in fall",
            "",
            "Pips sprout in spring",
            "Divide after flowering",
            "Moist, humus-rich soil",
            "Division of the rhizomes",
            "",
            "",
            "Spreads freely in shade",
            "All parts are poisonous",
            "Fragrant",
        ),
    ),
    (("MARIGOLD", "", "Tagetes erecta", "ANNUAL"), NO_NOTES),
    (("PEONY", "", "Paeonia", "PERENNIAL"), NO_NOTES),
    (("RANUNCULUS", "", "Ranunculus", "BULB"), NO_NOTES),
    (("SNOWDROP", "", "Galanthus nivalis", "BULB"), NO_NOTES),
    (("TULIP", "", "Tulipa", "BULB"), NO_NOTES),
)

LISTING_PAGE_LENGTH = 20

PAGE_TEXT_COLOURS = (LIGHT_GREEN, BLUE)
PAGE_PAUSE = (25, " * Press Enter to Continue * ")
END_PAUSE = (40, "*Press Enter to Continue*")

# Where the notes go on a page: (row, column, heading above it or None),
# in the order of the eleven notes.
NOTE_ROWS = (9, 10, 12, 14, 16, 18, 19, 20, 21, 22, 23)
NOTE_COLUMN = 8
PAGE_HEADINGS = (
    (6, 33, "Class"),
    (8, 28, "Sowing Guide"),
    (11, 29, "Germination"),
    (13, 28, "Transplanting"),
    (15, 33, "Soil"),
    (17, 15, "Propagation Techniques and General Comments"),
)


def listing_row(plant) -> tuple:
    """The listing's order on screen: common name, botanical name, refer to, class."""
    (common, refer, botanical, kind), _ = plant
    return common, botanical, refer, kind


def cultural_screen(key: str) -> Picture:
    """The three heading rows of the cultural view, over an empty window."""
    picture = list_heading(f"Searching for {key}", "")
    picture.put(2, 25, "Cultural Information", *HEADING_COLOURS)
    for column, caption in ((15, "Common Name"), (31, "Refer To:"), (45, "Botanical Name")):
        picture.put(3, column, caption, *HEADING_COLOURS)
    return picture


def cultural_page(key: str, plant) -> Picture:
    (common, refer, botanical, kind), notes = plant
    picture = cultural_screen(key)
    picture.put(4, 15, common, *PAGE_TEXT_COLOURS)
    picture.put(4, 45, botanical, *PAGE_TEXT_COLOURS)
    picture.put(5, 30, refer, *PAGE_TEXT_COLOURS)
    picture.put(7, 33, kind, *PAGE_TEXT_COLOURS)
    for row, column, heading in PAGE_HEADINGS:
        picture.put(row, column, heading, YELLOW, BLUE)
    for row, note in zip(NOTE_ROWS, notes):
        picture.put(row, NOTE_COLUMN, note, *PAGE_TEXT_COLOURS)
    picture.put(PAUSE_ROW, PAGE_PAUSE[0], PAGE_PAUSE[1], BRIGHT_WHITE, BLUE)
    return picture


def cultural_end(key: str) -> Picture:
    picture = cultural_screen(key)
    picture.put(PAUSE_ROW, END_PAUSE[0], END_PAUSE[1], *HEADING_COLOURS)
    return picture


class CulturalTest(VerdantTestCase):
    def setUp(self) -> None:
        super().setUp()
        lines = (record_line(*names, *notes) for names, notes in PLANTS)
        (self.folder / "bulbs.dat").write_bytes(b"".join(lines))

    def test_cultural_search_shows_a_page_for_each_common_name_holding_the_text(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 5 with the answer"):
            session.press("5")
            session.type("lily")
            session.wait_for_screen(search_window_screen(5, "lily").differences)
        # Only the common name counts: the plants referred to as a lily are not shown.
        found = [p for p in PLANTS if "LILY" in p[0][0]]
        self.assertEqual(len(found), 2)
        session.press("Enter")
        for number, plant in enumerate(found, start=1):
            with self.step(f"page {number}, {plant[0][0]}"):
                session.wait_for_screen(cultural_page("LILY", plant).differences)
                session.press("Enter")
        with self.step("the closing pause on an empty window"):
            session.wait_for_screen(cultural_end("LILY").differences)
            session.press("Enter")
        with self.step("back at the menu"):
            self.wait_for_menu(session)

    def test_listing_pauses_after_a_full_page_of_twenty_plants(self):
        session = self.start_at_menu()
        with self.step("the prompt window of choice 6 with the answer"):
            session.press("6")
            session.type("y")
            session.wait_for_screen(search_window_screen(6, "y").differences)
        rows = [listing_row(plant) for plant in PLANTS]
        with self.step("the first page"):
            session.press("Enter")
            first_page = listing_page(rows[:LISTING_PAGE_LENGTH], last_page=False)
            session.wait_for_screen(first_page.differences)
        with self.step("the last plant on a page of its own, and the closing pause"):
            session.press("Enter")
            session.wait_for_screen(listing_page(rows[LISTING_PAGE_LENGTH:], last_page=True).differences)
            session.press("Enter")
        with self.step("back at the menu"):
            self.wait_for_menu(session)


if __name__ == "__main__":
    unittest.main()

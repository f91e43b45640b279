"""Moving the menu bar: Up and Down, wrapping at both ends, and keys that
must not move it."""

import unittest

from verdant_screens import VerdantTestCase

ITEM_COUNT = 8  # pictured as main_menu_1.screen to main_menu_8.screen

# (keys pressed, item highlighted afterwards), one after the other in one run.
BAR_MOVES = (
    (("Down",), 2),
    (("Up",), 1),
    (("Up",), 8),  # from the first item to the last
    (("Down",), 1),  # and from the last to the first
    (("Down",) * 7, 8),
    (("Down", "Down"), 2),
)

# Keys that only redraw. Each is followed by Down: had it moved the bar, the
# bar would not land one below where it was. "H" and "P" carry the scan codes
# of Up and Down but are plain letters.
NON_MOVING_KEYS = (
    ("H",),
    ("P",),
    ("0",),
    ("9",),
    ("a",),
    ("Left",),
    ("Right",),
    ("Left", "H"),
    ("Right", "P"),
    ("F1", "H"),
    ("Tab",),
    ("BSpace",),
)


def below(item: int) -> int:
    return item % ITEM_COUNT + 1


class MenuBarTest(VerdantTestCase):
    def test_up_and_down_move_the_bar_and_wrap(self):
        session = self.start_at_menu()
        for keys, highlighted in BAR_MOVES:
            with self.step(f"after {' '.join(keys)}"):
                session.press(*keys)
                self.wait_for_menu(session, highlighted)

    def test_other_keys_leave_the_bar(self):
        session = self.start_at_menu()
        highlighted = 1
        for keys in NON_MOVING_KEYS:
            with self.step(f"after {' '.join(keys)} and Down"):
                session.press(*keys, "Down")
                highlighted = below(highlighted)
                self.wait_for_menu(session, highlighted)


if __name__ == "__main__":
    unittest.main()

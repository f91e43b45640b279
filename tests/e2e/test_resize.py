"""A terminal made too small shows a notice; made large enough again, the
menu is back exactly as it was."""

import unittest

from tmux_screen import HEIGHT, WIDTH
from verdant_screens import VerdantTestCase

SMALL = (40, 10)


def notice_problems(screen, menu_crop):
    if (screen.cols, screen.rows) != SMALL:
        return [f"pane is {screen.cols} x {screen.rows}"]
    texts = [screen.text(row) for row in range(1, screen.rows + 1)]
    if texts == menu_crop:
        return ["the small terminal shows the top left of the menu, not a notice"]
    if not any(ch.isalpha() for text in texts for ch in text):
        return ["the small terminal shows no text"]
    return []


class ResizeTest(VerdantTestCase):
    def test_too_small_then_full_size_again(self):
        session = self.start_at_menu()
        session.press("Down", "Down")
        menu = self.wait_for_menu(session, highlighted=3)
        menu_crop = [menu.text(row)[: SMALL[0]] for row in range(1, SMALL[1] + 1)]

        session.resize(*SMALL)
        session.wait_for_screen(lambda s: notice_problems(s, menu_crop), capture=session.pane_screen)

        session.resize(WIDTH, HEIGHT)
        self.wait_for_menu(session, highlighted=3)
        session.press("Down")
        self.wait_for_menu(session, highlighted=4)


if __name__ == "__main__":
    unittest.main()

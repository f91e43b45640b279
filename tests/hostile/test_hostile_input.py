"""A hostile terminal in front of the real program (tmux): a paste of 10,000
characters into a search prompt, unknown and truncated escape sequences,
invalid UTF-8, and floods of keys while a list pauses.

Nothing hangs, nothing typed is lost or doubled, nothing but the keys meant
reaches a line, and what cannot be taken rings the bell.
"""

from __future__ import annotations

import time
import unittest

from hostile_support import CULTURAL_FILE, SORT_FILE, HostileTestCase, cultural_line
from tmux_screen import SESSION
from verdant_screens import EXIT_QUIT, shows_search_window

LONGEST_LINE = 255
PROMPT_ROW, PROMPT_COLUMN = 24, 40
SHADOW = "▓"
SHADOW_LAST_COLUMN = 64
# Longer than the program waits for the rest of a sequence.
PAUSE_AFTER_A_CUT = 0.15


def search_key(text: str) -> str:
    """The text upper-cased as the program does it: a to z only."""
    return "".join(c.upper() if "a" <= c <= "z" else c for c in text)


def paste_text(length: int) -> str:
    """Letters and digits in an order that shows any loss: "k0000k0001..."."""
    return "".join(f"k{number:04d}" for number in range(length // 5 + 1))[:length]


# Escape sequences no key sends, and sequences cut short: none may type a
# character. Each is followed by one letter that must arrive.
UNKNOWN_SEQUENCES = (
    b"\x1b[99~",  # a numbered key no keyboard has
    b"\x1b[1;2;3;4;5;6;7z",  # too many parameters
    b"\x1b[12;40R",  # a cursor position report
    b"\x1b[?1;2c",  # a device attributes answer
    b"\x1b[200~",  # the start of a bracketed paste
    b"\x1b[I",  # focus in
    b"\x1b[<0;10;10M",  # an SGR mouse report
    b"\x1b[M !!",  # an X10 mouse report
    b"\x1b]11;rgb:0000/0000/0000\x1b\\",  # a colour report
    b"\x1bP1$r0m\x1b\\",  # a DCS answer
)
CUT_SEQUENCES = (b"\x1b[", b"\x1b[1;", b"\x1b]0;never ended", b"\x1bO", b"\x1bP", b"\x1b[[")

# Broken UTF-8, and characters with a code page 437 glyph.
BROKEN_UTF8 = (
    b"\xff",
    b"\xc3(",  # a lead byte without its continuation: the "(" stands
    b"\xed\xa0\x80",  # a surrogate
    b"\xc0\xaf",  # an overlong slash
    b"\xf8\x88\x80\x80\x80",  # five bytes
    b"\xf4\x90\x80\x80",  # above U+10FFFF
    b"\x80\xbf",  # continuation bytes alone
)
CUT_UTF8 = b"\xe2\x96"
GLYPHS = "é½█"


class HostileInputTest(HostileTestCase):
    data_files = ()

    def setUp(self) -> None:
        super().setUp()
        self.write_data(SORT_FILE, b"")

    def open_search_prompt(self, session) -> None:
        session.press("1")
        session.wait_for_screen(lambda s: [] if shows_search_window(s) else ["no search window"])

    def assertPromptShows(self, session, typed: str) -> None:
        """Row 24 from column 40 shows the typed text over the window's shadow."""
        expected = typed + SHADOW * (SHADOW_LAST_COLUMN - PROMPT_COLUMN + 1 - len(typed))
        session.wait_for_screen(
            lambda s: []
            if s.text_at(PROMPT_ROW, PROMPT_COLUMN, len(expected)) == expected
            else [f"row 24 shows {s.text_at(PROMPT_ROW, PROMPT_COLUMN, len(expected))!r}, not {expected!r}"]
        )

    def search_and_return(self, session, title: str) -> None:
        session.press("Enter")
        session.wait_for_screen(lambda s: [] if s.text(1).startswith(title) else [f"no title {title!r}"])
        session.press("Enter")
        self.wait_for_menu(session)

    def test_a_paste_of_ten_thousand_characters_keeps_255(self):
        session = self.start_at_menu()
        self.open_search_prompt(session)
        pasted = paste_text(10_000)
        session.tmux("set-buffer", "-b", "flood", pasted)
        session.tmux("paste-buffer", "-d", "-b", "flood", "-t", SESSION)
        kept = pasted[:LONGEST_LINE]
        # The line wraps and scrolls the screen up three rows: it stands on
        # rows 22 to 25, from column 40 of row 22.
        session.wait_for_screen(
            lambda s: []
            if s.text(22)[39:] + s.text(23) + s.text(24) + s.text(25)[:54] == kept
            else ["the line on rows 22-25 is not the first 255 characters pasted"],
            timeout=30,
        )
        self.assertTrue(session.wait_until(lambda: session.bells() > 0), "no bell for the refused characters")
        # The list's title holds the whole search text and nothing more: its
        # last 29 characters end row 4.
        session.press("Enter")
        session.wait_for_screen(
            lambda s: []
            if s.text(4) == search_key(kept)[-29:] + " " * 51
            else [f"row 4 is {s.text(4)!r}"]
        )
        session.press("Enter")
        self.wait_for_menu(session)

    def test_unknown_and_cut_escape_sequences_type_nothing(self):
        session = self.start_at_menu()
        self.open_search_prompt(session)
        typed = ""
        for number, sequence in enumerate(UNKNOWN_SEQUENCES):
            letter = chr(ord("a") + number)
            session.send_bytes(sequence + letter.encode())
            typed += letter
        for number, sequence in enumerate(CUT_SEQUENCES):
            letter = chr(ord("A") + number)
            session.send_bytes(sequence)
            time.sleep(PAUSE_AFTER_A_CUT)
            session.send_bytes(letter.encode())
            typed += letter
        self.assertPromptShows(session, typed)
        self.search_and_return(session, "Searching for " + search_key(typed))

    def test_invalid_utf8_is_refused_with_the_bell(self):
        session = self.start_at_menu()
        self.open_search_prompt(session)
        for sequence in BROKEN_UTF8:
            session.send_bytes(b"x" + sequence)
        session.send_bytes(CUT_UTF8)
        time.sleep(PAUSE_AFTER_A_CUT)
        session.send_bytes(b"y" + GLYPHS.encode())
        typed = "x" * len(BROKEN_UTF8) + "y" + GLYPHS
        typed = typed[:2] + "(" + typed[2:]  # the byte after a cut lead byte stands
        self.assertPromptShows(session, typed)
        self.assertTrue(session.wait_until(lambda: session.bells() > 0), "no bell for broken UTF-8")
        self.search_and_return(session, "Searching for " + search_key(typed))


class KeyFloodTest(HostileTestCase):
    PLANTS = 45  # pages of 20, 20 and 5

    def setUp(self) -> None:
        super().setUp()
        lines = b"".join(cultural_line([f"flood plant {n:02d}".encode()]) for n in range(self.PLANTS))
        self.write_data(CULTURAL_FILE, lines)

    def wait_for_page(self, session, first: int, last: int) -> None:
        wanted = {3 + n - first: f"flood plant {n:02d}" for n in range(first, last + 1)}
        session.wait_for_screen(
            lambda s: [f"row {row} is not {name!r}" for row, name in wanted.items() if not s.text(row).startswith(name)],
            timeout=30,
        )

    def test_keys_flooded_at_a_pause_are_taken_in_order_without_a_hang(self):
        session = self.start_at_menu()
        session.type("6y")
        session.press("Enter")
        self.wait_for_page(session, 0, 19)

        # Far more letters than a line holds: the rest ring the bell.
        for _ in range(6):
            session.type("z" * 500)
        session.press("Enter")
        self.wait_for_page(session, 20, 39)
        self.assertTrue(session.wait_until(lambda: session.bells() > 0), "no bell for the flood")

        # Cursor keys by the hundred: the line editor refuses them.
        session.send_bytes(b"\x1b[B" * 500 + b"\r")
        self.wait_for_page(session, 40, 44)

        # 202 Enters: the closing pause takes one; each of the other 201 is,
        # in turn, the menu's choice 1 and the search's empty answer, so the
        # last leaves the search window open. A key lost or doubled ends at
        # the menu instead.
        session.tmux("set-buffer", "-b", "enters", "\r" * 202)
        session.tmux("paste-buffer", "-d", "-b", "enters", "-t", SESSION)
        screen, _ = session.settled_screen()
        self.assertTrue(shows_search_window(screen), "the Enters did not end in the search window")
        session.press("Enter")
        self.wait_for_menu(session)
        session.press("8")
        self.assertEqual(session.wait_for_exit(), EXIT_QUIT)


if __name__ == "__main__":
    unittest.main()

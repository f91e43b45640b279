"""Data fields that would act on a terminal, shown by the real program in a
real terminal (tmux): sequences that set the window title or the clipboard,
switch modes, clear the screen, move the cursor or ask the terminal to
answer, in their 7-bit and 8-bit forms, and the C1 bytes.

Every screen that shows fields shows them as glyphs, and the terminal's own
state stays as the program set it: the pane title, its modes, the paste
buffers a clipboard sequence would fill, and no bell. A control run prints
the same bytes raw, so the checks are seen to notice a terminal acted on.
"""

from __future__ import annotations

import unittest

from hostile_support import (
    CULTURAL_FILE,
    SORT_FILE,
    HostileTestCase,
    WatchedSession,
    cultural_line,
    sort_line,
)
from verdant_screens import EXIT_QUIT

OWNED = "owned"

TITLE = b"\x1b]2;" + OWNED.encode() + b"\x1b\\"
CLIPBOARD = b"\x1b]52;c;b3duZWQ=\x1b\\"
MODES = b"\x1b[?1049h\x1b[?1000h\x1b[?1006h\x1b[4h\x1b=\x1b[?1h\x1b[?6h"
CLEARS_AND_MOVES = b"\x1b[2J\x1b[H\x1b[10;10H\x1b[3A\x1bc"
C1_BYTES = bytes(range(0x80, 0xA0))
EIGHT_BIT_FORMS = b"\x9b?1049h\x9d2;" + OWNED.encode() + b"\x9c"
STRINGS = b"\x1bP+q544e\x1b\\\x1b_apc\x1b\\\x1b^pm\x1b\\"
QUERIES = b"\x1b[6n\x1b[c\x1b[>c\x1b[5n"
HYPERLINK = b"\x1b]8;;http://x/\x1b\\link\x1b]8;;\x1b\\"

CULTURAL_FIELDS = [
    b"hostile title",
    b"\x1b[?1049h",  # ReferTo
    TITLE,  # BotanicalName
    b"BULB",
    TITLE,
    CLIPBOARD,
    MODES,
    CLEARS_AND_MOVES,
    C1_BYTES,
    EIGHT_BIT_FORMS,
    STRINGS,
    QUERIES,
    HYPERLINK,
    b"\x1b[?25l\x1b[?7h",
    b"\x1b]0;" + OWNED.encode() + b"\x1b\\",
]
SORT_FIELDS = (CLIPBOARD, 18, b"hostile " + TITLE, b"\x1b[2J\x1b[?25l", b"BULB")


def glyphs(data: bytes) -> str:
    """The text a terminal shows for code page 437 bytes written as glyphs."""
    return "".join("←" if byte == 0x1B else bytes([byte]).decode("cp437") for byte in data)


# Each screen that shows fields: its keys from the menu, the fields it shows
# whole on one row, and the keys back to the menu.
SCREENS = (
    ("cultural page", b"5hostile\r", CULTURAL_FIELDS[2:3] + CULTURAL_FIELDS[4:], b"\r\r"),
    ("flower listing", b"6y\r", CULTURAL_FIELDS[1:3], b"\r"),
    ("selection list", b"1hostile\r", [SORT_FIELDS[0], SORT_FIELDS[2], SORT_FIELDS[3]], b"\r"),
)


class HostileDataTest(HostileTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.write_data(CULTURAL_FILE, cultural_line(CULTURAL_FIELDS))
        self.write_data(SORT_FILE, sort_line(*SORT_FIELDS))

    def test_fields_show_as_glyphs_and_the_terminal_state_never_changes(self):
        session = self.start_at_menu()
        title, modes = session.pane_title(), session.modes()
        for name, keys, fields, keys_back in SCREENS:
            with self.step(name):
                session.send_bytes(keys)
                wanted = [glyphs(field) for field in fields]
                session.wait_for_screen(lambda screen: [f"no row shows {w!r}" for w in wanted if not screen.find(w)])
                self.assertEqual(session.pane_title(), title, "the pane title changed")
                self.assertEqual(session.modes(), modes, "a terminal mode changed")
                self.assertEqual(session.buffers(), "", "a clipboard sequence reached tmux")
                self.assertEqual(session.bells(), 0, "the terminal rang")
                session.send_bytes(keys_back)
                self.wait_for_menu(session)
        session.press("8")
        self.assertEqual(session.wait_for_exit(), EXIT_QUIT)
        self.assertTerminalRestored(session)

    def test_the_same_bytes_printed_raw_do_act_on_the_terminal(self):
        """The control run: without the program in between, the checks above fail."""
        script = "while [ ! -e go ]; do sleep 0.05; done; cat bulbs.dat; exec sleep 60"
        session = WatchedSession(["sh", "-c", script], str(self.folder))
        self.addCleanup(session.close)
        session.start()
        title, modes = session.pane_title(), session.modes()
        (self.folder / "go").touch()
        self.assertTrue(session.wait_until(lambda: session.pane_title() != title), "the title never changed")
        self.assertNotEqual(session.modes(), modes)
        self.assertTrue(session.wait_until(session.buffers), "no paste buffer was made")


if __name__ == "__main__":
    unittest.main()

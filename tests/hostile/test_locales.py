"""The real program in locales that are not UTF-8, on terminals it cannot
drive, and ended by a stop signal.

In the C locale it sends ASCII alone: the boxes in reverse video, their
shadows from the VT100 line-drawing set, é as e; a typed byte above 127 is
refused with the bell. In a Latin-1 locale it sends Latin-1's own letters as
well (é as 0xE9) and takes them typed, never a byte of the C1 range. In both
the menu reads as in UTF-8 and a search finds what is typed. With TERM=dumb
or no TERM it writes one line on standard error, draws nothing and exits 2.
After SIGTERM or SIGHUP the shell's prompt starts on a fresh line.
"""

from __future__ import annotations

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest
from pathlib import Path
from typing import Callable, Optional

from hostile_support import CULTURAL_FILE, SORT_FILE, cultural_line, sort_line
from pty_program import COLUMNS, ROWS, PtyProgram
from verdant_screens import verdant_binary

SIGNAL_STATUS_BASE = 128
EXIT_NOT_A_TERMINAL = 2
PATIENCE = 10.0
PLANT = b"P\x82tunia"
MENU_TEXTS = ("VERDANT", "by HORTIVEX", "Menu", "1  Search by Name", "8  Quit to DOS")
ASCII_LOCALE = {"LANG": "C", "LC_ALL": "C"}
LATIN1_LOCALE_NAME = "en_US.ISO-8859-1"
HAND_BACK_AFTER_A_SIGNAL = re.compile(rb"\x1b\[25;1H(\x1b\(B)?\x1b\[0m\r\n\x1b\[0 q\x1b\[\?25h\x1b\[\?7h\Z")

# What the characters from '_' to '~' show while the line-drawing set is selected.
LINE_DRAWING = dict(zip(range(0x5F, 0x7F), "\u00a0◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·"))
# The renderer's sequences, its bells, the line end of a hand-back, else one
# byte a character.
_TOKEN = re.compile(
    rb"\x1b\[(?P<params>[0-9;? ]*)(?P<final>[@-~])|\x1b\((?P<set>[0B])|(?P<bell>\x07)|\r\n|(?P<byte>.)",
    re.DOTALL,
)


class EightBitScreen:
    """A terminal of one byte a character, enough for the renderer's own
    sequences: the cells' glyphs and reverse video, and every byte that the
    set cannot show or that would act as a control."""

    def __init__(self, output: bytes, latin1: bool):
        self.glyphs = [[" "] * COLUMNS for _ in range(ROWS)]
        self.reversed = [[False] * COLUMNS for _ in range(ROWS)]
        self.problems: list[str] = []
        self.bells = 0
        row = column = 0
        reverse = line_drawing = False
        for token in _TOKEN.finditer(output):
            final = token.group("final")
            if final is not None:
                numbers = [int(n) for n in token.group("params").split(b";") if n.isdigit()]
                if final == b"H":
                    place = numbers + [1, 1]
                    row, column = place[0] - 1, place[1] - 1
                elif final == b"J":
                    self.glyphs = [[" "] * COLUMNS for _ in range(ROWS)]
                    self.reversed = [[False] * COLUMNS for _ in range(ROWS)]
                elif final == b"m":
                    for code in numbers or [0]:
                        reverse = code == 7 or (reverse and code not in (0, 27))
            elif token.group("set") is not None:
                line_drawing = token.group("set") == b"0"
            elif token.group("bell") is not None:
                self.bells += 1
            elif token.group("byte") is not None:
                byte = token.group("byte")[0]
                if byte < 0x20 or byte == 0x7F or (0x80 <= byte < 0xA0) or (byte >= 0x80 and not latin1):
                    self.problems.append(f"byte {byte:#04x} at {token.start()}")
                glyph = LINE_DRAWING.get(byte, chr(byte)) if line_drawing else chr(byte)
                if 0 <= row < ROWS and 0 <= column < COLUMNS:
                    self.glyphs[row][column] = glyph
                    self.reversed[row][column] = reverse
                column += 1

    def text(self) -> str:
        return "\n".join("".join(row) for row in self.glyphs)


def latin1_locale(folder: Path) -> Optional[dict[str, str]]:
    """A Latin-1 locale: one the system has, else one compiled into the
    folder and found through LOCPATH; None when neither can be had."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    for name in listed:
        if re.search(r"\.(iso88591|ISO-8859-1)$", name):
            return {"LANG": name, "LC_ALL": name}
    try:
        subprocess.run(
            ["localedef", "-i", "en_US", "-f", "ISO-8859-1", str(folder / LATIN1_LOCALE_NAME)],
            capture_output=True,
        )
    except FileNotFoundError:
        return None
    env = {"LANG": LATIN1_LOCALE_NAME, "LC_ALL": LATIN1_LOCALE_NAME, "LOCPATH": str(folder)}
    charmap = subprocess.run(["locale", "charmap"], capture_output=True, text=True, env=dict(os.environ, **env))
    return env if charmap.stdout.strip() == "ISO-8859-1" else None


class LocaleTestCase(unittest.TestCase):
    def setUp(self) -> None:
        self.binary = str(verdant_binary())
        folder = tempfile.TemporaryDirectory(prefix="verdant-locale-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        (self.folder / SORT_FILE).write_bytes(sort_line(b"Sun, Yes, Summer", 12, PLANT, b"Border", b"ANNUAL"))
        (self.folder / CULTURAL_FILE).write_bytes(cultural_line([PLANT, b"", b"Petunia", b"ANNUAL"]))

    def program(self, env: dict[str, str]) -> PtyProgram:
        program = PtyProgram([self.binary], str(self.folder), extra_env=env)
        self.addCleanup(program.close)
        return program

    def wait_for(self, program: PtyProgram, latin1: bool, reached: Callable[[EightBitScreen], bool]) -> EightBitScreen:
        deadline = time.monotonic() + PATIENCE
        while True:
            screen = EightBitScreen(program.shown(), latin1)
            if reached(screen) or time.monotonic() > deadline or program.poll() is not None:
                return screen
            time.sleep(0.02)


class EightBitLocaleTest(LocaleTestCase):
    def run_in(self, env: dict[str, str], latin1: bool) -> None:
        program = self.program(env)
        menu = self.wait_for(program, latin1, lambda s: "8  Quit to DOS" in s.text())
        for text in MENU_TEXTS:
            self.assertIn(text, menu.text())
        self.assertIn(b"\x1b(0", program.shown(), "the shadows come from the line-drawing set")
        self.assertEqual(menu.glyphs[6][17:64], ["▒"] * 47, "the title box's shadow")
        self.assertTrue(menu.reversed[2][15] and menu.glyphs[2][15] == " ", "the title box's side, █")
        self.assertTrue(menu.reversed[1][16], "the title box's top edge, ▀")

        # é typed: Latin-1 takes it as the code page's é; ASCII refuses it.
        program.type(b"1")
        self.wait_for(program, latin1, lambda s: "Enter a string for" in s.text())
        program.type(b"p\xe9tun\r" if latin1 else b"\xe9tun\r")
        shown_name = "Pétunia" if latin1 else "Petunia"
        found = self.wait_for(program, latin1, lambda s: shown_name in s.text())
        self.assertIn("Searching for PéTUN" if latin1 else "Searching for TUN", found.text())
        self.assertIn(shown_name, found.text())
        self.assertEqual(found.bells, 0 if latin1 else 1)

        program.type(b"\r")
        self.wait_for(program, latin1, lambda s: "8  Quit to DOS" in s.text())
        program.type(b"8")
        self.assertEqual(program.wait(PATIENCE), 0)
        output = program.everything_shown()
        self.assertEqual(EightBitScreen(output, latin1).problems, [])
        self.assertFalse(output.endswith(b"\r\n"), "Quit hands back where the closing screen ends")
        self.assertTrue(output.endswith(b"\x1b(B\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h"), "ASCII and the settings back")
        if latin1:
            self.assertIn(bytes([0xE9]), output, "é sent as Latin-1's own byte")
        else:
            self.assertLess(max(output), 0x80, "only ASCII sent")

    def test_the_c_locale_gets_ascii_and_line_drawing(self):
        self.run_in(ASCII_LOCALE, latin1=False)

    def test_a_latin1_locale_gets_latin1_and_line_drawing(self):
        env = latin1_locale(self.folder)
        if env is None:
            self.skipTest("no Latin-1 locale installed, and localedef cannot compile one")
        self.run_in(env, latin1=True)


class UndrivableTerminalTest(LocaleTestCase):
    def run_on_a_pty(self, env: dict[str, str]) -> tuple[int, bytes, bytes]:
        """Runs the program with its standard input and output on a
        pseudo-terminal and its standard error on a pipe."""
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        try:
            child = subprocess.run(
                [self.binary],
                stdin=slave,
                stdout=slave,
                stderr=subprocess.PIPE,
                env=env,
                cwd=self.folder,
                timeout=PATIENCE,
            )
            drawn = b""
            while select.select([master], [], [], 0.2)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                drawn += chunk
        finally:
            os.close(master)
            os.close(slave)
        return child.returncode, child.stderr, drawn

    def test_no_screen_on_a_terminal_without_cursor_addressing(self):
        base = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "PATH": os.environ.get("PATH", "")}
        cases = (
            ("TERM=dumb", dict(base, TERM="dumb"), b"(TERM=dumb)"),
            ("TERM unset", base, b"(TERM not set)"),
            ("TERM empty", dict(base, TERM=""), b"(TERM=)"),
        )
        for name, env, named in cases:
            with self.subTest(name):
                status, errors, drawn = self.run_on_a_pty(env)
                self.assertEqual(status, EXIT_NOT_A_TERMINAL)
                self.assertEqual(drawn, b"", "nothing drawn")
                self.assertEqual(errors.count(b"\n"), 1, errors)
                self.assertTrue(errors.startswith(b"verdant: this terminal " + named), errors)
                self.assertIn(b"xterm, the Linux console, tmux or screen", errors)


class StopSignalTest(LocaleTestCase):
    def test_the_shells_prompt_starts_on_a_fresh_line_below_the_drawing(self):
        for locale_name, env in (("UTF-8", {}), ("C", ASCII_LOCALE)):
            for signal_number in (signal.SIGTERM, signal.SIGHUP):
                with self.subTest(locale=locale_name, signal=signal.Signals(signal_number).name):
                    program = self.program(env)
                    self.wait_for(program, False, lambda s: "8  Quit to DOS" in s.text())
                    program.kill(signal_number)
                    self.assertEqual(program.wait(PATIENCE), SIGNAL_STATUS_BASE + signal_number)
                    output = program.everything_shown()
                    self.assertRegex(output[-80:], HAND_BACK_AFTER_A_SIGNAL, "row 25, the colours reset, then CR LF")
                    utf8 = not env
                    self.assertEqual("█".encode() in output, utf8, "█ as UTF-8 in a UTF-8 locale only")
                    self.assertEqual(b"\x1b(" in output, not utf8, "a set selected in the C locale only")
                    program.close()


if __name__ == "__main__":
    unittest.main()

"""The real program reading a data file while another program appends a line
to it by the documented protocol: an exclusive flock held while the line is
written. Here the appender writes the line in two parts and waits between
them, so the program's scan always reaches the end of the file in the
middle of the line.

A search, a cultural page and the listing each show the line whole, and end
normally: never "Input past end of file", never half a line.
"""

from __future__ import annotations

import fcntl
import os
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

from hostile_support import CULTURAL_FILE, SORT_FILE, cultural_line, sort_line
from pty_program import PtyProgram
from verdant_screens import verdant_binary

HOLD_SECONDS = 0.6
PAST_END = "Input past end of file"


@dataclass(frozen=True)
class Reading:
    name: str
    keys: bytes
    file: str
    first_line: bytes
    appended_line: bytes
    appended_shows: str  # a text the screen holds once the appended line is shown


READINGS = (
    Reading(
        "a name search",
        b"1tulip\r",
        SORT_FILE,
        sort_line(b"Sun, Yes, Spring", 18, b"TULIP / Tulipa", b"Border", b"BULB"),
        sort_line(b"Sun, Red, Spring", 12, b"TULIP late / Tulipa", b"Rock Garden", b"BULB"),
        "TULIP late / Tulipa",
    ),
    Reading(
        "a cultural page",
        b"5scilla\r",
        CULTURAL_FILE,
        cultural_line([b"Tulip", b"", b"Tulipa", b"BULB"]),
        cultural_line([b"Scilla", b"", b"Scilla siberica", b"BULB", b"Plant in fall"]),
        "Scilla siberica",
    ),
    Reading(
        "the listing",
        b"6y\r",
        CULTURAL_FILE,
        cultural_line([b"Tulip", b"", b"Tulipa", b"BULB"]),
        cultural_line([b"Scilla", b"", b"Scilla siberica", b"BULB"]),
        "Scilla siberica",
    ),
)


class SlowAppender(threading.Thread):
    """Takes the lock, writes the first half of the line, signals, waits,
    writes the rest and lets go."""

    def __init__(self, path: Path, line: bytes):
        super().__init__(daemon=True)
        self.path, self.line = path, line
        self.first_half_written = threading.Event()

    def run(self) -> None:
        fd = os.open(self.path, os.O_WRONLY | os.O_APPEND)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX)
            half = len(self.line) // 2
            os.write(fd, self.line[:half])
            self.first_half_written.set()
            time.sleep(HOLD_SECONDS)
            os.write(fd, self.line[half:])
            fcntl.flock(fd, fcntl.LOCK_UN)
        finally:
            os.close(fd)


class ReadingBesideAnAppenderTest(unittest.TestCase):
    def test_a_line_being_appended_is_shown_whole(self):
        for reading in READINGS:
            with self.subTest(reading.name):
                folder = Path(tempfile.mkdtemp(prefix="verdant-appended-"))
                self.addCleanup(lambda f=folder: [p.unlink() for p in f.iterdir()] and f.rmdir())
                for name in (SORT_FILE, CULTURAL_FILE):
                    (folder / name).write_bytes(reading.first_line if name == reading.file else b"")
                appender = SlowAppender(folder / reading.file, reading.appended_line)
                with PtyProgram([str(verdant_binary())], str(folder)) as program:
                    self.assertTrue(program.wait_for_screen("Search by Name"), "no menu")
                    appender.start()
                    appender.first_half_written.wait()
                    program.type(reading.keys)
                    self.assertTrue(
                        program.wait_for_screen(reading.appended_shows),
                        "the appended line is not shown:\n" + program.screen(),
                    )
                    self.assertNotIn(PAST_END, program.screen())
                    self.assertIsNone(program.poll(), "the program ended")
                appender.join()


if __name__ == "__main__":
    unittest.main()

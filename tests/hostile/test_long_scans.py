"""A search through a slow file: every read of bulbs2.dat takes 40 ms (the
fault-injection library's slow-read, of read() and pread() alike), so a
scan of a few megabytes takes a second or more, as a very large file or a
slow disk would.

While the scan runs, the header shows at once and the rows found show as
they are found, with no more bytes sent than the changes need; SIGTERM and
Ctrl+C end the program at once, as they do at an input line; other keys
typed during the scan reach the inputs that follow it.
"""

from __future__ import annotations

import os
import signal
import tempfile
import time
import unittest
from pathlib import Path

from hostile_support import SORT_FILE, sort_line
from pty_program import PtyProgram
from verdant_screens import verdant_binary

READ_DELAY_MS = 40
# About 6 MB: some 90 reads of 64 KiB, close to four seconds of scanning on
# one thread, and a second or more where chunks are read on several at once.
FILLER_RECORDS = 150_000
MATCHES = 5
FILLER = sort_line(b"Sun, Yes, Summer", 12, b"ZINNIA / Zinnia", b"Cut Flower", b"ANNUAL")
SEARCH_KEYS = b"1tulip\r"
HEADER = "Searching for TULIP"
# Patience for what must happen within a fraction of a second: far below the
# scan's length, far above a busy machine's delays.
PROMPTLY = 2.0
SIGNAL_STATUS_BASE = 128
EXIT_BREAK = 130
TERMINAL_HANDED_BACK = b"\x1b[?25h\x1b[?7h"


def threads_of(pid: int) -> int:
    return len(os.listdir(f"/proc/{pid}/task"))


def matching(number: int) -> bytes:
    return sort_line(b"Sun, Red, Spring", 18, f"TULIP {number} / Tulipa".encode(), b"Border", b"BULB")


def slow_sort_file(matches: int) -> bytes:
    """The filler with the matches spread through it, the first near its start."""
    lines = [FILLER] * FILLER_RECORDS
    for number in range(matches):
        lines[10 + number * (FILLER_RECORDS // matches)] = matching(number + 1)
    return b"".join(lines)


class LongScanTest(unittest.TestCase):
    def setUp(self) -> None:
        folder = tempfile.TemporaryDirectory(prefix="verdant-scan-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        (self.folder / "bulbs.dat").write_bytes(b"")

    def start(self, matches: int = MATCHES) -> PtyProgram:
        (self.folder / SORT_FILE).write_bytes(slow_sort_file(matches))
        slow_reads = {
            "LD_PRELOAD": os.environ["VERDANT_FAULT_LIBRARY"],
            "VERDANT_FAULT_FILE": SORT_FILE,
            "VERDANT_FAULT_CALL": "slow-read",
            "VERDANT_FAULT_DELAY_MS": str(READ_DELAY_MS),
        }
        program = PtyProgram([str(verdant_binary())], str(self.folder), slow_reads)
        self.addCleanup(program.close)
        self.assertTrue(program.wait_for_screen("Search by Name"), "no menu")
        return program

    def start_scan(self, matches: int = MATCHES) -> PtyProgram:
        program = self.start(matches)
        program.type(SEARCH_KEYS)
        self.assertTrue(program.wait_for_screen(HEADER, timeout=PROMPTLY), "no header while the scan runs")
        return program

    def test_rows_show_as_they_are_found(self):
        program = self.start_scan()
        self.assertTrue(program.wait_for_screen("TULIP 1 / Tulipa", timeout=PROMPTLY), "the first row is not shown")
        self.assertNotIn(f"TULIP {MATCHES} / Tulipa", program.screen(), "the scan was over before the test looked")
        self.assertTrue(program.wait_for_screen(f"TULIP {MATCHES} / Tulipa", timeout=30), "the last row never came")

    def test_a_scan_that_finds_nothing_sends_next_to_nothing(self):
        program = self.start_scan(matches=0)
        sent_at_header = len(program.shown())
        self.assertTrue(program.wait_for_screen("* Press Enter to continue *", timeout=30), "the scan never ended")
        # The tallies and the pause are all that change after the header.
        self.assertLess(len(program.shown()) - sent_at_header, 400, "bytes sent during a scan with no rows")

    def test_stop_signals_end_a_scan_at_once(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(signal_number).name):
                program = self.start_scan()
                program.kill(signal_number)
                self.assertEqual(program.wait(timeout=PROMPTLY), SIGNAL_STATUS_BASE + signal_number)
                self.assertTrue(
                    program.everything_shown().endswith(TERMINAL_HANDED_BACK), "the terminal was not handed back"
                )
                program.close()

    def test_ctrl_c_ends_a_scan_as_a_break(self):
        program = self.start_scan()
        program.type(b"\x03")
        self.assertTrue(program.wait_for_screen("*Break*", timeout=PROMPTLY), "no *Break* during the scan")
        self.assertTrue(program.wait_for_screen("Hit any key to return to system"), "no closing prompt")
        deadline = time.monotonic() + 10
        while program.poll() is None and time.monotonic() < deadline:
            program.type(b"\r")
            program.wait(timeout=0.25)
        self.assertEqual(program.poll(), EXIT_BREAK)

    def test_helper_threads_read_during_the_scan_and_end_with_it(self):
        program = self.start_scan(matches=1)
        if len(os.sched_getaffinity(0)) >= 2:
            deadline = time.monotonic() + PROMPTLY
            while threads_of(program.pid) == 1 and time.monotonic() < deadline:
                time.sleep(0.01)
            self.assertGreater(threads_of(program.pid), 1, "the scan was read on one thread")
        self.assertTrue(program.wait_for_screen("* Press Enter to continue *", timeout=30), "the scan never ended")
        self.assertEqual(threads_of(program.pid), 1, "a thread outlived the scan")
        program.type(b"\r")
        deadline = time.monotonic() + PROMPTLY
        while HEADER in program.screen() and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertNotIn(HEADER, program.screen(), "the menu did not come back")
        self.assertEqual(threads_of(program.pid), 1, "a thread is alive at the menu")

    def test_keys_typed_during_a_scan_reach_the_next_inputs(self):
        # Enter for the pause after the list, then 8 at the menu: the program
        # ends without another key only if neither was lost.
        program = self.start_scan(matches=1)
        program.type(b"\r8")
        self.assertEqual(program.wait(timeout=30), 0)
        self.assertIn("TULIP 1 / Tulipa", program.everything_shown().decode("utf-8", "replace"))


if __name__ == "__main__":
    unittest.main()

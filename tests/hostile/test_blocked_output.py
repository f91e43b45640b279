"""A terminal that stops reading, as a frozen ssh session or a paused
terminal does: the program's output fills the terminal's buffer and its
writes block.

SIGTERM, SIGHUP and SIGINT still end the program at once, with their usual
status. While the terminal is merely slow, the program waits without
spinning and, once the terminal reads again, shows everything.
"""

from __future__ import annotations

import os
import signal
import tempfile
import time
import unittest
from pathlib import Path

import hostile_support  # noqa: F401 (it puts the e2e harness on the path)
from pty_program import PtyProgram
from verdant_screens import verdant_binary

SIGNAL_STATUS_BASE = 128
PROMPTLY = 2.0
# Each resize repaints the whole screen, some 2 KB: far more than a
# terminal's buffer holds, before the program can block.
RESIZES = 80
# The write() system call's number, to see from outside that the program
# waits in one.
WRITE_SYSCALL = {"x86_64": 1, "aarch64": 64, "riscv64": 64, "i686": 4, "armv7l": 4}.get(os.uname().machine)


class BlockedOutputTest(unittest.TestCase):
    def setUp(self) -> None:
        folder = tempfile.TemporaryDirectory(prefix="verdant-blocked-")
        self.addCleanup(folder.cleanup)
        self.folder = str(folder.name)

    def blocked_program(self) -> PtyProgram:
        """The program at its menu, on a terminal that has stopped reading,
        blocked in a write of its repaints."""
        program = PtyProgram([str(verdant_binary())], self.folder, drain=False)
        self.addCleanup(program.close)
        for resize in range(RESIZES):
            program.resize(25, 80 + resize % 2)
            time.sleep(0.01)
        if WRITE_SYSCALL is not None:
            self.assertTrue(self.wait_until(lambda: self.in_write(program)), "the program never blocked in a write")
        return program

    @staticmethod
    def in_write(program: PtyProgram) -> bool:
        try:
            return int(Path(f"/proc/{program.pid}/syscall").read_text().split()[0]) == WRITE_SYSCALL
        except (OSError, ValueError):
            return False

    @staticmethod
    def wait_until(condition, timeout: float = 10.0) -> bool:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.02)
        return False

    def test_stop_signals_end_the_program_while_its_output_is_blocked(self):
        for signal_number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal.Signals(signal_number).name):
                program = self.blocked_program()
                program.kill(signal_number)
                self.assertEqual(program.wait(timeout=PROMPTLY), SIGNAL_STATUS_BASE + signal_number)
                program.close()

    def test_a_slow_terminal_gets_everything_and_the_wait_costs_nothing(self):
        program = self.blocked_program()
        cpu_before = program.cpu_seconds()
        time.sleep(1.0)
        self.assertLess(program.cpu_seconds() - cpu_before, 0.05, "CPU used while the output was blocked")
        program.start_draining()
        self.assertTrue(program.wait_for_screen("8  Quit to DOS"), "the menu did not come through whole")
        program.type(b"8")
        self.assertEqual(program.wait(), 0)


if __name__ == "__main__":
    unittest.main()

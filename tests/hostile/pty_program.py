"""Verdant on a pseudo-terminal of its own, without tmux.

For the runs that type far ahead, kill the program at a chosen moment or run
two programs side by side: a reader thread drains everything the program
writes (so it never blocks on a full terminal), and the keys go in as fast as
the program takes them.
"""

from __future__ import annotations

import codecs
import errno
import fcntl
import os
import pty
import resource
import select
import signal
import struct
import sys
import termios
import threading
import time
from pathlib import Path
from typing import Optional, Sequence

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

from ansi_terminal import UNFINISHED_SEQUENCE, Terminal  # noqa: E402

ROWS, COLUMNS = 25, 80
CHILD_ENVIRONMENT = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
POLL_INTERVAL = 0.01


class ScreenText:
    """The glyphs a terminal shows after the program's output, fed as it
    comes: read by the terminal model that reads tmux's captures as well
    (tests/e2e/ansi_terminal.py)."""

    def __init__(self) -> None:
        self._terminal = Terminal(ROWS, COLUMNS)
        self._decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self._pending = ""

    def feed(self, data: bytes) -> None:
        text = self._pending + self._decoder.decode(data)
        # A sequence cut at the end of what came so far waits for the rest.
        cut = text.rfind("\x1b")
        if cut >= 0 and UNFINISHED_SEQUENCE.fullmatch(text, cut):
            text, self._pending = text[:cut], text[cut:]
        else:
            self._pending = ""
        self._terminal.feed(text)

    def text(self) -> str:
        return self._terminal.text()


class PtyProgram:
    """One program on an 80 x 25 pseudo-terminal in the given folder.

    limits: (resource, soft, hard) triples set in the child before the
    program starts, for example a file-size limit.
    drain: False leaves the program's output unread, as a terminal that has
    stopped reading does, until start_draining() is called.
    """

    def __init__(
        self,
        command: Sequence[str],
        cwd: str,
        extra_env: Optional[dict[str, str]] = None,
        limits: Sequence[tuple[int, int, int]] = (),
        drain: bool = True,
    ):
        self.output = bytearray()
        self._screen = ScreenText()
        self._lock = threading.Lock()
        self._status_lock = threading.Lock()
        self._status: Optional[int] = None
        env = dict(CHILD_ENVIRONMENT, **(extra_env or {}))
        self.pid, self._master = pty.fork()
        if self.pid == 0:  # the child: becomes the program
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                for which, soft, hard in limits:
                    resource.setrlimit(which, (soft, hard))
                # Python ignores these two; a shell starts programs with neither ignored.
                for inherited in (signal.SIGPIPE, signal.SIGXFSZ):
                    signal.signal(inherited, signal.SIG_DFL)
                os.chdir(cwd)
                os.execve(command[0], list(command), env)
            finally:
                os._exit(127)
        self._reader = threading.Thread(target=self._drain, daemon=True)
        if drain:
            self._reader.start()

    def start_draining(self) -> None:
        if not self._reader.is_alive():
            self._reader.start()

    def resize(self, rows: int, columns: int) -> None:
        """Gives the terminal a new size; the program is sent SIGWINCH."""
        fcntl.ioctl(self._master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def cpu_seconds(self) -> float:
        """The program's user and system time so far."""
        fields = open(f"/proc/{self.pid}/stat").read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def __enter__(self) -> "PtyProgram":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def _drain(self) -> None:
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError as error:  # EIO: the terminal side is closed
                if error.errno in (errno.EIO, errno.EBADF):
                    return
                raise
            if not chunk:
                return
            with self._lock:
                self.output += chunk
                self._screen.feed(chunk)

    def everything_shown(self, timeout: float = 10.0) -> bytes:
        """Every byte the program wrote, once it has ended: the bytes still
        in the terminal when it exited are read first."""
        self.wait(timeout)
        if self._reader.is_alive():
            self._reader.join(timeout)
        return self.shown()

    def shown(self) -> bytes:
        """Every byte the program has written so far."""
        with self._lock:
            return bytes(self.output)

    def screen(self) -> str:
        """The screen as the terminal shows it now, rows joined by newlines."""
        with self._lock:
            return self._screen.text()

    def wait_for_screen(self, text: str, timeout: float = 10.0) -> bool:
        """Waits until the screen shows the text (on one row)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.screen():
                return True
            if self.poll() is not None:
                return text in self.screen()
            time.sleep(POLL_INTERVAL)
        return False

    def type(self, keys: bytes, timeout: float = 60.0) -> None:
        """Types the keys, waiting while the program's input is full; stops
        early if the program ends."""
        deadline = time.monotonic() + timeout
        while keys:
            if self.poll() is not None:
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"the program took no keys for {timeout:g} s")
            _, ready, _ = select.select([], [self._master], [], POLL_INTERVAL)
            if not ready:
                continue
            try:
                written = os.write(self._master, keys[:1024])
            except OSError as error:
                if error.errno == errno.EIO:
                    return
                raise
            keys = keys[written:]

    def wait_for_output(self, text: bytes, timeout: float = 10.0, start: int = 0) -> bool:
        """Waits until the program has written the bytes (after offset start)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.shown().find(text, start) >= 0:
                return True
            if self.poll() is not None:
                return self.shown().find(text, start) >= 0
            time.sleep(POLL_INTERVAL)
        return False

    def poll(self) -> Optional[int]:
        """The exit status (negative for a signal) once the program has ended.
        Threads that type and the test's own may ask at once: one of them
        reaps the program, and the other must not ask the kernel again."""
        with self._status_lock:
            if self._status is None:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
                if pid == self.pid:
                    self._status = os.waitstatus_to_exitcode(status)
            return self._status

    def wait(self, timeout: float = 10.0) -> Optional[int]:
        deadline = time.monotonic() + timeout
        while self.poll() is None and time.monotonic() < deadline:
            time.sleep(POLL_INTERVAL)
        return self._status

    def kill(self, signal_number: int = signal.SIGKILL) -> None:
        if self.poll() is None:
            os.kill(self.pid, signal_number)

    def close(self) -> None:
        """Ends the program if it still runs; safe to call again."""
        if self._master is None:
            return
        if self.poll() is None:
            self.kill()
            self.wait()
        # The reader ends on its own once the terminal side is closed.
        if self._reader.is_alive():
            self._reader.join(timeout=5)
        os.close(self._master)
        self._master = None

"""check --fix made safe to run on files in use: the real program mending a
large file while appenders add lines by the protocol, killed at random
moments of the mend, sent stop signals in it and in its wait for the
appenders' lock, run by a user who may not write the file, through a
symbolic link, and on a disk whose writes fail; and choice 7 waiting for the
same lock.

What must hold every time: no appended line is lost or kept only in the
backup; the file reads as it did before the mend or as the whole mend; a
file that reads to its end is never touched; what a cut-off mend leaves is
named by the next check and cleaned up by the next check --fix.
"""

from __future__ import annotations

import collections
import errno
import fcntl
import functools
import hashlib
import multiprocessing
import os
import random
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from hostile_support import (
    CULTURAL_FILE,
    FIXTURE_CULTURAL,
    FIXTURE_SORT,
    HIT_ANY_KEY,
    MENU,
    QUESTION,
    SORT_FILE,
    SORT_FORM,
    assert_no_line_lost,
    assert_not_crashed,
    cultural_keys,
    cultural_line,
    numbered_plant,
    sort_keys,
    sort_line,
)
from pty_program import PtyProgram
from verdant_screens import verdant_binary

EXIT_CLEAN, EXIT_REPORTED = 0, 1
SIGNAL_STATUS_BASE = 128
EXIT_BREAK = 130
TERMINAL_HANDED_BACK = b"\x1b[?25h\x1b[?7h"
# What must happen "at once": the program aims at 100 ms; the bound leaves a
# busy CI machine room while still telling a prompt exit from a stuck one.
PROMPTLY = 1.0
STOPPED = "verdant: bulbs2.dat: not mended, left as it was: stopped by a signal\n"

LEFTOVER = "." + SORT_FILE + ".mending"
BACKUP = SORT_FILE + ".bak"
NOBODY = 65534
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]

# About 40 MB of records, each one line ending in CR LF, all different.
LARGE_RECORDS = 600_000
EMPTY_LINE = b"\r\n"


@functools.cache
def large_records() -> bytes:
    return b"".join(
        sort_line(b"Sun, Yes, Spring", n % 99 + 1, b"Plant number %d / Tulipa" % n, b"Border", b"BULB")
        for n in range(LARGE_RECORDS)
    )


def small_mendable(hidden: bytes = b"") -> bytes:
    """A record whose line ends in LF alone, the last LF left over; with
    hidden bytes after a byte 26, whose data ends there, so a read of it
    never reaches the end of the file and never waits for its lock."""
    record = sort_line(b"Sun", 5, b"Fixture tulip", b"Border", b"BULB")[:-2]
    return record + b"\n" + (b"\x1a" + hidden if hidden else b"")


def verdant(folder: Path, *arguments: str, prefix: tuple[str, ...] = (), **options) -> subprocess.Popen:
    return subprocess.Popen(
        [*prefix, str(verdant_binary()), "-C", str(folder), *arguments],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        **options,
    )


def run(folder: Path, *arguments: str, **options) -> subprocess.CompletedProcess:
    process = verdant(folder, *arguments, **options)
    stdout, stderr = process.communicate(timeout=60)
    return subprocess.CompletedProcess(process.args, process.returncode, stdout.decode(), stderr.decode())


@dataclass(frozen=True)
class Reading:
    """What a search of every name prints: its records, as a digest, its
    exit status, and its error, with the byte the failing record starts at
    left out."""

    records: str
    status: int
    error: str

    @staticmethod
    def of(folder: Path) -> "Reading":
        process = verdant(folder, "search", "name", "")
        stdout, stderr = process.communicate(timeout=60)
        error = re.sub(rb"starts at byte \d+", b"starts at byte B", stderr).decode()
        # The header comes with the first record read.
        return Reading(hashlib.sha256(stdout.split(b"\n", 1)[-1]).hexdigest(), process.returncode, error)


def files_in(folder: Path) -> list[str]:
    return sorted(path.name for path in folder.iterdir())


def wait_for(condition: Callable[[], bool], process: subprocess.Popen, timeout: float = 10.0) -> bool:
    """Polls without sleeping, so that a moment a few milliseconds long is
    caught: until the condition holds or the process ends."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        if process.poll() is not None:
            return condition()
    return False


def ended_within(process: subprocess.Popen, seconds: float) -> Optional[float]:
    """How long the process took to end, if it did within the time."""
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if process.poll() is not None:
            return time.monotonic() - start
        time.sleep(0.001)
    return None


class Held:
    """A lock on a file, as another program holds it, until released."""

    def __init__(self, path: Path, kind: int = fcntl.LOCK_EX):
        self.fd = os.open(path, os.O_RDONLY)
        fcntl.flock(self.fd, kind)

    def release(self) -> None:
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1


class MendTestCase(unittest.TestCase):
    def make_folder(self, mode: int = 0o755) -> Path:
        """A scratch folder that a user other than the test's may reach."""
        scratch = tempfile.mkdtemp(prefix="verdant-mend-")
        self.addCleanup(shutil.rmtree, scratch, ignore_errors=True)
        os.chmod(scratch, 0o755)
        folder = Path(scratch, "data")
        folder.mkdir()
        os.chmod(folder, mode)
        (folder / CULTURAL_FILE).write_bytes(b"")
        return folder

    def hold(self, path: Path, kind: int = fcntl.LOCK_EX) -> Held:
        held = Held(path, kind)
        self.addCleanup(held.release)
        return held

    def require_root(self) -> None:
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("running as another user needs root and setpriv")


# ---------------------------------------------------------------------------
# Appenders by the protocol during a mend
# ---------------------------------------------------------------------------

APPENDERS = 4
LINES_EACH = 300
LONGEST_PAUSE = 0.001
END_MARK_SEARCH = 128


def appended_line(appender: int, number: int) -> bytes:
    return sort_line(b"Part Sun", number % 99 + 1, b"appender %d line %d" % (appender, number), b"Edging", b"ANNUAL")


def append_by_the_protocol(path: str, appender: int, go) -> None:
    """The README's appender: one descriptor for all its lines, and for
    each an exclusive flock, the place found under it (the first byte 26 in
    the last 128 bytes, or else the end), the line in one write, unlock."""
    pauses = random.Random(appender)
    fd = os.open(path, os.O_RDWR)
    go.wait()
    for number in range(LINES_EACH):
        line = appended_line(appender, number)
        fcntl.flock(fd, fcntl.LOCK_EX)
        try:
            size = os.fstat(fd).st_size
            start = max(0, size - END_MARK_SEARCH)
            mark = os.pread(fd, size - start, start).find(b"\x1a")
            place = start + mark if mark >= 0 else size
            if place < size:
                os.ftruncate(fd, place)
            if os.pwrite(fd, line, place) != len(line):
                os._exit(3)
        finally:
            fcntl.flock(fd, fcntl.LOCK_UN)
        time.sleep(pauses.uniform(0, LONGEST_PAUSE))
    os.close(fd)


class AppendersDuringTheMendTest(MendTestCase):
    """Lines appended while the copy is made are read under the mend's lock
    and the mend planned again; lines waiting for its lock go after the mend
    into the same file."""

    def test_no_appended_line_is_lost_or_kept_only_in_the_backup(self):
        original = large_records() + EMPTY_LINE
        forking = multiprocessing.get_context("fork")
        for start_when, must_mend in (
            ("before the check starts", False),
            ("once the copy is begun", False),
            ("once the backup is named", True),
        ):
            with self.subTest(start_when):
                folder = self.make_folder()
                path = folder / SORT_FILE
                path.write_bytes(original)
                go = forking.Event()
                appenders = [
                    forking.Process(target=append_by_the_protocol, args=(str(path), n, go), daemon=True)
                    for n in range(APPENDERS)
                ]
                for appender in appenders:
                    appender.start()
                if start_when == "before the check starts":
                    go.set()
                check = verdant(folder, "check", "--fix")
                trigger = folder / (LEFTOVER if start_when == "once the copy is begun" else BACKUP)
                wait_for(trigger.exists, check)
                go.set()
                stdout, stderr = check.communicate(timeout=60)
                for appender in appenders:
                    appender.join(timeout=60)
                    self.assertEqual(appender.exitcode, 0, "an appender failed")
                assert_not_crashed(check.returncode)
                mended = b"bulbs2.dat: mended: " in stdout
                print(f"\nappenders started {start_when}: {'mended' if mended else 'not mended'}, exit {check.returncode}")
                self.assertEqual(check.returncode, EXIT_CLEAN if mended else EXIT_REPORTED, stdout + stderr)
                if must_mend:
                    self.assertTrue(mended, stdout)
                if not mended:
                    self.assertIn(b"bulbs2.dat: not mended: what stops the reading has no one sound mend\n", stdout)
                self.assertAppendedOnceEach(path.read_bytes(), original[: -len(EMPTY_LINE)] if mended else original)
                self.assertNotIn(LEFTOVER, files_in(folder))
                if mended:
                    self.assertEqual((folder / BACKUP).read_bytes(), original, "the backup is not the original")
                else:
                    self.assertNotIn(BACKUP, files_in(folder))

    def assertAppendedOnceEach(self, content: bytes, before: bytes) -> None:
        """The file is what it held before the appends, then every appended
        line, whole, once, each appender's in the order it wrote them."""
        expected = [appended_line(a, n)[:-2] for a in range(APPENDERS) for n in range(LINES_EACH)]
        start = len(before) if content.startswith(before) else content.find(b"appender") - 1
        present = content[start:].split(b"\r\n")
        assert_no_line_lost(expected, present, SORT_FILE)
        self.assertTrue(content.startswith(before), "the records before the appends changed")
        self.assertEqual(present[-1], b"", "the file ends in part of a line")
        self.assertEqual(collections.Counter(present[:-1]), collections.Counter(expected))
        for appender in range(APPENDERS):
            mine = [line for line in present if b"appender %d line" % appender in line]
            self.assertEqual(mine, [appended_line(appender, n)[:-2] for n in range(LINES_EACH)])


# ---------------------------------------------------------------------------
# A file that reads to its end is never touched
# ---------------------------------------------------------------------------


def file_state(path: Path) -> tuple:
    status = path.stat()
    # The change time moves with a link made to the file too: a copy kept
    # under a second name would show.
    return path.read_bytes(), status.st_ino, status.st_mode, status.st_mtime_ns, status.st_ctime_ns, status.st_nlink


class NothingToMendTest(MendTestCase):
    NOTES_ONLY = b'"Sun",5,"a","Bed",\n"BULB"\r\n"Sun",5,"Rose","Bed","BULB"\r\n\x1ahidden'

    def test_check_fix_writes_copies_and_locks_nothing(self):
        for name, file_mode, folder_mode, user, limits, lock in (
            ("run by the owner", 0o644, 0o755, (), None, None),
            ("as a user who may not write it, in a read-only folder", 0o444, 0o555, AS_NOBODY, None, None),
            ("on a full disk", 0o644, 0o755, (), (resource.RLIMIT_FSIZE, 0), None),
            ("while a reader holds a shared lock", 0o644, 0o755, (), None, fcntl.LOCK_SH),
        ):
            with self.subTest(name):
                if user:
                    self.require_root()
                folder = self.make_folder()
                (folder / SORT_FILE).write_bytes(self.NOTES_ONLY)
                (folder / CULTURAL_FILE).write_bytes(cultural_line([b"Tulip", b"", b"Tulipa", b"BULB"]))
                for data_file in (SORT_FILE, CULTURAL_FILE):
                    os.chmod(folder / data_file, file_mode)
                    if lock is not None:
                        self.hold(folder / data_file, lock)
                os.chmod(folder, folder_mode)
                self.addCleanup(os.chmod, folder, 0o755)
                before = {n: file_state(folder / n) for n in (SORT_FILE, CULTURAL_FILE)}
                limit = (lambda: resource.setrlimit(limits[0], (limits[1], limits[1]))) if limits else None
                check = verdant(folder, "check", "--fix", prefix=user, preexec_fn=limit)
                took = ended_within(check, PROMPTLY)
                if took is None:
                    check.kill()
                stdout, stderr = check.communicate(timeout=60)
                self.assertIsNotNone(took, f"check --fix of files that read to their end did not end within {PROMPTLY} s")
                assert_not_crashed(check.returncode)
                self.assertEqual((check.returncode, stderr), (EXIT_CLEAN, b""), stdout)
                self.assertEqual(stdout.count(b": nothing to mend\n"), 2, stdout)
                self.assertEqual(files_in(folder), [CULTURAL_FILE, SORT_FILE])
                for data_file, state in before.items():
                    self.assertEqual(file_state(folder / data_file), state, f"{data_file} was touched")


# ---------------------------------------------------------------------------
# Killed at random moments of a mend
# ---------------------------------------------------------------------------


@dataclass(frozen=True)
class LargeTail:
    """A large file's end, after its last record, and the file mended."""

    name: str
    tail: bytes
    mended_tail: bytes
    last_line_end: bytes = b"\r\n"  # the last record's own

    def original(self) -> bytes:
        return large_records()[:-2] + self.last_line_end + self.tail

    def mended(self) -> bytes:
        return large_records() + self.mended_tail


LARGE_TAILS = (
    # The mend cuts the file.
    LargeTail("an empty line", EMPTY_LINE, b""),
    # It writes a CR LF where the LF was, then cuts the file after it.
    LargeTail("an LF alone, then blanks", b" \t\n", b"", b"\n"),
    # It writes a CR LF and a byte 26, and then moves the hidden bytes up.
    LargeTail("hidden bytes after a byte 26", b"\r\n\x1ahidden text", b"\x1ahidden text", b"\n"),
)


@functools.cache
def large_readings(tail: LargeTail) -> tuple[Reading, Reading]:
    """How a search reads the file before the mend and after it."""
    readings = []
    with tempfile.TemporaryDirectory(prefix="verdant-mend-reading-") as scratch:
        folder = Path(scratch)
        (folder / CULTURAL_FILE).write_bytes(b"")
        for content in (tail.original(), tail.mended()):
            (folder / SORT_FILE).write_bytes(content)
            readings.append(Reading.of(folder))
    return readings[0], readings[1]


class KilledMendTest(MendTestCase):
    KILLS_PER_TAIL = 10
    SEED = 27  # fixed, so that a failing moment can be tried again

    def test_the_file_reads_as_before_or_as_mended_and_the_next_fix_cleans_up(self):
        chance = random.Random(self.SEED)
        outcomes = collections.Counter()
        for tail in LARGE_TAILS:
            original = tail.original()
            before, after = large_readings(tail)
            self.assertEqual(before.records, after.records, "the mend changes what a search prints")
            self.assertEqual((before.status, after.status), (EXIT_REPORTED, EXIT_CLEAN))
            mend_span = self.time_the_mend(original, tail.mended())
            for trial in range(self.KILLS_PER_TAIL):
                # Most kills come once the copy is begun; some at any moment
                # from the start, during the scan as much as in the mend.
                from_start = trial % 5 == 0
                delay = chance.uniform(0, mend_span * (2 if from_start else 1.2))
                with self.subTest(tail=tail.name, trial=trial, delay=f"{delay * 1000:.1f} ms"):
                    folder = self.make_folder()
                    path = folder / SORT_FILE
                    path.write_bytes(original)
                    check = verdant(folder, "check", "--fix")
                    if not from_start:
                        wait_for((folder / LEFTOVER).exists, check)
                    time.sleep(delay)
                    check.kill()
                    check.communicate(timeout=60)
                    assert_not_crashed(check.returncode, sent=signal.SIGKILL)
                    reading = Reading.of(folder)
                    self.assertIn(reading, (before, after), "the file reads neither as before nor as mended")
                    left = (folder / LEFTOVER).exists()
                    outcomes[("mended" if reading == after else "as before") + (", copy left" if left else "")] += 1
                    if (folder / BACKUP).exists():
                        self.assertEqual((folder / BACKUP).read_bytes(), original)
                    self.assertCleanedUp(folder, left, tail, before)
        print(f"\nafter SIGKILL (seed {self.SEED}): {dict(outcomes)}")

    def assertCleanedUp(self, folder: Path, left: bool, tail: LargeTail, before: Reading) -> None:
        checked = run(folder, "check")
        leftover_line = re.search(
            r"^bulbs2\.dat: \.bulbs2\.dat\.mending, \d+ bytes?, was left by a check --fix that was cut off",
            checked.stdout,
            re.MULTILINE,
        )
        self.assertEqual(bool(leftover_line), left, checked.stdout)
        if left:
            self.assertEqual(checked.returncode, EXIT_REPORTED)
        fixed = run(folder, "check", "--fix")
        self.assertEqual((fixed.returncode, fixed.stderr), (EXIT_CLEAN, ""), fixed.stdout)
        self.assertEqual(f"bulbs2.dat: removed {LEFTOVER}, left by a check --fix that was cut off\n" in fixed.stdout, left)
        content = (folder / SORT_FILE).read_bytes()
        if b"\x1a" in tail.mended_tail:
            # A mend cut off after its byte 26 is synced has mended the data;
            # the hidden bytes may still be where they were.
            data_end = len(tail.mended()) - len(tail.mended_tail) + 1
            self.assertEqual(content[:data_end], tail.mended()[:data_end])
            self.assertTrue(content.endswith(b"hidden text"))
        else:
            self.assertEqual(content, tail.mended())
        self.assertEqual(run(folder, "check").returncode, EXIT_CLEAN)
        names = files_in(folder)
        self.assertIn(BACKUP, names)
        self.assertLessEqual(set(names), {CULTURAL_FILE, SORT_FILE, BACKUP, BACKUP + ".1"})
        if BACKUP + ".1" in names:
            # Made by the second mend, of a file a kill left in between.
            scratch = self.make_folder()
            shutil.copy(folder / (BACKUP + ".1"), scratch / SORT_FILE)
            self.assertEqual(Reading.of(scratch), before)

    def time_the_mend(self, original: bytes, mended: bytes) -> float:
        """From the copy's start to the program's end, in a whole run."""
        folder = self.make_folder()
        (folder / SORT_FILE).write_bytes(original)
        check = verdant(folder, "check", "--fix")
        self.assertTrue(wait_for((folder / LEFTOVER).exists, check), "no copy was made")
        start = time.monotonic()
        check.communicate(timeout=60)
        span = time.monotonic() - start
        self.assertEqual(check.returncode, EXIT_CLEAN)
        self.assertEqual((folder / SORT_FILE).read_bytes(), mended)
        return span


# ---------------------------------------------------------------------------
# Stop signals
# ---------------------------------------------------------------------------

STOP_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class StopSignalTest(MendTestCase):
    def test_a_signal_in_the_lock_wait_ends_the_mend_promptly_with_nothing_left(self):
        original = small_mendable(hidden=b"hidden")
        for signal_number in STOP_SIGNALS:
            with self.subTest(signal.Signals(signal_number).name):
                folder = self.make_folder()
                path = folder / SORT_FILE
                path.write_bytes(original)
                held = self.hold(path)
                check = verdant(folder, "check", "--fix")
                self.assertTrue(wait_for((folder / LEFTOVER).exists, check), "the mend never began")
                time.sleep(0.1)  # the copy of a short file is made at once: it waits for the lock
                self.assertIsNone(check.poll(), "check --fix did not wait for the lock")
                meanwhile = run(folder, "check")
                self.assertRegex(meanwhile.stdout, r"(?m)^bulbs2\.dat: \.bulbs2\.dat\.mending, \d+ bytes?, is the copy a check --fix is making now$")
                check.send_signal(signal_number)
                took = ended_within(check, PROMPTLY)
                held.release()
                stdout, stderr = check.communicate(timeout=60)
                print(f"\n{signal.Signals(signal_number).name} in the lock wait: ended "
                      + (f"{took * 1000:.1f} ms after it (the aim: 100 ms)" if took is not None else "too late"))
                self.assertIsNotNone(took, f"check --fix did not end within {PROMPTLY} s of the signal")
                self.assertEqual(check.returncode, -signal_number)
                self.assertEqual(stderr.decode(), STOPPED)
                self.assertEqual(path.read_bytes(), original)
                self.assertEqual(files_in(folder), [CULTURAL_FILE, SORT_FILE])

    def test_a_signal_during_a_mend_ends_it_before_the_rewrite_or_after_it(self):
        tail = LARGE_TAILS[1]
        original, mended = tail.original(), tail.mended()
        # The moments run from the copy's start to the mend's report. Later
        # ones could come while the program is already ending, when the
        # kernel drops a signal: the stretch after the report has a test
        # of its own.
        # The shortest of a few runs: on a busy machine one run may take far
        # longer than the next.
        mend_span = min(self.time_to_the_report(original) for _ in range(3))
        chance = random.Random(5)
        outcomes = collections.Counter()
        for trial in range(12):
            signal_number = STOP_SIGNALS[trial % len(STOP_SIGNALS)]
            delay = chance.uniform(0, mend_span * 0.8)
            with self.subTest(trial=trial, signal=signal.Signals(signal_number).name, delay=f"{delay * 1000:.1f} ms"):
                folder = self.make_folder()
                path = folder / SORT_FILE
                path.write_bytes(original)
                check = verdant(folder, "check", "--fix")
                self.assertTrue(wait_for((folder / LEFTOVER).exists, check), "the mend never began")
                time.sleep(delay)
                if check.poll() is not None:
                    # Over before the moment came, the machine being quicker
                    # now: nothing to send the signal to.
                    outcomes["over before the signal"] += 1
                    check.communicate(timeout=60)
                    continue
                check.send_signal(signal_number)
                stdout, stderr = check.communicate(timeout=60)
                self.assertEqual(check.returncode, -signal_number, stdout)
                self.assertNotIn(LEFTOVER, files_in(folder))
                if path.read_bytes() == original:
                    outcomes["before the rewrite"] += 1
                    self.assertEqual(stderr.decode(), STOPPED)
                    self.assertEqual(files_in(folder), [CULTURAL_FILE, SORT_FILE])
                else:
                    outcomes["after it"] += 1
                    self.assertEqual(path.read_bytes(), mended)
                    self.assertEqual((folder / BACKUP).read_bytes(), original)
                    self.assertTrue(stdout.startswith(b"bulbs2.dat: mended: "), stdout)
        print(f"\nstop signals during the mend (up to {mend_span * 1000:.1f} ms after the copy began): {dict(outcomes)}")
        self.assertGreaterEqual(12 - outcomes["over before the signal"], 6, "too few mends were signalled")

    def time_to_the_report(self, original: bytes) -> float:
        """From the copy's start to the line that tells the mend, in a whole run."""
        folder = self.make_folder()
        (folder / SORT_FILE).write_bytes(original)
        check = verdant(folder, "check", "--fix")
        self.assertTrue(wait_for((folder / LEFTOVER).exists, check), "no copy was made")
        start = time.monotonic()
        told = check.stdout.readline()
        span = time.monotonic() - start
        check.communicate(timeout=60)
        self.assertTrue(told.startswith(b"bulbs2.dat: mended: "), told)
        return span

    def test_a_signal_once_the_mend_is_told_still_ends_the_program(self):
        # Sent once the mend's line is out, while the mended file is read
        # again for the report: the file is whole, and the signal ends the
        # program as it would at any other moment of a check.
        folder = self.make_folder()
        path = folder / SORT_FILE
        path.write_bytes(large_records() + EMPTY_LINE)
        check = verdant(folder, "check", "--fix")
        told = check.stdout.readline()
        self.assertTrue(told.startswith(b"bulbs2.dat: mended: "), told)
        check.send_signal(signal.SIGTERM)
        stdout, _ = check.communicate(timeout=60)
        self.assertEqual(check.returncode, -signal.SIGTERM, f"the signal was lost; the program went on to say:\n{stdout.decode()}")
        self.assertEqual(path.read_bytes(), large_records())


# ---------------------------------------------------------------------------
# Whose file
# ---------------------------------------------------------------------------


class WhoseFileTest(MendTestCase):
    def test_a_user_who_may_not_write_the_file_or_the_folder_is_refused(self):
        self.require_root()
        original = small_mendable()
        for name, file_mode, folder_mode, message in (
            ("the file is not theirs to write", 0o644, 0o1777, "cannot write it: Path/File access error"),
            ("the folder is not theirs to write", 0o666, 0o755, "cannot keep the original: Path/File access error"),
        ):
            with self.subTest(name):
                folder = self.make_folder(folder_mode)
                path = folder / SORT_FILE
                path.write_bytes(original)
                os.chmod(path, file_mode)
                before = file_state(path)
                done = run(folder, "check", "--fix", prefix=tuple(AS_NOBODY))
                self.assertEqual(done.returncode, EXIT_REPORTED)
                self.assertEqual(done.stderr, f"verdant: bulbs2.dat: not mended, left as it was: {message}\n")
                self.assertEqual(file_state(path), before)
                self.assertEqual(files_in(folder), [CULTURAL_FILE, SORT_FILE])

    def test_the_mend_keeps_the_files_mode_owner_and_group(self):
        self.require_root()
        for name, owner, group, mode, user in (
            ("the owner's own file, mended by root", NOBODY, NOBODY, 0o640, ()),
            ("root's file that the group may write, mended by one of the group", 0, NOBODY, 0o664, tuple(AS_NOBODY)),
        ):
            with self.subTest(name):
                folder = self.make_folder(0o1777)
                path = folder / SORT_FILE
                path.write_bytes(small_mendable())
                os.chown(path, owner, group)
                os.chmod(path, mode)
                inode = path.stat().st_ino
                done = run(folder, "check", "--fix", prefix=user)
                self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout + done.stderr)
                status = path.stat()
                self.assertEqual(
                    (status.st_ino, stat.S_IMODE(status.st_mode), status.st_uid, status.st_gid),
                    (inode, mode, owner, group),
                )
                # The backup is no easier to read than the file.
                backup = (folder / BACKUP).stat()
                self.assertEqual(stat.S_IMODE(backup.st_mode), mode)
                if not user:
                    self.assertEqual((backup.st_uid, backup.st_gid), (owner, group))


# ---------------------------------------------------------------------------
# Symbolic links
# ---------------------------------------------------------------------------


class SymbolicLinkTest(MendTestCase):
    def test_the_mend_is_made_in_the_file_the_link_leads_to(self):
        original = small_mendable()
        for name, link_target in (
            ("a relative link", lambda real: "../real/b2"),
            ("an absolute link", lambda real: str(real / "b2")),
            ("a link to a link", lambda real: "../links/b2"),
        ):
            with self.subTest(name):
                folder = self.make_folder()
                real = folder.parent / "real"
                real.mkdir()
                (folder.parent / "links").mkdir()
                os.symlink("../real/b2", folder.parent / "links" / "b2")
                (real / "b2").write_bytes(original)
                inode = (real / "b2").stat().st_ino
                link = folder / SORT_FILE
                os.symlink(link_target(real), link)
                done = run(folder, "check", "--fix")
                self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout + done.stderr)
                backup = real.resolve() / "b2.bak"
                self.assertIn(
                    "bulbs2.dat: mended: the 1 byte of no data after the last record removed, and a CR LF put "
                    f"after it; the original is kept as {backup}\n",
                    done.stdout,
                )
                self.assertEqual(os.readlink(link), link_target(real))
                self.assertEqual((real / "b2").stat().st_ino, inode)
                self.assertEqual((real / "b2").read_bytes(), original[:-1] + b"\r\n")
                self.assertEqual(backup.read_bytes(), original)
                self.assertEqual(files_in(real), ["b2", "b2.bak"])
                self.assertEqual(files_in(folder), [CULTURAL_FILE, SORT_FILE])

    def test_a_copy_left_beside_the_file_the_link_leads_to_is_found(self):
        folder = self.make_folder()
        real = folder.parent / "real"
        real.mkdir()
        (real / "b2").write_bytes(small_mendable())
        (real / ".b2.mending").write_bytes(b"part of a copy")
        os.symlink("../real/b2", folder / SORT_FILE)
        checked = run(folder, "check")
        self.assertEqual(checked.returncode, EXIT_REPORTED)
        self.assertIn("/real/.b2.mending, 14 bytes, was left by a check --fix that was cut off", checked.stdout)
        fixed = run(folder, "check", "--fix")
        self.assertEqual(fixed.returncode, EXIT_CLEAN, fixed.stdout)
        self.assertIn(f"bulbs2.dat: removed {real.resolve() / '.b2.mending'}, left by a check --fix that was cut off\n", fixed.stdout)
        self.assertEqual(files_in(real), ["b2", "b2.bak"])


# ---------------------------------------------------------------------------
# A disk whose writes fail during the rewrite
# ---------------------------------------------------------------------------


class FailingRewriteTest(MendTestCase):
    def test_the_original_is_never_lost(self):
        library = os.environ.get("VERDANT_FAULT_LIBRARY")
        if not library or not Path(library).is_file():
            self.skipTest("VERDANT_FAULT_LIBRARY names no fault injection library")
        # With a byte 26 the rewrite is writes and syncs of bulbs2.dat alone;
        # the copy, another file, is made as usual.
        original = small_mendable(hidden=b"hidden")
        for name, call, error_number, after, message in (
            ("the disk full at the first byte", "pwrite", errno.ENOSPC, 0, "Disk full"),
            ("a device error after one byte", "pwrite", errno.EIO, 1, "Device I/O error"),
            ("the sync fails", "fsync", errno.EIO, 0, "Device I/O error"),
        ):
            with self.subTest(name):
                folder = self.make_folder()
                path = folder / SORT_FILE
                path.write_bytes(original)
                faults = {
                    "LD_PRELOAD": library,
                    "VERDANT_FAULT_FILE": SORT_FILE,
                    "VERDANT_FAULT_CALL": call,
                    "VERDANT_FAULT_ERRNO": str(error_number),
                    "VERDANT_FAULT_AFTER": str(after),
                }
                done = run(folder, "check", "--fix", env=dict(os.environ, **faults))
                assert_not_crashed(done.returncode)
                self.assertEqual(done.returncode, EXIT_REPORTED, done.stdout)
                self.assertTrue(done.stderr.startswith("verdant: bulbs2.dat: not mended"), done.stderr)
                self.assertIn(message, done.stderr)
                self.assertNotIn(LEFTOVER, files_in(folder))
                kept = [p.read_bytes() == original for p in (path, folder / BACKUP) if p.exists()]
                self.assertTrue(any(kept), f"the original is gone: the file holds {path.read_bytes()!r} and no backup is kept")
                if "left as it was" in done.stderr:
                    self.assertEqual(path.read_bytes(), original, "said to be left as it was, but changed")


# ---------------------------------------------------------------------------
# Choice 7 waiting for the appenders' lock
# ---------------------------------------------------------------------------

PLANT = numbered_plant("waiting", 1)
# How long the program is watched to see that it waits, rather than moving on.
STILL_WAITING = 0.5


class AddingAPlantUnderAHeldLockTest(MendTestCase):
    def test_a_stored_plant_waits_for_the_lock_and_a_stop_still_ends_the_program(self):
        # The keys up to the plant's line for the locked file, what the screen
        # shows once they are taken, and the screen that comes after the line.
        for locked, keys, typed, next_screen, cultural_after in (
            (CULTURAL_FILE, b"7" + cultural_keys(PLANT), (PLANT.cultural[-1].decode(),), SORT_FORM, FIXTURE_CULTURAL),
            (
                SORT_FILE,
                b"7" + cultural_keys(PLANT) + sort_keys(PLANT),
                (SORT_FORM, PLANT.sort[3].decode()),
                QUESTION,
                FIXTURE_CULTURAL + PLANT.cultural_line(),
            ),
        ):
            for ending in ("SIGTERM", "Ctrl+C"):
                with self.subTest(locked=locked, ending=ending):
                    folder = self.make_folder()
                    (folder / CULTURAL_FILE).write_bytes(FIXTURE_CULTURAL)
                    (folder / SORT_FILE).write_bytes(FIXTURE_SORT)
                    program = PtyProgram([str(verdant_binary())], str(folder))
                    self.addCleanup(program.close)
                    self.assertTrue(program.wait_for_screen(MENU), program.screen())
                    held = self.hold(folder / locked)
                    program.type(keys)
                    for text in typed:
                        self.assertTrue(program.wait_for_screen(text), program.screen())
                    self.assertFalse(program.wait_for_screen(next_screen, timeout=STILL_WAITING), "the plant was stored under another's lock")
                    self.assertIsNone(program.poll())
                    if ending == "SIGTERM":
                        start = time.monotonic()
                        program.kill(signal.SIGTERM)
                        status = program.wait(timeout=PROMPTLY)
                        took = time.monotonic() - start
                        print(f"\nSIGTERM while choice 7 waits for {locked}'s lock: ended {took * 1000:.1f} ms after it (the aim: 100 ms)")
                        self.assertEqual(status, SIGNAL_STATUS_BASE + signal.SIGTERM)
                        self.assertTrue(program.everything_shown().endswith(TERMINAL_HANDED_BACK), "the terminal was not handed back")
                    else:
                        start = time.monotonic()
                        program.type(b"\x03")
                        self.assertTrue(program.wait_for_screen("*Break*", timeout=PROMPTLY), program.screen())
                        print(f"\nCtrl+C while choice 7 waits for {locked}'s lock: *Break* {(time.monotonic() - start) * 1000:.1f} ms after it")
                        self.assertTrue(program.wait_for_screen(HIT_ANY_KEY), program.screen())
                        # Keys typed during the prompt's pause are thrown away.
                        for _ in range(40):
                            program.type(b"\r")
                            if program.wait(timeout=0.25) is not None:
                                break
                        self.assertEqual(program.poll(), EXIT_BREAK)
                    held.release()
                    self.assertEqual((folder / CULTURAL_FILE).read_bytes(), cultural_after)
                    self.assertEqual((folder / SORT_FILE).read_bytes(), FIXTURE_SORT)


if __name__ == "__main__":
    unittest.main()

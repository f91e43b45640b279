"""File faults met by the real program: a full disk, a quota, a device
error, a failed sync and the file-size limit while a plant is appended; a
folder named like a data file; data files deleted or replaced between
features, and while a form is open.

Each run is the real binary on a pseudo-terminal. The faults of the disk are
injected by a preloaded library (fault_injection.cpp) that makes one call on
one data file fail; the file-size limit is the kernel's own.
"""

from __future__ import annotations

import errno
import os
import resource
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from hostile_support import (
    CULTURAL_FIELD_KINDS,
    CULTURAL_FILE,
    CULTURAL_FORM,
    FIXTURE_CULTURAL,
    FIXTURE_SORT,
    HIT_ANY_KEY,
    MENU,
    QUESTION,
    SORT_FIELD_KINDS,
    SORT_FILE,
    SORT_FORM,
    assert_no_line_lost,
    assert_not_crashed,
    cultural_keys,
    cultural_line,
    lines_of,
    numbered_plant,
    sort_keys,
    sort_line,
    whole_line_problems,
)
from pty_program import PtyProgram
from verdant_screens import verdant_binary

FATAL_LINE = " in module VERDANT at address "
EXIT_FATAL = 1

PLANT = numbered_plant("fault", 1)


def fault_library() -> str:
    library = os.environ.get("VERDANT_FAULT_LIBRARY")
    if not library or not Path(library).is_file():
        raise unittest.SkipTest("VERDANT_FAULT_LIBRARY names no fault injection library")
    return library


@dataclass(frozen=True)
class Fault:
    """One fault of the disk met while a plant is added."""

    name: str
    file: str
    call: str  # what fails: pwrite, fsync, open, or "limit" for the file-size limit
    error: int = 0
    after: int = 0  # bytes of the line written before a pwrite fails
    message: str = ""
    # The lines each file holds afterwards, beyond its fixture line.
    cultural_added: int = 0
    sort_added: int = 0


FAULTS = (
    Fault("disk full at the cultural line", CULTURAL_FILE, "pwrite", errno.ENOSPC, 0, "Disk full"),
    Fault("disk full halfway through the sort line", SORT_FILE, "pwrite", errno.ENOSPC, 40, "Disk full", 1, 0),
    Fault("quota exceeded after a few bytes", CULTURAL_FILE, "pwrite", errno.EDQUOT, 10, "Disk full"),
    Fault("device error halfway through a line", SORT_FILE, "pwrite", errno.EIO, 25, "Device I/O error", 1, 0),
    Fault("the sync of the cultural file fails", CULTURAL_FILE, "fsync", errno.EIO, 0, "Device I/O error", 1, 0),
    Fault("a read-only file system", CULTURAL_FILE, "open", errno.EROFS, 0, "Path/File access error"),
    Fault("a file the user may not write", SORT_FILE, "open", errno.EACCES, 0, "Path/File access error"),
    Fault("the medium is gone", SORT_FILE, "open", errno.ENOMEDIUM, 0, "Disk not ready"),
    Fault("the medium holds bad data halfway through a line", SORT_FILE, "pwrite", errno.EBADMSG, 30, "Disk-media error", 1, 0),
    Fault("another program holds the file", CULTURAL_FILE, "open", errno.ETXTBSY, 0, "Permission denied"),
    Fault("the file-size limit halfway through a line", CULTURAL_FILE, "limit", 0, 60, "Disk full"),
)  # fmt: skip


class FolderTestCase(unittest.TestCase):
    """A scratch folder holding one fixture line in each data file."""

    def setUp(self) -> None:
        self.binary = str(verdant_binary())
        self.fresh_folder()

    def fresh_folder(self) -> None:
        folder = tempfile.TemporaryDirectory(prefix="verdant-faults-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        self.write(CULTURAL_FILE, FIXTURE_CULTURAL)
        self.write(SORT_FILE, FIXTURE_SORT)

    def write(self, name: str, content: bytes) -> None:
        (self.folder / name).write_bytes(content)

    def read(self, name: str) -> bytes:
        return (self.folder / name).read_bytes()

    def program(self, extra_env: Optional[dict] = None, limits=()) -> PtyProgram:
        program = PtyProgram([self.binary], str(self.folder), extra_env, limits)
        self.addCleanup(program.close)
        return program

    def end_after_report(self, program: PtyProgram, message: str) -> int:
        """Waits for the fatal report with the message, answers its key;
        returns the exit status."""
        self.assertTrue(program.wait_for_screen(message + FATAL_LINE), program.screen())
        self.assertTrue(program.wait_for_screen(HIT_ANY_KEY), program.screen())
        # Keys typed during the report's pause are thrown away: press until it ends.
        for _ in range(40):
            program.type(b"\r")
            if program.wait(timeout=0.25) is not None:
                break
        return program.poll()

    def assertWholeLines(self, name: str, kinds: str, expected_lines: list[bytes]) -> None:
        """The file holds exactly these whole lines."""
        content = self.read(name)
        assert_no_line_lost(expected_lines, lines_of(content), name)
        self.assertEqual(whole_line_problems(content, kinds), [], name)
        self.assertEqual(lines_of(content), expected_lines, name)


class AppendFaultTest(FolderTestCase):
    def run_fault(self, fault: Fault) -> None:
        env, limits = {}, []
        if fault.call == "limit":
            limit = len(FIXTURE_CULTURAL) + fault.after
            limits = [(resource.RLIMIT_FSIZE, limit, limit)]
        else:
            env = {
                "LD_PRELOAD": fault_library(),
                "VERDANT_FAULT_FILE": fault.file,
                "VERDANT_FAULT_CALL": fault.call,
                "VERDANT_FAULT_ERRNO": str(fault.error),
                "VERDANT_FAULT_AFTER": str(fault.after),
            }
        program = self.program(env, limits)
        program.type(b"7")
        # Both files are tried before the first form, so a fault at either
        # opening ends the program with nothing typed.
        if fault.call != "open":
            program.type(cultural_keys(PLANT))
            if fault.file == SORT_FILE:
                self.assertTrue(program.wait_for_screen(SORT_FORM), program.screen())
                program.type(sort_keys(PLANT))
        status = self.end_after_report(program, fault.message)
        assert_not_crashed(status)
        self.assertEqual(status, EXIT_FATAL)
        self.assertWholeLines(
            CULTURAL_FILE, CULTURAL_FIELD_KINDS, [FIXTURE_CULTURAL[:-2]] + [PLANT.cultural_line()[:-2]] * fault.cultural_added
        )
        self.assertWholeLines(SORT_FILE, SORT_FIELD_KINDS, [FIXTURE_SORT[:-2]] + [PLANT.sort_line()[:-2]] * fault.sort_added)

    def test_each_fault_ends_with_its_message_and_leaves_whole_lines(self):
        for fault in FAULTS:
            with self.subTest(fault.name):
                self.fresh_folder()
                self.run_fault(fault)


@dataclass(frozen=True)
class DirectoryCase:
    name: str  # the data file that is a folder
    keys: bytes  # up to the failure
    other_missing: bool = False  # the other data file is not there


# Choice 7 ends before its first form is drawn, on either file, so nothing
# is typed and no cultural line is stored without its sort line.
DIRECTORY_CASES = (
    DirectoryCase(CULTURAL_FILE, b"5"),
    DirectoryCase(CULTURAL_FILE, b"6"),
    DirectoryCase(CULTURAL_FILE, b"7"),
    DirectoryCase(SORT_FILE, b"1"),
    DirectoryCase(SORT_FILE, b"4"),
    DirectoryCase(SORT_FILE, b"7"),
    DirectoryCase(SORT_FILE, b"7", other_missing=True),
)


class DirectoryTest(FolderTestCase):
    def test_a_folder_named_like_a_data_file_is_an_access_error(self):
        for case in DIRECTORY_CASES:
            with self.subTest(folder=case.name, keys=case.keys, other_missing=case.other_missing):
                self.fresh_folder()
                (self.folder / case.name).unlink()
                (self.folder / case.name).mkdir()
                other = SORT_FILE if case.name == CULTURAL_FILE else CULTURAL_FILE
                if case.other_missing:
                    (self.folder / other).unlink()
                program = self.program()
                program.type(case.keys)
                status = self.end_after_report(program, "Path/File access error")
                assert_not_crashed(status)
                self.assertEqual(status, EXIT_FATAL)
                self.assertTrue((self.folder / case.name).is_dir())
                self.assertEqual(list((self.folder / case.name).iterdir()), [])
                if case.other_missing:
                    self.assertFalse((self.folder / other).exists(), f"{other} was created")
                elif case.name == SORT_FILE:
                    self.assertWholeLines(CULTURAL_FILE, CULTURAL_FIELD_KINDS, [FIXTURE_CULTURAL[:-2]])
                else:
                    self.assertWholeLines(SORT_FILE, SORT_FIELD_KINDS, [FIXTURE_SORT[:-2]])


class ChangedFilesTest(FolderTestCase):
    """Files deleted or replaced while the program runs."""

    def listing_shows(self, program: PtyProgram, name: str) -> None:
        program.type(b"6y\r")
        self.assertTrue(program.wait_for_screen(name), f"the listing shows no {name!r}:\n{program.screen()}")
        program.type(b"\r")
        self.assertTrue(program.wait_for_screen(MENU), program.screen())

    def replace(self, name: str, content: bytes) -> None:
        """Replaces the file the way an editor saves: a new file renamed over it."""
        fresh = self.folder / (name + ".new")
        fresh.write_bytes(content)
        fresh.rename(self.folder / name)

    def test_between_features(self):
        program = self.program()
        self.assertTrue(program.wait_for_screen(MENU), program.screen())
        self.listing_shows(program, "Fixture tulip")
        self.replace(CULTURAL_FILE, cultural_line([b"Replacing crocus"]))
        self.listing_shows(program, "Replacing crocus")
        (self.folder / CULTURAL_FILE).unlink()
        # Adding a plant creates the deleted file anew.
        program.type(b"7" + cultural_keys(PLANT) + sort_keys(PLANT))
        self.assertTrue(program.wait_for_screen(QUESTION), program.screen())
        program.type(b"n\r")
        self.assertTrue(program.wait_for_screen(MENU), program.screen())
        self.listing_shows(program, PLANT.cultural[0].decode())
        (self.folder / CULTURAL_FILE).unlink()
        program.type(b"6")
        status = self.end_after_report(program, "File not found")
        assert_not_crashed(status)
        self.assertEqual(status, EXIT_FATAL)
        self.assertWholeLines(SORT_FILE, SORT_FIELD_KINDS, [FIXTURE_SORT[:-2], PLANT.sort_line()[:-2]])

    def test_while_the_forms_are_open(self):
        """A file replaced or deleted while its form is open still gets the
        plant's line: under the data file's name, not in the file that was
        there when the form opened."""
        program = self.program()
        self.assertTrue(program.wait_for_screen(MENU), program.screen())
        program.type(b"7")
        self.assertTrue(program.wait_for_screen(CULTURAL_FORM), program.screen())
        self.replace(CULTURAL_FILE, cultural_line([b"Replacing crocus"]))
        program.type(cultural_keys(PLANT))
        self.assertTrue(program.wait_for_screen(SORT_FORM), program.screen())
        (self.folder / SORT_FILE).unlink()
        program.type(sort_keys(PLANT))
        self.assertTrue(program.wait_for_screen(QUESTION), program.screen())
        program.type(b"n\r")
        self.assertTrue(program.wait_for_screen(MENU), program.screen())
        program.type(b"8")
        self.assertEqual(program.wait(), 0)
        self.assertWholeLines(
            CULTURAL_FILE, CULTURAL_FIELD_KINDS, [cultural_line([b"Replacing crocus"])[:-2], PLANT.cultural_line()[:-2]]
        )
        self.assertWholeLines(SORT_FILE, SORT_FIELD_KINDS, [PLANT.sort_line()[:-2]])


if __name__ == "__main__":
    unittest.main()

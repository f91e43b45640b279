"""verdant check and check --fix through the real program: every line of the
report naming its file, line and byte; the exit statuses; a mend that ends
the data after the last record and changes nothing else; and, over a few
hundred small random files, check's verdict agreeing with what a search
reads, and check --fix never changing what a search prints."""

import os
import random
import re
import shutil
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))
SAMPLE = Path(__file__).resolve().parents[2] / "data"

EXIT_CLEAN, EXIT_REPORTED, EXIT_USAGE = 0, 1, 2

# "bulbs2.dat:12: byte 1043: ..." or a file's own line, "bulbs2.dat: ..."
FINDING = re.compile(r"^(bulbs2?\.dat):(\d+): byte (\d+): \S")
FILE_LINE = re.compile(r"^(bulbs2?\.dat): \S")

MENDABLE_STOP = (
    "which starts here: after the last record there are only empty lines or blanks, which the "
    "reader takes as one more record (mendable)"
)
EMPTY_CULTURAL_CLEAN = "bulbs.dat: 0 records, no findings\n"


def sort_line(n: int, end: bytes = b"\r\n") -> bytes:
    return b'"Sun",%d,"Plant %d","Bedding","BULB"' % (n, n) + end


def run_verdant(folder: Path, *arguments: str, **options) -> subprocess.CompletedProcess:
    return subprocess.run(
        [str(BINARY), "-C", str(folder), *arguments],
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=60,
        **options,
    )


def records(search: subprocess.CompletedProcess) -> list[bytes]:
    """The records a search printed: its header comes with the first record
    read, or with the end of a file of none."""
    return search.stdout.splitlines()[1:]


def files_in(folder: Path) -> list[str]:
    return sorted(path.name for path in folder.iterdir())


class CheckTestCase(unittest.TestCase):
    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="verdant-check-"))
        self.addCleanup(shutil.rmtree, self.folder)
        for name in ("bulbs.dat", "bulbs2.dat"):
            shutil.copy(SAMPLE / name, self.folder / name)

    def check(self, *arguments: str) -> subprocess.CompletedProcess:
        return run_verdant(self.folder, "check", *arguments, text=True)

    def search_all(self) -> subprocess.CompletedProcess:
        return run_verdant(self.folder, "search", "name", "")

    def assert_every_line_names_its_file(self, output: str) -> None:
        for line in output.splitlines():
            self.assertTrue(FINDING.match(line) or FILE_LINE.match(line), line)


class CheckReportTest(CheckTestCase):
    def test_the_sample_reads_cleanly_and_exits_0(self):
        for arguments in ((), ("--fix",)):
            with self.subTest(arguments):
                done = self.check(*arguments)
                self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout)
                expected = "bulbs2.dat: 106 records, no findings\nbulbs.dat: 106 records, no findings\n"
                if arguments:
                    expected = (
                        "bulbs2.dat: nothing to mend\nbulbs2.dat: 106 records, no findings\n"
                        "bulbs.dat: nothing to mend\nbulbs.dat: 106 records, no findings\n"
                    )
                self.assertEqual(done.stdout, expected)
                self.assertEqual(done.stderr, "")

    def test_each_finding_is_one_line_at_its_line_and_byte(self):
        three = sort_line(1) + sort_line(2)  # 72 bytes, two lines
        for name, content, findings, status in (
            (
                "a record over two lines",
                b'"Sun",5,"a","Bed",\n"BULB"\r\n"Sun",5,"Rose","Bed","BULB"\r\n',
                ["bulbs2.dat:1: byte 0: note: record 1 runs over 2 lines", "bulbs2.dat: 2 records, 1 note"],
                EXIT_CLEAN,
            ),
            (
                "a record beginning where the one before ends",
                three + b'"Sun",5,"a","Bed","BULB","Sun",6,"b","Bed","BULB"\r\n',
                [
                    "bulbs2.dat:3: byte 97: note: record 4 begins on the line the record before it ends on",
                    "bulbs2.dat: 4 records, 1 note",
                ],
                EXIT_CLEAN,
            ),
            (
                "no line end after the last record",
                three + sort_line(3, b""),
                ["bulbs2.dat:3: byte 72: note: no line end after the last record, record 3", "bulbs2.dat: 3 records, 1 note"],
                EXIT_CLEAN,
            ),
            (
                "an open quote in the last text",
                three + b'"Sun",3,"Plant 3","Bedding","BULB',
                [
                    "bulbs2.dat:3: byte 72: note: the last text of record 3 opens a quote that is never closed: "
                    "it runs to the end of the data",
                    "bulbs2.dat: 3 records, 1 note",
                ],
                EXIT_CLEAN,
            ),
            (
                "data hidden after a byte 26",
                three + b"\x1a" + sort_line(3),
                [
                    "bulbs2.dat:3: byte 72: note: byte 26 ends the data here: the 36 bytes after it are never read",
                    "bulbs2.dat: 2 records, 1 note",
                ],
                EXIT_CLEAN,
            ),
            (
                "an empty line after the last record",
                three + b"\r\n",
                [f"bulbs2.dat:3: byte 72: Input past end of file in record 3, {MENDABLE_STOP}",
                 "bulbs2.dat: 2 records, 1 fault (mendable by check --fix)"],
                EXIT_REPORTED,
            ),
            (
                "line ends in LF alone, the last one left over",
                sort_line(1, b"\n") + sort_line(2, b"\n"),
                [f"bulbs2.dat:2: byte 69: Input past end of file in record 3, {MENDABLE_STOP}",
                 "bulbs2.dat: 2 records, 1 fault (mendable by check --fix)"],
                EXIT_REPORTED,
            ),
            (
                "a record cut short",
                three + b'"Sun",3,"Plant 3"\r\n',
                [
                    "bulbs2.dat:3: byte 72: Input past end of file in record 3, which starts here: the data ends "
                    "after 3 of its 5 fields",
                    "bulbs2.dat: 2 records, 1 fault",
                ],
                EXIT_REPORTED,
            ),
            (
                "a height past an integer's range, after a note",
                b'"Sun",5,"a","Bed",\n"BULB"\r\n' + b'"Sun",40000,"b","Bed","BULB"\r\n',
                [
                    "bulbs2.dat:1: byte 0: note: record 1 runs over 2 lines",
                    "bulbs2.dat:3: byte 27: Overflow in record 2, which starts here: field 2, Height, is outside "
                    "-32768 to 32767",
                    "bulbs2.dat: 1 record, 1 fault, 1 note",
                ],
                EXIT_REPORTED,
            ),
        ):
            with self.subTest(name):
                (self.folder / "bulbs2.dat").write_bytes(content)
                done = self.check()
                self.assertEqual(done.returncode, status, done.stdout)
                self.assertEqual(done.stdout, "\n".join(findings) + "\nbulbs.dat: 106 records, no findings\n")
                self.assertEqual(done.stderr, "")
                self.assert_every_line_names_its_file(done.stdout)
                # No byte of the file is quoted: the report says where, not what.
                self.assertNotIn("Plant", done.stdout)

    def test_a_file_not_read_is_reported_and_the_other_still_checked(self):
        (self.folder / "bulbs.dat").unlink()
        for name, make, reason in (
            ("missing", lambda path: None, "File not found"),
            ("a folder of its name", Path.mkdir, "Path/File access error"),
        ):
            with self.subTest(name):
                make(self.folder / "bulbs.dat")
                for arguments, mend_line in (((), ""), (("--fix",), "bulbs2.dat: nothing to mend\n")):
                    done = self.check(*arguments)
                    self.assertEqual(done.returncode, EXIT_REPORTED)
                    self.assertEqual(
                        done.stdout,
                        f"{mend_line}bulbs2.dat: 106 records, no findings\nbulbs.dat: {reason}\nbulbs.dat: not read\n",
                    )

    def test_a_usage_error_exits_2(self):
        for arguments in (("extra",), ("--format=csv",), ("--mend",)):
            with self.subTest(arguments):
                done = self.check(*arguments)
                self.assertEqual(done.returncode, EXIT_USAGE)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.startswith("verdant: "), done.stderr)


class CheckFixTest(CheckTestCase):
    def test_a_record_over_two_lines_reads_and_is_left_byte_for_byte(self):
        # The file that the check's own line scanner once took for a fault:
        # the reader takes the LF after a comma as going on to the next field.
        content = b'"Sun",5,"a","Bed",\n"BULB"\r\n"Sun",5,"Rose","Bed","BULB"\r\n'
        (self.folder / "bulbs2.dat").write_bytes(content)
        records = b"LightColorSeason\tHeight\tNames\tUses\tClass\nSun\t5\ta\tBed\tBULB\nSun\t5\tRose\tBed\tBULB\n"
        before = self.search_all()
        self.assertEqual((before.returncode, before.stdout, before.stderr), (EXIT_CLEAN, records, b""))
        checked = self.check()
        self.assertEqual(checked.returncode, EXIT_CLEAN, checked.stdout)
        self.assertIn("bulbs2.dat: 2 records, 1 note\n", checked.stdout)
        fixed = self.check("--fix")
        self.assertEqual(fixed.returncode, EXIT_CLEAN, fixed.stdout)
        self.assertIn("bulbs2.dat: nothing to mend\n", fixed.stdout)
        self.assertEqual((self.folder / "bulbs2.dat").read_bytes(), content)
        self.assertEqual(files_in(self.folder), ["bulbs.dat", "bulbs2.dat"])
        after = self.search_all()
        self.assertEqual((after.returncode, after.stdout), (EXIT_CLEAN, records))

    def test_the_mend_ends_the_data_after_the_last_record_and_changes_nothing_before(self):
        lf_lines = sort_line(1, b"\n") + sort_line(2, b"\n") + sort_line(3, b"")
        crlf_lines = sort_line(1) + sort_line(2) + sort_line(3)
        for name, original, mended, removed, line_end in (
            ("line ends in LF alone", lf_lines + b"\n", lf_lines + b"\r\n", "1 byte", True),
            ("empty and blank lines", crlf_lines + b"\r\n \t\r\n\n", crlf_lines, "7 bytes", False),
            ("NULs after an LF alone", lf_lines + b"\n\0\0", lf_lines + b"\r\n", "3 bytes", True),
            ("a blank line before a byte 26", crlf_lines + b" \r\n\x1ahidden\x1a", crlf_lines + b"\x1ahidden\x1a", "3 bytes", False),
            ("nothing but line ends", b"\r\n\r\n", b"", "4 bytes", False),
        ):
            with self.subTest(name):
                for stale in self.folder.glob("bulbs2.dat.bak*"):
                    stale.unlink()
                path = self.folder / "bulbs2.dat"
                path.write_bytes(original)
                before = self.search_all()
                self.assertEqual(before.returncode, EXIT_REPORTED)
                inode = path.stat().st_ino
                done = self.check("--fix")
                self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout + done.stderr)
                self.assertTrue(
                    done.stdout.startswith(
                        f"bulbs2.dat: mended: the {removed} of no data after the last record removed"
                        + (", and a CR LF put after it" if line_end else "")
                        + "; the original is kept as bulbs2.dat.bak\n"
                    ),
                    done.stdout,
                )
                self.assertEqual(done.stderr, "")
                self.assertEqual(path.read_bytes(), mended)
                self.assertEqual(path.stat().st_ino, inode, "mended in place")
                self.assertEqual((self.folder / "bulbs2.dat.bak").read_bytes(), original)
                self.assertEqual(files_in(self.folder), ["bulbs.dat", "bulbs2.dat", "bulbs2.dat.bak"])
                after = self.search_all()
                self.assertEqual((after.returncode, records(after)), (EXIT_CLEAN, records(before)))
                self.assertEqual(self.check().returncode, EXIT_CLEAN)

    def test_a_backup_already_there_is_kept_and_the_next_name_taken(self):
        original = sort_line(1, b"\n")
        (self.folder / "bulbs2.dat").write_bytes(original)
        (self.folder / "bulbs2.dat.bak").write_bytes(b"an older backup")
        done = self.check("--fix")
        self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout)
        self.assertIn(
            "the original is kept as bulbs2.dat.bak.1 (bulbs2.dat.bak was taken: earlier backups are left as "
            "they are)\n",
            done.stdout,
        )
        self.assertEqual((self.folder / "bulbs2.dat.bak").read_bytes(), b"an older backup")
        self.assertEqual((self.folder / "bulbs2.dat.bak.1").read_bytes(), original)

    def test_what_has_no_one_sound_mend_is_not_touched(self):
        for name, content in (
            ("a record cut short", sort_line(1) + b'"Sun",3\r\n'),
            ("a blank line among the records", sort_line(1) + b"\r\n" + sort_line(2)),
            ("a height past an integer's range", sort_line(1) + sort_line(99999)),
        ):
            with self.subTest(name):
                (self.folder / "bulbs2.dat").write_bytes(content)
                done = self.check("--fix")
                self.assertEqual(done.returncode, EXIT_REPORTED)
                self.assertIn("bulbs2.dat: not mended: what stops the reading has no one sound mend\n", done.stdout)
                self.assertEqual((self.folder / "bulbs2.dat").read_bytes(), content)
                self.assertEqual(files_in(self.folder), ["bulbs.dat", "bulbs2.dat"])


# ---------------------------------------------------------------------------
# Small random files, through the real program
# ---------------------------------------------------------------------------

RANDOM_FILES = 300
SEED = 20270101  # fixed, so that a failing file can be made again
NO_DATA_TAILS = (b"", b"\r\n", b"\n", b" \r\n", b"\r\n\r\n", b"\t\n\n", b"\0", b"\n\0 \r\n", b"  ")


def random_text(chance: random.Random) -> bytes:
    pieces = [b"Tulip", b"a b", b"Sun, Yes", b"5' pot", b"\x82t\xe9", b"", b" x "]
    text = b"".join(chance.choice(pieces) for _ in range(chance.randint(0, 3)))
    if chance.random() < 0.05:
        text += chance.choice((b"\r\n", b"\n", b"\0"))  # a line end or NUL inside the quotes
    if chance.random() < 0.08:
        return text.replace(b",", b";").strip() or b"x"  # unquoted
    return b'"' + text + b'"'


def random_height(chance: random.Random) -> bytes:
    if chance.random() < 0.03:
        return chance.choice((b"40000", b"-99999"))
    return str(chance.randint(-5, 120)).encode()


def random_sort_file(chance: random.Random) -> bytes:
    """Records of bulbs2.dat in the forms the reader takes, with now and
    then a stray form: fields going on over a line end, LF alone, blank
    lines, a record cut short, NUL, byte 26; then a tail of no data."""
    content = b""
    for number in range(chance.randint(0, 5)):
        fields = [random_text(chance), random_height(chance)] + [random_text(chance) for _ in range(3)]
        separators = [chance.choice((b",",) * 12 + (b",\n", b", \n", b",\r\n")) for _ in range(4)]
        record = fields[0] + b"".join(s + f for s, f in zip(separators, fields[1:]))
        roll = chance.random()
        if roll < 0.04:
            record = record[: chance.randint(0, len(record))]  # cut short
        end = chance.choice((b"\r\n",) * 6 + (b"\n", b"\n", b",", b""))
        content += record + end
        if chance.random() < 0.04:
            content += chance.choice((b"\r\n", b"\0", b"\x1a"))
    content += chance.choice(NO_DATA_TAILS)
    if chance.random() < 0.15:
        content += b"\x1a" + chance.choice((b"", b"hidden", sort_line(9), b"\r\n"))
    return content


@dataclass
class Trial:
    number: int
    original: bytes
    problems: list[str]
    mended: bool = False


def try_the_mend(number: int, original: bytes, scratch: Path) -> Trial:
    """check, search, check --fix, search and check --fix again on one file."""
    trial = Trial(number, original, [])
    folder = scratch / str(number)
    folder.mkdir()
    (folder / "bulbs.dat").write_bytes(b"")
    path = folder / "bulbs2.dat"
    path.write_bytes(original)
    checked = run_verdant(folder, "check", text=True)
    before = run_verdant(folder, "search", "name", "")
    fixed = run_verdant(folder, "check", "--fix", text=True)
    after = run_verdant(folder, "search", "name", "")
    mended = path.read_bytes()
    again = run_verdant(folder, "check", "--fix", text=True)
    problem = trial.problems.append
    if checked.returncode != before.returncode:
        problem(f"check exits {checked.returncode}, a search {before.returncode}")
    mendable = "(mendable by check --fix)" in checked.stdout
    trial.mended = "bulbs2.dat: mended: " in fixed.stdout
    if mendable != trial.mended:
        problem(f"check says mendable: {mendable}, check --fix mended: {trial.mended}\n{fixed.stdout}")
    if fixed.stderr:
        problem(f"check --fix said on standard error: {fixed.stderr}")
    if before.returncode == EXIT_CLEAN and "bulbs2.dat: nothing to mend" not in fixed.stdout:
        problem("a file that reads to its end was not left alone")
    if not trial.mended:
        if mended != original:
            problem(f"a file not mended was changed to {mended!r}")
        if files_in(folder) != ["bulbs.dat", "bulbs2.dat"]:
            problem(f"left {files_in(folder)}")
    else:
        if (after.returncode, records(after)) != (EXIT_CLEAN, records(before)):
            problem(f"a search before the mend printed\n{before.stdout!r}\nand after it (exit {after.returncode})\n{after.stdout!r}")
        if (folder / "bulbs2.dat.bak").read_bytes() != original:
            problem("the backup is not the original")
        if fixed.returncode != EXIT_CLEAN:
            problem(f"a mended file's check --fix exits {fixed.returncode}")
    if path.read_bytes() != mended or "bulbs2.dat: mended: " in again.stdout:
        problem(f"a second check --fix changed the file:\n{again.stdout}")
    shutil.rmtree(folder)
    return trial


class RandomFilesTest(unittest.TestCase):
    def test_check_agrees_with_the_reader_and_the_mend_keeps_every_record(self):
        chance = random.Random(SEED)
        files = [random_sort_file(chance) for _ in range(RANDOM_FILES)]
        with tempfile.TemporaryDirectory(prefix="verdant-random-check-") as scratch:
            with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
                trials = list(pool.map(lambda n: try_the_mend(n, files[n], Path(scratch)), range(len(files))))
        mends = sum(trial.mended for trial in trials)
        print(f"\n{len(trials)} random files (seed {SEED}): {mends} mended")
        # The mix holds both kinds, or the comparison says little.
        self.assertGreater(mends, len(trials) // 10)
        self.assertLess(mends, len(trials) * 3 // 4)
        for trial in trials:
            with self.subTest(file=trial.number, content=trial.original):
                self.assertEqual(trial.problems, [])


if __name__ == "__main__":
    unittest.main()

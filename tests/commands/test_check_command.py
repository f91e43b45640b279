"""verdant check and check --fix through the real program: the exit statuses,
the report's lines naming file, line and byte, and a mend that leaves a file
every search reads to its end."""

import os
import re
import resource
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))
SAMPLE = Path(__file__).resolve().parents[2] / "data"

EXIT_CLEAN, EXIT_REPORTED, EXIT_USAGE = 0, 1, 2

# "bulbs2.dat:12: byte 1043: ..." or a file's own line, "bulbs2.dat: ..."
FINDING = re.compile(r"^(bulbs2?\.dat):(\d+): byte (\d+): \S")
FILE_LINE = re.compile(r"^(bulbs2?\.dat): \S")


def sort_line(n: int, end: bytes = b"\r\n") -> bytes:
    return b'"Sun",%d,"Plant %d","Bedding","BULB"' % (n, n) + end


class CheckCommandTest(unittest.TestCase):
    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="verdant-check-"))
        for name in ("bulbs.dat", "bulbs2.dat"):
            shutil.copy(SAMPLE / name, self.folder / name)

    def tearDown(self) -> None:
        shutil.rmtree(self.folder)

    def check(self, *arguments: str) -> subprocess.CompletedProcess:
        return subprocess.run(
            [str(BINARY), "-C", str(self.folder), "check", *arguments],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=60,
        )

    def assert_every_line_names_its_file(self, output: str) -> None:
        for line in output.splitlines():
            self.assertTrue(FINDING.match(line) or FILE_LINE.match(line), line)

    def test_the_sample_reads_cleanly_and_exits_0(self):
        done = self.check()
        self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout)
        self.assertEqual(
            done.stdout,
            "bulbs2.dat: 82 records, no findings\nbulbs.dat: 82 records, no findings\n",
        )
        self.assertEqual(done.stderr, "")

    def test_a_finding_names_file_line_and_byte_and_exits_1(self):
        lines = [sort_line(n) for n in range(1, 6)]
        lines[2] = sort_line(3, b"\n")
        (self.folder / "bulbs2.dat").write_bytes(b"".join(lines) + b"\r\n")
        done = self.check()
        self.assertEqual(done.returncode, EXIT_REPORTED)
        self.assert_every_line_names_its_file(done.stdout)
        findings = [FINDING.match(line).groups() for line in done.stdout.splitlines()
                    if FINDING.match(line)]
        line_start = str(len(b"".join(lines[:2])))
        self.assertIn(("bulbs2.dat", "3", line_start), findings)
        self.assertIn(("bulbs2.dat", "6", str(len(b"".join(lines)))), findings)
        self.assertIn("Input past end of file in record 6", done.stdout)
        self.assertTrue(done.stdout.endswith("bulbs.dat: 82 records, no findings\n"))

    def test_a_missing_file_is_reported_and_the_other_still_checked(self):
        (self.folder / "bulbs.dat").unlink()
        done = self.check()
        self.assertEqual(done.returncode, EXIT_REPORTED)
        self.assertEqual(
            done.stdout,
            "bulbs2.dat: 82 records, no findings\n"
            "bulbs.dat: File not found\n"
            "bulbs.dat: not read, 1 finding\n",
        )

    def test_a_usage_error_exits_2(self):
        for arguments in (("extra",), ("--format=csv",)):
            with self.subTest(arguments):
                done = self.check(*arguments)
                self.assertEqual(done.returncode, EXIT_USAGE)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.startswith("verdant: "), done.stderr)

    def test_fix_mends_the_file_keeps_the_original_and_then_every_search_reads_it(self):
        original = b"".join(sort_line(n, b"\n") for n in range(1, 4)) + b"\n \n"
        (self.folder / "bulbs2.dat").write_bytes(original)
        done = self.check("--fix")
        self.assertEqual(done.returncode, EXIT_CLEAN, done.stdout + done.stderr)
        self.assertIn("bulbs2.dat: mended: 3 line ends in LF alone made CR LF, 2 empty or "
                      "blank lines after the last record removed; the original is kept as "
                      "bulbs2.dat.bak\n", done.stdout)
        self.assertEqual((self.folder / "bulbs2.dat.bak").read_bytes(), original)
        self.assertEqual((self.folder / "bulbs2.dat").read_bytes(),
                         b"".join(sort_line(n) for n in range(1, 4)))
        self.assertEqual(self.check().returncode, EXIT_CLEAN)
        search = subprocess.run(
            [str(BINARY), "-C", str(self.folder), "search", "height", "1", "99"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertEqual((search.returncode, len(search.stdout.splitlines())), (0, 1 + 3))

    def test_fix_that_cannot_write_says_so_on_standard_error_and_exits_1(self):
        original = b"".join(sort_line(n, b"\n") for n in range(1, 4))
        (self.folder / "bulbs2.dat").write_bytes(original)

        def small_file_size_limit() -> None:  # a full disk, for the mended copy
            resource.setrlimit(resource.RLIMIT_FSIZE,
                               (20, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

        done = subprocess.run(
            [str(BINARY), "-C", str(self.folder), "check", "--fix"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60,
            preexec_fn=small_file_size_limit)
        self.assertEqual(done.returncode, EXIT_REPORTED)
        self.assertEqual(done.stderr, "verdant: bulbs2.dat: not mended, left as it was: cannot "
                                      "write the mended copy: Disk full\n")
        self.assertEqual((self.folder / "bulbs2.dat").read_bytes(), original)
        self.assertEqual(sorted(path.name for path in self.folder.iterdir()),
                         ["bulbs.dat", "bulbs2.dat"])


if __name__ == "__main__":
    unittest.main()

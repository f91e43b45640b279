"""The commands for scripts through the real program: what reaches standard
output and standard error, and the exit statuses, with no terminal at all."""

import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))
SAMPLE = Path(__file__).resolve().parents[2] / "data"

SORT_HEADER = "LightColorSeason\tHeight\tNames\tUses\tClass\n"
CULTURAL_FIELDS = (
    "CommonName ReferTo BotanicalName Class Sowing1 Sowing2 Germination Transplanting Soil "
    "Propagation1 Propagation2 Propagation3 Comments1 Comments2 Comments3"
).split()

EXIT_DONE, EXIT_FATAL, EXIT_USAGE = 0, 1, 2


def sort_line(light: bytes, height: bytes, names: bytes) -> bytes:
    return b'"%s",%s,"%s","Bed","BULB"\r\n' % (light, height, names)


class ScriptCommandsTest(unittest.TestCase):
    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="verdant-commands-"))

    def tearDown(self) -> None:
        for path in self.folder.iterdir():
            path.unlink()
        self.folder.rmdir()

    def run_verdant(self, *arguments: str, folder: Path | None = None) -> subprocess.CompletedProcess:
        return subprocess.run(
            [str(BINARY), "-C", str(folder or self.folder), *arguments],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=30,
            env={**os.environ, "LC_ALL": "C.UTF-8"},
        )

    def test_each_command_answers_the_sample_on_standard_output(self):
        for arguments, first_line, rows in (
            (("search", "name", "lily"), SORT_HEADER, 19),
            (("search", "uses", "FRAGRANCE"), SORT_HEADER, None),
            (("search", "light", "shade"), SORT_HEADER, None),
            (("search", "height", "1", "99"), SORT_HEADER, 82),
            (("show", "tulip"), "\t".join(CULTURAL_FIELDS) + "\n", None),
            (("list",), "\t".join(CULTURAL_FIELDS) + "\n", 82),
        ):
            with self.subTest(arguments):
                done = self.run_verdant(*arguments, folder=SAMPLE)
                self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
                lines = done.stdout.decode().splitlines(keepends=True)
                self.assertEqual(lines[0], first_line)
                self.assertGreater(len(lines), 1, "the sample has such plants")
                if rows is not None:
                    self.assertEqual(len(lines) - 1, rows)

    def test_formats_tsv_csv_and_json_hold_the_same_records(self):
        (self.folder / "bulbs2.dat").write_bytes(
            sort_line(b"Sun, Red", b"17.5", b"Caf\x82, 'x'") + sort_line(b"Sun", b"3", b"Rose\r\nclimbing")
        )
        tsv = self.run_verdant("search", "height", "1", "99")
        csv = self.run_verdant("--format=csv", "search", "height", "1", "99")
        as_json = self.run_verdant("--format", "json", "search", "height", "1", "99")
        for done in (tsv, csv, as_json):
            self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
        self.assertEqual(
            tsv.stdout.decode(),
            SORT_HEADER + "Sun, Red\t18\tCafé, 'x'\tBed\tBULB\nSun\t3\tRose\\r\\nclimbing\tBed\tBULB\n",
        )
        self.assertEqual(
            csv.stdout.decode(),
            "LightColorSeason,Height,Names,Uses,Class\r\n"
            "\"Sun, Red\",18,\"Café, 'x'\",Bed,BULB\r\nSun,3,\"Rose\r\nclimbing\",Bed,BULB\r\n",
        )
        self.assertEqual(
            json.loads(as_json.stdout),
            [
                {"LightColorSeason": "Sun, Red", "Height": 18, "Names": "Café, 'x'", "Uses": "Bed", "Class": "BULB"},
                {"LightColorSeason": "Sun", "Height": 3, "Names": "Rose\r\nclimbing", "Uses": "Bed", "Class": "BULB"},
            ],
        )

    def test_nothing_found_prints_the_header_alone(self):
        (self.folder / "bulbs2.dat").write_bytes(sort_line(b"Sun", b"3", b"Rose"))
        for format_name, expected in (("tsv", SORT_HEADER), ("csv", SORT_HEADER.replace("\t", ",").replace("\n", "\r\n")), ("json", "[]\n")):
            with self.subTest(format_name):
                done = self.run_verdant("--format", format_name, "search", "name", "zzqx")
                self.assertEqual((done.returncode, done.stdout.decode(), done.stderr), (EXIT_DONE, expected, b""))

    def test_a_fault_ends_with_one_line_after_the_rows_before_it(self):
        (self.folder / "bulbs2.dat").write_bytes(
            sort_line(b"Sun", b"3", b"Rose") + sort_line(b"Sun", b"40000", b"Aster") + sort_line(b"Sun", b"4", b"Iris")
        )
        done = self.run_verdant("search", "name", "r")
        self.assertEqual(done.returncode, EXIT_FATAL)
        self.assertEqual(done.stdout.decode(), SORT_HEADER + "Sun\t3\tRose\tBed\tBULB\n")
        self.assertEqual(
            done.stderr.decode(), "verdant: bulbs2.dat: Overflow in record 2, which starts at byte 29\n"
        )

    def test_the_failing_record_is_placed_exactly_in_a_large_file(self):
        # Read ahead on a thread, across many buffers, with a record in
        # another form (unquoted, rounded) now and then.
        plain = sort_line(b"Sun", b"3", b"Rose")
        other = b"Sun,2.5 ,Rose,Bed,BULB\r\n"
        body = b"".join(other if i % 1000 == 0 else plain for i in range(160_000))
        for tail, message in ((b'"Sun",3,"Rose"\r\n', "Input past end of file"), (b'"Sun",99999,"x","y","z"\r\n', "Overflow")):
            with self.subTest(message):
                (self.folder / "bulbs2.dat").write_bytes(body + tail)
                done = self.run_verdant("search", "name", "zzqx")
                self.assertEqual(done.returncode, EXIT_FATAL)
                self.assertEqual(
                    done.stderr.decode(),
                    f"verdant: bulbs2.dat: {message} in record 160001, which starts at byte {len(body)}\n",
                )

    def test_a_missing_file_is_named(self):
        done = self.run_verdant("list")
        self.assertEqual((done.returncode, done.stdout), (EXIT_FATAL, b""))
        self.assertEqual(done.stderr.decode(), "verdant: bulbs.dat: File not found\n")

    def test_usage_errors_exit_2_and_say_what_is_wrong(self):
        for arguments, problem in (
            (("search",), "verdant: search needs name, uses or light and a TEXT, or height LOW HIGH"),
            (("search", "colour", "red"), "verdant: search needs name, uses or light and a TEXT, or height LOW HIGH"),
            (("search", "name"), "verdant: search needs name, uses or light and a TEXT, or height LOW HIGH"),
            (("search", "height", "0", "5"), None),
            (("search", "height", "5", "100"), None),
            (("search", "height", "9", "5"), None),
            (("search", "height", "5", "x"), None),
            (("search", "height", "-5", "5"), "verdant: unknown option -5"),
            (("search", "height", "--", "-5", "5"), None),
            (("show",), "verdant: show needs one TEXT"),
            (("list", "x"), "verdant: unexpected argument 'x'"),
            (("--format=xml", "list"), "verdant: unknown format 'xml' (tsv, csv or json)"),
            (("--format=csv",), "verdant: option --format is for search, show and list"),
            (("--fix", "list"), "verdant: option --fix is for check"),
        ):
            with self.subTest(arguments):
                done = self.run_verdant(*arguments)
                self.assertEqual((done.returncode, done.stdout), (EXIT_USAGE, b""))
                first = done.stderr.decode().splitlines()[0]
                if problem is None:
                    self.assertTrue(first.startswith("verdant: search height needs whole numbers"), first)
                else:
                    self.assertEqual(first, problem)
                self.assertIn("Usage: verdant", done.stderr.decode())

    def test_a_text_is_taken_in_the_locale_and_matched_in_code_page_437(self):
        (self.folder / "bulbs2.dat").write_bytes(sort_line(b"Sun", b"3", b"Caf\x82") + sort_line(b"Sun", b"4", b"Cafe"))
        done = self.run_verdant("search", "name", "é")
        self.assertEqual(done.stdout.decode(), SORT_HEADER + "Sun\t3\tCafé\tBed\tBULB\n")
        refused = self.run_verdant("search", "name", "\u4e00")
        self.assertEqual(refused.returncode, EXIT_USAGE)

    def test_output_that_cannot_be_written_is_a_failure(self):
        for arguments in (("search", "name", "lily"), ("list",), ("check",)):
            with self.subTest(arguments), open("/dev/full", "wb") as full:
                done = subprocess.run(
                    [str(BINARY), "-C", str(SAMPLE), *arguments],
                    stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE, timeout=30,
                )
                self.assertEqual(done.returncode, EXIT_FATAL)
                self.assertEqual(done.stderr, b"verdant: cannot write standard output\n")

    def test_a_reader_that_goes_away_ends_the_program_quietly(self):
        # As head does: the rows come at once, and a full pipe whose reader
        # has gone neither holds the program up nor makes it complain.
        lines = b"".join(sort_line(b"Sun", b"3", b"Rose %d" % i) for i in range(200_000))
        (self.folder / "bulbs2.dat").write_bytes(lines)
        with subprocess.Popen(
            [str(BINARY), "-C", str(self.folder), "search", "name", "rose"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        ) as program:
            self.assertEqual(program.stdout.readline(), SORT_HEADER.encode())
            self.assertEqual(program.stdout.readline(), b"Sun\t3\tRose 0\tBed\tBULB\n")
            program.stdout.close()
            program.wait(timeout=30)
            self.assertEqual(program.stderr.read(), b"")


if __name__ == "__main__":
    unittest.main()

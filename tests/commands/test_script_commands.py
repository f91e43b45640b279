"""The commands for scripts through the real program: what reaches standard
output and standard error, and the exit statuses, with no terminal at all."""

import fcntl
import json
import os
import signal
import subprocess
import termios
import time
import unittest
from pathlib import Path

from command_runs import BINARY, CommandTestCase

SAMPLE = Path(__file__).resolve().parents[2] / "data"

SORT_HEADER = "LightColorSeason\tHeight\tNames\tUses\tClass\n"
CULTURAL_FIELDS = (
    "CommonName ReferTo BotanicalName Class Sowing1 Sowing2 Germination Transplanting Soil "
    "Propagation1 Propagation2 Propagation3 Comments1 Comments2 Comments3"
).split()

EXIT_DONE, EXIT_FATAL, EXIT_USAGE = 0, 1, 2
EXIT_READER_GONE = 128 + signal.SIGPIPE

SYNOPSIS = (
    "Usage: verdant [-C DIR]\n"
    "       verdant [-C DIR] init [FOLDER]\n"
    "       verdant [-C DIR] [--format=FORMAT] [--count] search CRITERION...\n"
    "       verdant [-C DIR] [--format=FORMAT] [--count] show TEXT\n"
    "       verdant [-C DIR] [--format=FORMAT] [--count] list\n"
    "       verdant [-C DIR] [--format=FORMAT] [--dry-run] add sort|cultural [FILE]\n"
    "       verdant [-C DIR] check [--fix]\n"
    "Try 'verdant --help' for more information.\n"
)


def sort_line(light: bytes, height: bytes, names: bytes) -> bytes:
    return b'"%s",%s,"%s","Bed","BULB"\r\n' % (light, height, names)


class ScriptCommandsTest(CommandTestCase):
    FOLDER_PREFIX = "verdant-commands-"

    def test_each_command_answers_the_sample_on_standard_output(self):
        for arguments, first_line, rows in (
            (("search", "name", "lily"), SORT_HEADER, 26),
            (("search", "uses", "FRAGRANCE"), SORT_HEADER, None),
            (("search", "light", "shade"), SORT_HEADER, None),
            (("search", "height", "1", "99"), SORT_HEADER, 106),
            (("show", "tulip"), "\t".join(CULTURAL_FIELDS) + "\n", None),
            (("list",), "\t".join(CULTURAL_FIELDS) + "\n", 106),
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

    def test_a_fault_ends_with_one_line_after_whole_output_of_the_rows_before_it(self):
        rose = sort_line(b"Sun", b"3", b"Rose")
        fault = sort_line(b"Sun", b"40000", b"Aster")
        json_rose = '{"LightColorSeason":"Sun","Height":3,"Names":"Rose","Uses":"Bed","Class":"BULB"}'
        for before, format_name, expected in (
            (rose, "tsv", SORT_HEADER + "Sun\t3\tRose\tBed\tBULB\n"),
            (rose, "json", "[\n" + json_rose + "\n]\n"),
            (b"", "csv", SORT_HEADER.replace("\t", ",").replace("\n", "\r\n")),
            (b"", "json", "[]\n"),
        ):
            with self.subTest(format_name, rows_before=bool(before)):
                (self.folder / "bulbs2.dat").write_bytes(before + fault + sort_line(b"Sun", b"4", b"Iris"))
                done = self.run_verdant("--format", format_name, "search", "name", "r")
                self.assertEqual(done.returncode, EXIT_FATAL)
                self.assertEqual(done.stdout.decode(), expected)
                self.assertEqual(
                    done.stderr.decode(),
                    f"verdant: bulbs2.dat: Overflow in record {2 if before else 1}, which starts at byte "
                    f"{len(before)} (the output is incomplete)\n",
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
                    f"verdant: bulbs2.dat: {message} in record 160001, which starts at byte {len(body)}"
                    " (the output is incomplete)\n",
                )

    def test_a_missing_file_is_named_as_the_screens_name_it(self):
        line = f"verdant: %s: File not found in {self.folder} (verdant init {self.folder} copies the sample database there)\n"
        for arguments, expected in (
            (("list",), "\t".join(CULTURAL_FIELDS) + "\n"),
            (("--format=json", "search", "uses", "bed"), "[]\n"),
        ):
            with self.subTest(arguments):
                done = self.run_verdant(*arguments)
                self.assertEqual(done.returncode, EXIT_FATAL)
                self.assertEqual(done.stdout.decode(), expected)
                file = "bulbs.dat" if arguments == ("list",) else "bulbs2.dat"
                self.assertEqual(done.stderr.decode(), line % file)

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
            (("--format=csv",), "verdant: option --format is for search, show, list and add"),
            (("--fix", "list"), "verdant: option --fix is for check"),
            (("--help", "list"), "verdant: unexpected argument 'list' (--help and --version take none)"),
            (("--version", "extra"), "verdant: unexpected argument 'extra' (--help and --version take none)"),
            (("-C", "", "list"), "verdant: the name of the data folder is empty"),
        ):
            with self.subTest(arguments):
                done = self.run_verdant(*arguments)
                self.assertEqual((done.returncode, done.stdout), (EXIT_USAGE, b""))
                first, rest = done.stderr.decode().split("\n", 1)
                if problem is None:
                    self.assertTrue(first.startswith("verdant: search height needs whole numbers"), first)
                else:
                    self.assertEqual(first, problem)
                self.assertEqual(rest, SYNOPSIS, "the synopsis alone, so the problem stays on the screen")

    def test_a_text_is_shaped_as_the_prompt_shapes_a_typed_answer(self):
        (self.folder / "bulbs2.dat").write_bytes(
            sort_line(b"Sun", b"3", b"Lily") + sort_line(b"Sun", b"4", b"Rose, climbing") + sort_line(b"Sun", b"5", b" lily ")
        )
        every = ["Lily", "Rose, climbing", " lily "]
        for text, names in (
            ("lily", ["Lily", " lily "]),
            ("  lily \t", None),
            (" lily  ", ["Lily", " lily "]),
            ('"lily"', ["Lily", " lily "]),
            ('" lily "', [" lily "]),
            ('"e, c"', ["Rose, climbing"]),
            ('"e, c', ["Rose, climbing"]),
            ('  "e, c"  ', ["Rose, climbing"]),
            ("", every),
            ("   ", every),
            ('""', every),
        ):
            with self.subTest(text=text):
                done = self.run_verdant("search", "name", text)
                if names is None:
                    self.assertEqual(done.returncode, EXIT_USAGE)
                    continue
                self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
                rows = done.stdout.decode().splitlines()[1:]
                self.assertEqual([row.split("\t")[2] for row in rows], names)

    def test_a_text_the_prompt_would_not_take_is_a_usage_error_that_says_why(self):
        refused = "verdant: the prompt refuses this TEXT (Redo from start): a comma outside double quotes, or more after the closing quote"
        for command in (("search", "uses"), ("show",)):
            for text, problem in (
                ("rose, climbing", refused),
                ('"rose" climbing', refused),
                ("ro\tse", "verdant: the TEXT holds ^I, a control character, which the prompt takes as a key, not as text"),
                ("rose\x1b", "verdant: the TEXT holds ^[, a control character, which the prompt takes as a key, not as text"),
                ("ro\x7fse", "verdant: the TEXT holds ^?, a control character, which the prompt takes as a key, not as text"),
                ("rose\x1b[A", "verdant: the TEXT holds ^[[A, an escape sequence, which the prompt takes as a key, not as text"),
                ("\u4e00", "verdant: the TEXT holds a character that code page 437 has not"),
            ):
                with self.subTest(command=command, text=text):
                    done = self.run_verdant(*command, text, folder=SAMPLE)
                    self.assertEqual((done.returncode, done.stdout), (EXIT_USAGE, b""))
                    self.assertEqual(done.stderr.decode(), problem + "\n" + SYNOPSIS)

    def test_help_says_an_empty_text_lists_every_record(self):
        done = subprocess.run([str(BINARY), "--help"], capture_output=True, timeout=30)
        self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
        self.assertIn("an empty TEXT lists all", done.stdout.decode())

    def test_a_text_is_taken_in_the_locale_and_matched_in_code_page_437(self):
        (self.folder / "bulbs2.dat").write_bytes(sort_line(b"Sun", b"3", b"Caf\x82") + sort_line(b"Sun", b"4", b"Cafe"))
        done = self.run_verdant("search", "name", "é")
        self.assertEqual(done.stdout.decode(), SORT_HEADER + "Sun\t3\tCafé\tBed\tBULB\n")

    def test_output_that_cannot_be_written_is_a_failure(self):
        full_disk = b"verdant: cannot write standard output: No space left on device\n"
        closed = b"verdant: cannot write standard output: Bad file descriptor\n"
        init = ("init", str(self.folder / "new"))
        for arguments in (("search", "name", "lily"), ("list",), ("check",), ("--help",), ("--version",), init):
            for message, stdout, close_it in ((full_disk, "/dev/full", False), (closed, os.devnull, True)):
                with self.subTest(arguments, closed=close_it), open(stdout, "wb") as out:
                    done = subprocess.run(
                        [str(BINARY), "-C", str(SAMPLE), *arguments],
                        stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE, timeout=30,
                        preexec_fn=(lambda: os.close(1)) if close_it else None,
                    )
                    self.assertEqual((done.returncode, done.stderr), (EXIT_FATAL, message))
                for copied in (self.folder / "new").glob("*"):
                    copied.unlink()

    def test_a_non_blocking_output_is_waited_for(self):
        lines = b"".join(sort_line(b"Sun", b"3", b"Rose %d" % i) for i in range(20_000))
        (self.folder / "bulbs2.dat").write_bytes(lines)
        expected = self.run_verdant("search", "name", "rose").stdout
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        with os.fdopen(read_end, "rb") as reader, subprocess.Popen(
            [str(BINARY), "-C", str(self.folder), "search", "name", "rose"],
            stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.PIPE,
        ) as program:
            os.close(write_end)
            # Not a byte is read before the pipe is full: the program meets
            # EAGAIN, whatever the pace of the machine.
            capacity = fcntl.fcntl(reader.fileno(), 1032)  # F_GETPIPE_SZ
            deadline = time.monotonic() + 30
            while self.bytes_waiting(reader) < capacity and time.monotonic() < deadline:
                time.sleep(0.01)
            self.assertEqual(reader.read(), expected)
            self.assertEqual((program.wait(timeout=30), program.stderr.read()), (EXIT_DONE, b""))

    @staticmethod
    def bytes_waiting(reader) -> int:
        return int.from_bytes(fcntl.ioctl(reader.fileno(), termios.FIONREAD, b"\0" * 4), "little")

    def test_a_reader_that_goes_away_ends_the_program_quietly(self):
        # As head does: the rows come at once, and a full pipe whose reader
        # has gone neither holds the program up nor makes it complain,
        # whether SIGPIPE ends it or, ignored by the caller, EPIPE does.
        lines = b"".join(sort_line(b"Sun", b"3", b"Rose %d" % i) for i in range(200_000))
        (self.folder / "bulbs2.dat").write_bytes(lines)
        for sigpipe_as_by_default, status in ((True, -signal.SIGPIPE), (False, EXIT_READER_GONE)):
            with self.subTest(sigpipe_as_by_default=sigpipe_as_by_default), subprocess.Popen(
                [str(BINARY), "-C", str(self.folder), "search", "name", "rose"],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                restore_signals=sigpipe_as_by_default,
            ) as program:
                self.assertEqual(program.stdout.readline(), SORT_HEADER.encode())
                self.assertEqual(program.stdout.readline(), b"Sun\t3\tRose 0\tBed\tBULB\n")
                program.stdout.close()
                self.assertEqual((program.wait(timeout=30), program.stderr.read()), (status, b""))


if __name__ == "__main__":
    unittest.main()

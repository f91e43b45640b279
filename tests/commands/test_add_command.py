"""verdant add through the real program: the records it reads in each
format, the bytes it leaves in the data files, what it says on standard
error and its exit statuses; that input it refuses, a write that fails and
a signal leave the files as they were, and that other programs' appends
are kept."""

import fcntl
import os
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))
SAMPLE = Path(__file__).resolve().parents[2] / "data"

EXIT_DONE, EXIT_FATAL, EXIT_USAGE = 0, 1, 2
SORT_HEADER = "LightColorSeason\tHeight\tNames\tUses\tClass\n"
SORT_CSV_HEADER = "LightColorSeason,Height,Names,Uses,Class\r\n"
CULTURAL_FIELDS = (
    "CommonName ReferTo BotanicalName Class Sowing1 Sowing2 Germination Transplanting Soil "
    "Propagation1 Propagation2 Propagation3 Comments1 Comments2 Comments3"
).split()
OLD_LINE = b'"Shade",3,"Old","Bed","BULB"\r\n'
WAIT_LIMIT = 30.0


def data_files(folder: Path) -> dict[str, bytes]:
    return {name: (folder / name).read_bytes() for name in ("bulbs.dat", "bulbs2.dat") if (folder / name).exists()}


class AddCommandTest(unittest.TestCase):
    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix="verdant-add-"))

    def tearDown(self) -> None:
        shutil.rmtree(self.folder)

    def run_verdant(self, *arguments: str, input: bytes = b"", folder: Path | None = None, **options) -> subprocess.CompletedProcess:
        return subprocess.run(
            [str(BINARY), "-C", str(folder or self.folder), *arguments],
            input=input,
            capture_output=True,
            timeout=60,
            env={**os.environ, "LC_ALL": "C.UTF-8"},
            **options,
        )

    def printed(self, *arguments: str, folder: Path) -> bytes:
        done = self.run_verdant(*arguments, folder=folder)
        self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
        return done.stdout

    def test_what_the_commands_print_adds_back_as_the_same_records(self):
        # Into empty files, the sample's lines come back byte for byte, and
        # a file of awkward texts reads back field for field.
        awkward = self.folder / "awkward"
        awkward.mkdir()
        (awkward / "bulbs2.dat").write_bytes(
            b'"Sun, Red",-7,"Caf\x82 \x01\x1b\x7f\xff, \'x\'","Rose\r\nclimbing","\t\\n"\r\n'
            b'" lead",32767,"","",""\r\n'
        )
        (awkward / "bulbs.dat").write_bytes(b'"' + b'","'.join(b"f%d\x9b\\\t" % i for i in range(15)) + b'"\r\n')
        for source in (SAMPLE, awkward):
            for format_name in ("tsv", "csv", "json"):
                for kind, printing, file in (("sort", ("search", "name", ""), "bulbs2.dat"), ("cultural", ("show", ""), "bulbs.dat")):
                    with self.subTest(source=source.name, format=format_name, kind=kind):
                        into = self.folder / f"into-{source.name}-{format_name}-{kind}"
                        into.mkdir()
                        (into / file).write_bytes(b"")
                        rows = self.printed("--format", format_name, *printing, folder=source)
                        done = self.run_verdant("add", kind, "--format", format_name, input=rows, folder=into)
                        count = len((source / file).read_bytes().split(b"\r\n")) - 1 if source == SAMPLE else rows.count(b"Caf") + rows.count(b"lead") + rows.count(b"f14")
                        self.assertEqual((done.returncode, done.stdout), (EXIT_DONE, b""))
                        self.assertEqual(done.stderr.decode(), f"verdant: added {count} record{'s' if count != 1 else ''} to {file}\n")
                        self.assertEqual(self.printed("--format", format_name, *printing, folder=into), rows)
                        if source == SAMPLE:
                            self.assertEqual((into / file).read_bytes(), (SAMPLE / file).read_bytes())

    def test_records_go_where_choice_7_puts_a_line_and_as_it_stores_them(self):
        hidden = b"\x1aafter the mark"
        (self.folder / "bulbs2.dat").write_bytes(OLD_LINE + hidden)
        rows = SORT_HEADER + 'Sun\t18\t5" pot\tBorder\tBULB\n' + "Shade, Blue\t-3\tSquill\\tScilla\tRock Garden\tPERENNIAL\r\n"
        done = self.run_verdant("add", "sort", input=rows.encode())
        self.assertEqual((done.returncode, done.stdout, done.stderr), (EXIT_DONE, b"", b"verdant: added 2 records to bulbs2.dat\n"))
        self.assertEqual(
            (self.folder / "bulbs2.dat").read_bytes(),
            OLD_LINE + b'"Sun",18,"5\' pot","Border","BULB"\r\n"Shade, Blue",-3,"Squill\tScilla","Rock Garden","PERENNIAL"\r\n',
        )
        self.assertFalse((self.folder / "bulbs.dat").exists(), "the other file is not touched")

    def test_a_missing_data_file_is_created_and_a_file_operand_is_read(self):
        plants = self.folder / "plants.csv"
        plants.write_bytes((SORT_CSV_HEADER + '"Sun, Yellow, Spring",6,"Crocus / Crocus","Rock Garden, Border",BULB\r\n').encode())
        done = self.run_verdant("--format=csv", "add", "sort", str(plants))
        self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b"verdant: added 1 record to bulbs2.dat\n"))
        self.assertEqual((self.folder / "bulbs2.dat").read_bytes(), b'"Sun, Yellow, Spring",6,"Crocus / Crocus","Rock Garden, Border","BULB"\r\n')
        found = self.run_verdant("search", "name", "crocus", "uses", "border")
        self.assertEqual(found.stdout.decode(), SORT_HEADER + "Sun, Yellow, Spring\t6\tCrocus / Crocus\tRock Garden, Border\tBULB\n")
        done = self.run_verdant("add", "sort", str(self.folder / "missing.tsv"))
        self.assertEqual((done.returncode, done.stderr.decode()), (EXIT_FATAL, f"verdant: {self.folder / 'missing.tsv'}: No such file or directory\n"))

    def test_input_it_refuses_names_the_line_or_element_and_changes_no_file(self):
        good = 'Sun\t3\tRose\tBed\tBULB\n'
        header_problem = ("the header row must name the fields LightColorSeason, Height, Names, Uses and Class in this order, "
                          "as search prints them")
        json_record = '{"LightColorSeason":"Sun","Height":3,"Names":"Rose","Uses":"Bed","Class":"BULB"}'
        for format_name, rows, problem in (
            ("tsv", "", "1: the input is empty, where the header row of field names was due"),
            ("tsv", "Light\tHeight\tNames\tUses\tClass\n" + good, "1: " + header_problem),
            ("tsv", SORT_HEADER + good + "Sun\t3\tRose\tBed\n", "3: 4 fields where a record has 5"),
            ("tsv", SORT_HEADER + good + "Sun\t3x\tRose\tBed\tBULB\n", "3: Height '3x' is not a whole number"),
            ("tsv", SORT_HEADER + "Sun\t\tRose\tBed\tBULB\n", "2: Height '' is not a whole number"),
            ("tsv", SORT_HEADER + good + "Sun\t32768\tRose\tBed\tBULB\n", "3: Height 32768 is out of range: a Height is from -32768 to 32767"),
            ("tsv", SORT_HEADER + "Sun\t3\tRo\\se\tBed\tBULB\n", "2: a backslash before 's', where the output writes only \\t, \\n, \\r and \\\\"),
            ("tsv", SORT_HEADER + "Sun\t3\t\u4e00\tBed\tBULB\n", "2: Names holds U+4E00, a character code page 437 has not"),
            ("tsv", SORT_HEADER + "Sun\t3\tRose\u2192\tBed\tBULB\n", "2: Names holds U+2192, byte 26, which would end the data of the file"),
            ("tsv", SORT_HEADER + "Sun\t3\tRo\x1bse\tBed\tBULB\n", "2: Names holds the control character \\x1b, which the commands print as its glyph, never as itself"),
            ("tsv", SORT_HEADER + "Sun\t3\t" + "x" * 256 + "\tBed\tBULB\n", "2: Names is 256 characters long, more than the 255 a field of choice 7 takes"),
            ("tsv", SORT_HEADER + "Sun\t3\t" + "x" * 70_000 + "\n", "2: the line is longer than 65536 bytes, more than a record"),
            ("csv", SORT_CSV_HEADER + 'Sun,3,"Rose,Bed,BULB\r\n', "2: a field in double quotes is not closed before the input's end"),
            ("csv", SORT_CSV_HEADER + 'Sun,3,Ro"se,Bed,BULB\r\n', "2: a double quote inside a field that is not in double quotes"),
            ("csv", SORT_CSV_HEADER + 'Sun,3,"Rose"x,Bed,BULB\r\n', "2: more after a field's closing double quote than a comma or the row's end"),
            ("csv", SORT_CSV_HEADER + 'Sun,3,Rose,Bed,BULB,\r\n', "2: 6 fields where a record has 5"),
            ("json", "", "1: the input is empty, where a json array of records was due"),
            ("json", "{}", "1: the input is not a json array of records"),
            ("json", "[" + json_record + ",\n" + json_record.replace('"Height":3', '"Height":"3"') + "]", "2: element 2: Height must be a number, not in quotes"),
            ("json", "[" + json_record.replace(',"Class":"BULB"', "") + "]", "1: element 1: the field Class is missing"),
            ("json", "[" + json_record.replace('"Class"', '"Colour"') + "]", "1: element 1: no record has a field named 'Colour'"),
            ("json", "[" + json_record.replace('"Class":"BULB"', '"Uses":"x"') + "]", "1: element 1: Uses is given twice"),
            ("json", "[" + json_record.replace('"Height":3', '"Height":2.5') + "]", "1: element 1: Height '2.5' is not a whole number"),
            ("json", "[" + json_record.replace("Rose", "Ro\\u0008se") + "]", "1: element 1: Names holds the control character \\x08, which the commands print as its glyph, never as itself"),
            ("json", "[" + json_record + "] x", "1: more after the json array's closing bracket"),
            ("json", "[" + json_record, "1: expected ',' or ']' after an element of the json array"),
        ):
            with self.subTest(format_name, problem=problem):
                (self.folder / "bulbs2.dat").write_bytes(OLD_LINE)
                done = self.run_verdant("--format", format_name, "add", "sort", input=rows.encode())
                self.assertEqual((done.returncode, done.stdout), (EXIT_FATAL, b""))
                self.assertEqual(done.stderr.decode(), f"verdant: standard input:{problem} (nothing is added)\n")
                self.assertEqual(data_files(self.folder), {"bulbs2.dat": OLD_LINE})

    def test_a_large_tsv_file_read_in_parts_adds_as_one_and_places_its_faults(self):
        # Over 64 MiB, a tsv file is read in parts on several threads: the
        # lines come out in file order, and a fault is named by its line in
        # the whole file, the first one when several parts hold one.
        count = 1_200_000
        rows = [b"Sun, Red\t%d\tRose %07d / Rosa\tBorder, Cut Flower\tPERENNIAL\n" % (i % 99 + 1, i) for i in range(count)]
        plants = self.folder / "plants.tsv"
        expected = b"".join(b'"Sun, Red",%d,"Rose %07d / Rosa","Border, Cut Flower","PERENNIAL"\r\n' % (i % 99 + 1, i) for i in range(count))
        plants.write_bytes(SORT_HEADER.encode() + b"".join(rows))
        self.assertGreater(plants.stat().st_size, 64 << 20)
        (self.folder / "bulbs2.dat").write_bytes(OLD_LINE)
        done = self.run_verdant("add", "sort", str(plants))
        self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b"verdant: added %d records to bulbs2.dat\n" % count))
        self.assertEqual((self.folder / "bulbs2.dat").read_bytes(), OLD_LINE + expected)
        for faults in ((count - 10,), (700_000, 300_000, count - 1), (0,)):
            with self.subTest(faults=faults):
                broken = list(rows)
                for index in faults:
                    broken[index] = broken[index].replace(b"Rose", b"Ro\x1bse")
                plants.write_bytes(SORT_HEADER.encode() + b"".join(broken))
                (self.folder / "bulbs2.dat").write_bytes(OLD_LINE)
                done = self.run_verdant("add", "sort", str(plants))
                self.assertEqual(done.returncode, EXIT_FATAL)
                self.assertEqual(
                    done.stderr.decode(),
                    f"verdant: {plants}:{min(faults) + 2}: Names holds the control character \\x1b, which the commands "
                    "print as its glyph, never as itself (nothing is added)\n",
                )
                self.assertEqual(data_files(self.folder), {"bulbs2.dat": OLD_LINE})

    def test_a_header_alone_adds_nothing_and_touches_no_file(self):
        for format_name, rows in (("tsv", SORT_HEADER), ("csv", SORT_CSV_HEADER), ("json", "[]\n")):
            with self.subTest(format_name):
                done = self.run_verdant("--format", format_name, "add", "sort", input=rows.encode())
                self.assertEqual((done.returncode, done.stdout, done.stderr), (EXIT_DONE, b"", b"verdant: added 0 records to bulbs2.dat\n"))
                self.assertEqual(data_files(self.folder), {})

    def test_a_dry_run_checks_and_says_what_it_would_add_and_writes_nothing(self):
        rows = self.printed("show", "lily", folder=SAMPLE)
        count = rows.count(b"\n") - 1
        done = self.run_verdant("add", "cultural", "--dry-run", input=rows)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (EXIT_DONE, b"", b"verdant: would add %d records to bulbs.dat\n" % count))
        self.assertEqual(data_files(self.folder), {})
        (self.folder / "bulbs.dat").mkdir()
        done = self.run_verdant("add", "cultural", "--dry-run", input=rows)
        self.assertEqual(done.returncode, EXIT_FATAL)
        self.assertTrue(done.stderr.decode().startswith("verdant: bulbs.dat: Path/File access error"), done.stderr)

    def test_usage_errors_exit_2(self):
        for arguments, problem in (
            (("add",), "add needs sort or cultural, then at most one FILE"),
            (("add", "plants"), "add needs sort or cultural, then at most one FILE"),
            (("add", "sort", "a", "b"), "add needs sort or cultural, then at most one FILE"),
            (("--dry-run", "list"), "option --dry-run is for add"),
            (("--fix", "add", "sort"), "option --fix is for check"),
        ):
            with self.subTest(arguments):
                done = self.run_verdant(*arguments)
                self.assertEqual((done.returncode, done.stdout), (EXIT_USAGE, b""))
                self.assertEqual(done.stderr.decode().split("\n", 1)[0], "verdant: " + problem)

    def test_a_write_that_fails_cuts_the_file_back_to_where_the_batch_began(self):
        # A file size limit lets the batch be written in part, then refuses
        # the rest, as a disk that fills up would: within its first write,
        # and, for a batch of some MiB, after two whole writes of 1 MiB.
        header, rows = self.printed("search", "name", "", folder=SAMPLE).split(b"\n", 1)
        for copies, written in ((1, 1000), (500, 5 << 19)):
            with self.subTest(copies=copies):
                (self.folder / "bulbs2.dat").write_bytes(OLD_LINE)
                limit = len(OLD_LINE) + written

                def limited():
                    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

                batch = header + b"\n" + rows * copies
                self.assertGreater(len(batch), written)
                done = self.run_verdant("add", "sort", input=batch, preexec_fn=limited)
                self.assertEqual((done.returncode, done.stdout), (EXIT_FATAL, b""))
                self.assertEqual(done.stderr.decode(),
                                 f"verdant: bulbs2.dat: Disk full in {self.folder}\n")
                self.assertEqual(data_files(self.folder), {"bulbs2.dat": OLD_LINE})

    def hold_the_lock_while(self, arguments, rows: bytes, under_the_lock):
        """Starts the command while this test holds the appenders' lock, and
        runs under_the_lock once the command has the file open (and so waits
        for the lock); lets the lock go and returns the command's end."""
        path = self.folder / "bulbs2.dat"
        with open(path, "r+b") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            program = subprocess.Popen(
                [str(BINARY), "-C", str(self.folder), *arguments],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                env={**os.environ, "LC_ALL": "C.UTF-8"},
            )
            program.stdin.write(rows)
            program.stdin.close()
            deadline = time.monotonic() + WAIT_LIMIT
            while not self.has_open(program.pid, path):
                self.assertIsNone(program.poll(), "the command ended before it opened the file")
                self.assertLess(time.monotonic(), deadline, "the command never opened the file")
                time.sleep(0.01)
            under_the_lock(held, program)
        status = program.wait(timeout=WAIT_LIMIT)
        with program.stdout, program.stderr:
            return status, program.stdout.read(), program.stderr.read()

    def end_by_signal(self, _held, program):
        """Under the lock: the signal, and the command's end before the lock
        is let go."""
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=WAIT_LIMIT)

    @staticmethod
    def has_open(pid: int, path: Path) -> bool:
        try:
            return any(os.readlink(f"/proc/{pid}/fd/{fd}") == str(path) for fd in os.listdir(f"/proc/{pid}/fd"))
        except OSError:
            return False

    def test_another_programs_appends_before_and_after_are_kept(self):
        (self.folder / "bulbs2.dat").write_bytes(OLD_LINE)
        rows = self.printed("search", "name", "lily", folder=SAMPLE)
        before = b'"Sun",1,"Before","Bed","BULB"\r\n'
        after = b'"Sun",2,"After","Bed","BULB"\r\n'

        def append_before(held, _program):
            held.seek(0, os.SEEK_END)
            held.write(before)
            held.flush()

        status = self.hold_the_lock_while(("add", "sort"), rows, append_before)
        self.assertEqual(status, (EXIT_DONE, b"", b"verdant: added 26 records to bulbs2.dat\n"))
        with open(self.folder / "bulbs2.dat", "ab") as other:
            fcntl.flock(other, fcntl.LOCK_EX)
            other.write(after)
        added = (SAMPLE / "bulbs2.dat").read_bytes().split(b"\r\n")
        lily = b"".join(line + b"\r\n" for line in added if line and b"lily" in line.split(b',"')[1].lower())
        self.assertEqual((self.folder / "bulbs2.dat").read_bytes(), OLD_LINE + before + lily + after)

    def test_a_signal_while_it_waits_for_the_lock_ends_it_with_nothing_written(self):
        (self.folder / "bulbs2.dat").write_bytes(OLD_LINE)
        rows = self.printed("search", "name", "lily", folder=SAMPLE)
        status = self.hold_the_lock_while(("add", "sort"), rows, self.end_by_signal)
        self.assertEqual(status, (-signal.SIGTERM, b"", b""))
        self.assertEqual(data_files(self.folder), {"bulbs2.dat": OLD_LINE})


if __name__ == "__main__":
    unittest.main()

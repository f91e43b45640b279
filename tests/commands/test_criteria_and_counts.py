"""Several criteria in one search, and the tallies of --count, through the
real program: what reaches standard output and standard error, and the
exit statuses."""

import itertools
import json
import unittest
from pathlib import Path

from command_runs import BINARY, CommandTestCase

SAMPLE = Path(__file__).resolve().parents[2] / "data"

EXIT_DONE, EXIT_FATAL, EXIT_USAGE = 0, 1, 2
SEARCH_USAGE = "verdant: search needs name, uses or light and a TEXT, or height LOW HIGH"
TALLY_NAMES = ("Records", "Annuals", "Bulbs", "Perennials")

LIGHTS = (b"Sun, Red, Spring", b"Part Sun, Yes, Summer", b"Shade, Blue, Fall", b"Sun, White, Summer")
NAMES = (b"Lily / Lilium", b"Rose / Rosa", b"Tulip / Tulipa", b"Aster", b"Lily-of-the-valley")
USES = (b"Border, Cut Flower", b"Bedding", b"Rock Garden, Border", b"Cut Flower", b"Container")
CLASSES = (b"BULB", b"ANNUAL", b"PERENNIAL", b"Bulb")


def sort_line(light: bytes, height: bytes, names: bytes, uses: bytes = b"Bed", kind: bytes = b"BULB") -> bytes:
    return b'"%s",%s,"%s","%s","%s"\r\n' % (light, height, names, uses, kind)


def garden_records(count: int) -> list[tuple[bytes, bytes]]:
    """Records that hold the criteria below in every combination, now and
    then in the reader's other forms (unquoted, a Height rounded to even):
    each as its line and as the row search prints for it."""
    records = []
    for i in range(count):
        light, names, uses, kind = (LIGHTS[i % 4], NAMES[i % 5], USES[(i // 3) % 5], CLASSES[(i // 7) % 4])
        height = 1 + (i * 7) % 40
        if i % 97 == 0:
            light, names, uses, height = light.split(b",")[0], names.split(b" ")[0], b"Bed", i % 40
            line = b"%s,%d.5 ,%s,%s,%s\r\n" % (light, height, names, uses, kind)
            height += height % 2  # the half rounds to the even neighbour
        else:
            line = sort_line(light, b"%d" % height, names, uses, kind)
        records.append((line, b"\t".join((light, b"%d" % height, names, uses, kind)) + b"\n"))
    return records


def garden(count: int) -> bytes:
    return b"".join(line for line, _ in garden_records(count))


def holds(row: bytes, criterion: tuple[str, ...]) -> bool:
    """Whether the row's record holds the criterion, as the menu's choices
    test it: a text anywhere in its field with a to z in either case, or a
    Height within the range."""
    light, height, names, uses, _ = row.rstrip(b"\n").split(b"\t")
    if criterion[0] == "height":
        return int(criterion[1]) <= int(height) <= int(criterion[2])
    field = {"name": names, "uses": uses, "light": light}[criterion[0]]
    return criterion[1].strip('"').upper().encode() in field.upper()


# The criteria the differential test combines, each as the command line
# takes it.
CRITERIA = (
    ("name", "lily"),
    ("name", "a"),
    ("uses", "border"),
    ("uses", "cut"),
    ("light", "sun"),
    ("light", "summer"),
    ("height", "12", "24"),
    ("height", "20", "40"),
    ("name", '"Rose / R"'),
)


# On the large file, a few: each with a text for the skim, and one without.
BIG_FILE_COMBINATIONS = (
    (CRITERIA[0], CRITERIA[2]),
    (CRITERIA[1], CRITERIA[4], CRITERIA[6]),
    (CRITERIA[6], CRITERIA[7]),
    (CRITERIA[3], CRITERIA[5], CRITERIA[8]),
)


class CriteriaAndCountsTest(CommandTestCase):
    FOLDER_PREFIX = "verdant-criteria-"
    RUN_TIMEOUT = 60

    def rows(self, *arguments: str, folder: Path | None = None) -> list[bytes]:
        done = self.run_verdant("search", *arguments, folder=folder)
        self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""), arguments)
        return done.stdout.splitlines(keepends=True)

    def test_several_criteria_find_what_each_one_alone_finds_in_all(self):
        # A small file read by the reader alone, and one large enough to be
        # searched in chunks on several threads.
        for count in (500, 90_000):
            (self.folder / "bulbs2.dat").write_bytes(garden(count))
            every_row = [row for _, row in garden_records(count)]
            alone = {criterion: self.rows(*criterion) for criterion in CRITERIA}
            for criterion, rows in alone.items():
                self.assertEqual(rows[1:], [row for row in every_row if holds(row, criterion)], criterion)
            # Rows alike are records alike, which the same criteria find.
            found = {criterion: set(rows) for criterion, rows in alone.items()}
            header = alone[CRITERIA[0]][0]
            found_some = []
            for size in (2, 3):
                for chosen in itertools.combinations(CRITERIA, size) if count == 500 else BIG_FILE_COMBINATIONS:
                    with self.subTest(count=count, criteria=chosen):
                        together = self.rows(*itertools.chain.from_iterable(chosen))
                        in_every = [row for row in alone[chosen[0]][1:] if all(row in found[c] for c in chosen[1:])]
                        self.assertEqual(together, [header] + in_every)
                        found_some.append(len(in_every) > 0)
            self.assertGreater(sum(found_some), len(found_some) // 2, "most combinations find records")

    def test_a_criterion_repeated_must_hold_each_time(self):
        rows = self.rows("uses", "border", "uses", "cut", folder=SAMPLE)
        self.assertGreater(len(rows), 1)
        for row in rows[1:]:
            uses = row.decode().split("\t")[3].lower()
            self.assertIn("border", uses)
            self.assertIn("cut", uses)
        self.assertEqual(self.rows("height", "1", "10", "height", "11", "99", folder=SAMPLE)[1:], [])

    def test_a_gardeners_search_sunny_border_plants_12_to_24_inches_tall(self):
        done = self.run_verdant("--format=json", "search", "light", "sun", "uses", "border", "height", "12", "24", folder=SAMPLE)
        self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
        plants = json.loads(done.stdout)
        self.assertGreater(len(plants), 0)
        for plant in plants:
            self.assertIn("SUN", plant["LightColorSeason"].upper())
            self.assertIn("BORDER", plant["Uses"].upper())
            self.assertTrue(12 <= plant["Height"] <= 24)

    def test_criteria_that_are_not_whole_are_usage_errors(self):
        for arguments, problem in (
            (("name", "lily", "height", "5"), SEARCH_USAGE),
            (("name", "lily", "colour", "red"), SEARCH_USAGE),
            (("name", "lily", "uses"), SEARCH_USAGE),
            (("name", "lily", "height", "9", "5"), None),
            (("height", "1", "9", "height", "0", "5"), None),
            (("uses", "bed", "name", "rose, climbing"),
             "verdant: the prompt refuses this TEXT (Redo from start): a comma outside double quotes, or more after the closing quote"),
            (("name", "lily", "light", "su\tn"),
             "verdant: the TEXT holds ^I, a control character, which the prompt takes as a key, not as text"),
        ):
            with self.subTest(arguments):
                done = self.run_verdant("search", *arguments, folder=SAMPLE)
                self.assertEqual((done.returncode, done.stdout), (EXIT_USAGE, b""))
                first = done.stderr.decode().split("\n", 1)[0]
                if problem is None:
                    self.assertTrue(first.startswith("verdant: search height needs whole numbers"), first)
                else:
                    self.assertEqual(first, problem)

    def test_count_prints_one_row_of_the_tallies_in_each_format(self):
        (self.folder / "bulbs2.dat").write_bytes(garden(200))
        rows = [row.split(b"\t") for row in self.rows("name", "lily")[1:]]
        classes = [row[4].rstrip(b"\n") for row in rows]
        counts = (len(rows), classes.count(b"ANNUAL"), classes.count(b"BULB"), classes.count(b"PERENNIAL"))
        self.assertNotIn(0, counts, "every class is among the rows, and a keyword in another case is not counted")
        self.assertGreater(len(rows), sum(counts[1:]))
        values = [str(count) for count in counts]
        for format_name, expected in (
            ("tsv", "\t".join(TALLY_NAMES) + "\n" + "\t".join(values) + "\n"),
            ("csv", ",".join(TALLY_NAMES) + "\r\n" + ",".join(values) + "\r\n"),
            ("json", "[\n{" + ",".join(f'"{name}":{value}' for name, value in zip(TALLY_NAMES, values)) + "}\n]\n"),
        ):
            with self.subTest(format_name):
                done = self.run_verdant("--count", "--format", format_name, "search", "name", "lily")
                self.assertEqual((done.returncode, done.stdout.decode(), done.stderr), (EXIT_DONE, expected, b""))
        self.assertEqual(json.loads(self.run_verdant("--format=json", "--count", "search", "name", "lily").stdout),
                         [dict(zip(TALLY_NAMES, counts))])

    def test_count_answers_show_list_and_a_large_file(self):
        for arguments, expected in (
            (("list",), "106\t0\t106\t0\n"),
            (("show", "tulip"), "13\t0\t13\t0\n"),
            (("search", "name", "zzqx"), "0\t0\t0\t0\n"),
        ):
            with self.subTest(arguments):
                done = self.run_verdant("--count", *arguments, folder=SAMPLE)
                self.assertEqual((done.returncode, done.stderr), (EXIT_DONE, b""))
                self.assertEqual(done.stdout.decode(), "\t".join(TALLY_NAMES) + "\n" + expected)
        (self.folder / "bulbs2.dat").write_bytes(garden(90_000))
        rows = self.rows("light", "sun")[1:]
        classes = [row.rstrip(b"\n").split(b"\t")[4] for row in rows]
        done = self.run_verdant("--count", "search", "light", "sun")
        self.assertEqual(
            done.stdout.decode().splitlines()[1],
            "\t".join(str(n) for n in (len(rows), classes.count(b"ANNUAL"), classes.count(b"BULB"), classes.count(b"PERENNIAL"))),
        )

    def test_a_fault_ends_count_with_the_fault_line_and_no_counts(self):
        body = garden(90_000)
        for tail, message in ((b'"Sun",3,"Rose"\r\n', "Input past end of file"), (b'"Sun",99999,"x","y","z"\r\n', "Overflow")):
            for arguments in (("name", "a"), ("name", "zzqx", "light", "sun")):
                with self.subTest(message, arguments=arguments):
                    (self.folder / "bulbs2.dat").write_bytes(body + tail)
                    done = self.run_verdant("--count", "search", *arguments)
                    self.assertEqual((done.returncode, done.stdout), (EXIT_FATAL, b""))
                    self.assertEqual(
                        done.stderr.decode(),
                        f"verdant: bulbs2.dat: {message} in record 90001, which starts at byte {len(body)}"
                        " (the output is incomplete)\n",
                    )
        (self.folder / "bulbs2.dat").unlink()
        done = self.run_verdant("--count", "--format=json", "search", "name", "a")
        self.assertEqual((done.returncode, done.stdout), (EXIT_FATAL, b""))
        self.assertTrue(done.stderr.decode().startswith("verdant: bulbs2.dat: File not found in "), done.stderr)

    def test_count_is_for_search_show_and_list(self):
        for arguments in (("--count", "check"), ("--count", "add", "sort"), ("--count",)):
            with self.subTest(arguments):
                done = self.run_verdant(*arguments)
                self.assertEqual((done.returncode, done.stdout), (EXIT_USAGE, b""))
                self.assertEqual(done.stderr.decode().split("\n", 1)[0], "verdant: option --count is for search, show and list")


if __name__ == "__main__":
    unittest.main()

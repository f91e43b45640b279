"""The command line of the real program: --help and --version without a
terminal, usage errors, the data folder of -C, and verdant init."""

import subprocess
import tempfile
import unittest
from pathlib import Path

from tmux_screen import TmuxSession
from verdant_screens import EXIT_QUIT, REPO, VerdantTestCase, record_line

EXIT_USAGE = 2
SAMPLE = REPO / "data"


class CommandLineTest(VerdantTestCase):
    def run_verdant(self, *arguments: str, cwd=None) -> subprocess.CompletedProcess:
        return subprocess.run(
            [str(self.binary), *arguments],
            cwd=cwd or self.folder,
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            timeout=10,
        )

    def test_help_and_version_need_no_terminal(self):
        for option in ("-h", "--help"):
            with self.subTest(option):
                done = self.run_verdant(option)
                self.assertEqual(done.returncode, 0)
                self.assertTrue(done.stdout.startswith("Usage: verdant"), done.stdout)
                for listed in ("-C, --data=DIR", "init [FOLDER]", "Exit status"):
                    self.assertIn(listed, done.stdout)
                self.assertEqual(done.stderr, "")
        for option in ("-V", "--version"):
            with self.subTest(option):
                done = self.run_verdant(option)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertRegex(done.stdout, r"^verdant \d+\.\d+\.\d+\n$")

    def test_a_usage_error_says_what_is_wrong_and_shows_the_usage(self):
        cases = {
            ("--bogus",): "verdant: unknown option --bogus",
            ("-C",): "verdant: option -C needs a folder",
            ("stray",): "verdant: unexpected argument 'stray'",
        }
        for arguments, first_line in cases.items():
            with self.subTest(arguments):
                done = self.run_verdant(*arguments)
                self.assertEqual(done.returncode, EXIT_USAGE)
                self.assertEqual(done.stdout, "")
                self.assertEqual(done.stderr.splitlines()[0], first_line)
                self.assertIn("Usage: verdant", done.stderr)

    def test_a_data_folder_that_cannot_be_used_ends_before_anything_is_drawn(self):
        (self.folder / "plain").write_text("x")
        for name, problem in (("missing", "no such folder"), ("plain", "not a folder")):
            with self.subTest(name):
                session = self.start_with("-C", str(self.folder / name))
                self.assertEqual(session.wait_for_exit(), EXIT_USAGE)
                expected = [f"verdant: {self.folder / name}: {problem}"]
                # The mirrored screen may lag the program's end by a moment.
                session.wait_for_screen(
                    lambda screen: [] if shown_lines(screen) == expected else [f"shown: {shown_lines(screen)}"]
                )
                session.close()

    def test_the_data_folder_of_c_is_searched(self):
        garden = Path(tempfile.mkdtemp(prefix="verdant-garden-"))
        self.addCleanup(lambda: [p.unlink() for p in garden.iterdir()] and garden.rmdir())
        (garden / "bulbs.dat").write_bytes(b"")
        (garden / "bulbs2.dat").write_bytes(record_line("Sun", 18, "GARDEN TULIP / Tulipa", "Border", "BULB"))
        session = self.start_with("--data", str(garden))
        self.wait_for_menu(session)
        session.press("1")
        session.type("garden")
        session.press("Enter")
        session.wait_for_screen(lambda s: [] if s.find("GARDEN TULIP / Tulipa") else ["not listed"])
        session.press("Enter")
        self.wait_for_menu(session)
        session.press("8")
        self.assertEqual(session.wait_for_exit(), EXIT_QUIT)

    def test_init_copies_the_sample_and_never_writes_over_a_file(self):
        garden = self.folder / "new" / "garden"
        done = self.run_verdant("init", str(garden))
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        for name in ("bulbs.dat", "bulbs2.dat"):
            self.assertEqual((garden / name).read_bytes(), (SAMPLE / name).read_bytes())
        own = record_line("Sun", 18, "MY TULIP / Tulipa", "Border", "BULB")
        (garden / "bulbs2.dat").write_bytes(own)
        done = self.run_verdant("init", cwd=garden)
        self.assertEqual(done.returncode, 0)
        self.assertIn("kept bulbs2.dat", done.stdout)
        self.assertEqual((garden / "bulbs2.dat").read_bytes(), own)

    def start_with(self, *arguments: str) -> TmuxSession:
        session = TmuxSession([str(self.binary), *arguments], str(self.folder))
        self.addCleanup(session.close)
        session.start()
        return session


def shown_lines(screen) -> list[str]:
    text = (screen.text(row).strip() for row in range(1, screen.rows + 1))
    return [line for line in text if line]


if __name__ == "__main__":
    unittest.main()

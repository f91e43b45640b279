"""The manual page as man shows it at 80 columns: no text falls back to a
margin it does not belong at (the page's, where only section names stand,
or a list's, where only its tags stand), and the example of the line a
fatal report leaves is one line, as the program writes it."""

import os
import re
import shutil
import subprocess
import unittest
from pathlib import Path

PAGE = Path(__file__).resolve().parents[2] / "doc" / "verdant.1"
SECTION_NAME = re.compile(r"^[A-Z][A-Z ]+$")
# In EXIT STATUS, what may stand at the list's margin: a status.
STATUS_TAG = re.compile(r"^ {7}(\d+|128 \+ n)( |$)")
LIST_MARGIN = " " * 7


def rendered() -> list[str]:
    """The page rendered at 80 columns, without bold or underline."""
    if shutil.which("man"):
        command = ["man", "-l", str(PAGE)]
    elif shutil.which("groff"):
        command = ["groff", "-man", "-Tutf8", "-rLL=80n", "-P-cbou", str(PAGE)]
    else:
        raise unittest.SkipTest("neither man nor groff is installed")
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    text = subprocess.run(command, capture_output=True, text=True, env=env, check=True).stdout
    return re.sub(r".\x08", "", text).splitlines()


class ManualPageTest(unittest.TestCase):
    def test_only_section_names_stand_at_the_left_margin(self):
        lines = rendered()
        body = [line for line in lines[1:-1] if line.strip()]
        at_margin = [line for line in body if not line.startswith(" ")]
        self.assertTrue(at_margin, "no section names found: the page did not render")
        for line in at_margin:
            self.assertRegex(line, SECTION_NAME, "text at the left margin")

    def test_each_exit_status_keeps_its_text_beside_it(self):
        lines = rendered()
        start = lines.index("EXIT STATUS")
        end = next(i for i in range(start + 1, len(lines)) if SECTION_NAME.match(lines[i]))
        for line in lines[start + 1 : end]:
            if line.startswith(LIST_MARGIN) and not line.startswith(LIST_MARGIN + " "):
                self.assertRegex(line, STATUS_TAG, "text at the margin of the statuses")

    def test_the_fatal_line_example_is_one_line(self):
        lines = [line.strip() for line in rendered()]
        examples = [line for line in lines if line.startswith("verdant: bulbs2.dat: File not found in")]
        self.assertEqual(len(examples), 1, examples)
        self.assertRegex(examples[0], r"^verdant: bulbs2\.dat: File not found in (\S+) \(verdant init \1 copies the sample database there\)$")

    def test_the_synopsis_and_options_name_every_command_for_scripts(self):
        lines = rendered()
        synopsis = lines[lines.index("SYNOPSIS") + 1 : lines.index("DESCRIPTION")]
        for usage in ("[--count] search CRITERION...", "[--count] show TEXT | list",
                      "[--dry-run] add sort|cultural [FILE]", "check [--fix]"):
            self.assertTrue(any(line.endswith(usage) for line in synopsis), usage)
        options = [line.strip() for line in lines[lines.index("OPTIONS") : lines.index("COMMANDS")]]
        for option in ("--count", "--dry-run", "--fix"):
            self.assertTrue(any(line.split("  ")[0] == option for line in options), option)


if __name__ == "__main__":
    unittest.main()

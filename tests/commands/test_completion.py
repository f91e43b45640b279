"""The bash completion as installed: the build tree installed into a fresh
prefix, its share/bash-completion/completions/verdant sourced in bash, and
words completed as the shell would complete them."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))
BUILD = BINARY.resolve().parents[2]
COMPLETION = Path("share/bash-completion/completions/verdant")

# The words typed, a trailing blank for a new word, and what completes them.
CASES = (
    ("verdant se", ["search"]),
    ("verdant search na", ["name"]),
    ("verdant ", ["init", "search", "show", "list", "add", "check"]),
    ("verdant search name lily ", ["name", "uses", "light", "height"]),
    ("verdant search height 12 ", []),
    ("verdant -C garden search height 12 24 u", ["uses"]),
    ("verdant --format ", ["tsv", "csv", "json"]),
    ("verdant --format=j", ["json"]),
    ("verdant --co", ["--count"]),
    ("verdant --dr", ["--dry-run"]),
    ("verdant add ", ["sort", "cultural"]),
    ("verdant --format csv add c", ["cultural"]),
    ("verdant ch", ["check"]),
)

# Completes one line as bash does: the words split at its word breaks, the
# last one the word being completed.
COMPLETE = r'''
source "$1"
line=$2
COMP_LINE=$line
COMP_POINT=${#line}
read -r -a COMP_WORDS <<<"${line//=/ = }"
[[ $line == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_verdant
printf '%s\n' "${COMPREPLY[@]}"
'''


@unittest.skipUnless(shutil.which("cmake") and shutil.which("bash"), "needs cmake and bash")
class CompletionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        cls.prefix = Path(tempfile.mkdtemp(prefix="verdant-prefix-"))
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix)], check=True,
                       capture_output=True, timeout=120)

    @classmethod
    def tearDownClass(cls) -> None:
        shutil.rmtree(cls.prefix)

    def test_it_is_installed_where_bash_completion_finds_it(self):
        self.assertTrue((self.prefix / COMPLETION).is_file())

    def test_it_completes_commands_criteria_options_and_formats(self):
        for line, expected in CASES:
            with self.subTest(line):
                done = subprocess.run(["bash", "--norc", "-c", COMPLETE, "complete", str(self.prefix / COMPLETION), line],
                                      capture_output=True, text=True, timeout=30)
                self.assertEqual(done.stderr, "")
                self.assertEqual([word for word in done.stdout.split("\n") if word], expected)


if __name__ == "__main__":
    unittest.main()

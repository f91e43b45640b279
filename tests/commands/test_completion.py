"""The shell completions as installed: the build tree installed into a
fresh prefix, and lines completed by each shell there is with the file it
finds under the prefix: bash and fish by their own completion, zsh's
function run with its completion builtins standing in, since they work
only inside the line editor."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))
BUILD = BINARY.resolve().parents[2]
INSTALLED = {
    "bash": Path("share/bash-completion/completions/verdant"),
    "zsh": Path("share/zsh/site-functions/_verdant"),
    "fish": Path("share/fish/vendor_completions.d/verdant.fish"),
}

# The words typed, a trailing blank for a new word, and what completes
# them, in any order.
CASES = (
    ("verdant se", ["search"]),
    ("verdant search na", ["name"]),
    ("verdant ", ["init", "search", "show", "list", "add", "check"]),
    ("verdant search name lily ", ["name", "uses", "light", "height"]),
    ("verdant search height 12 ", []),
    ("verdant -C garden search height 12 24 u", ["uses"]),
    ("verdant --format ", ["tsv", "csv", "json"]),
    ("verdant --co", ["--count"]),
    ("verdant --dr", ["--dry-run"]),
    ("verdant add ", ["sort", "cultural"]),
    ("verdant --format csv add c", ["cultural"]),
    ("verdant ch", ["check"]),
)
# How each shell completes a value given after "=": bash and zsh the value,
# fish the whole word.
FORMAT_VALUE = {"bash": ["json"], "zsh": ["json"], "fish": ["--format=json"]}

# Completes one line as bash does: the words split at its word breaks, the
# last one the word being completed.
BASH = r'''
source "$1"
line=$2
read -r -a COMP_WORDS <<<"${line//=/ = }"
[[ $line == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
_verdant
printf '%s\n' "${COMPREPLY[@]}"
'''

# Runs the autoloaded function on the line's words, compadd printing the
# words that begin with what is typed, as zsh would offer them.
ZSH = r'''
fpath=(${1:h} $fpath)
autoload -Uz _verdant
compadd() { while [[ $1 != -- ]]; do shift; done; shift; local w; for w in "$@"; do [[ $w == ${PREFIX}* ]] && print -r -- $w; done }
compset() { [[ $1 == -P && $PREFIX == ${~2}* ]] || return 1; PREFIX=${PREFIX#${~2}} }
_files() { print -r -- "(files)" }
words=(${(z)2})
[[ $2 == *' ' ]] && words+=('')
CURRENT=${#words}
PREFIX=${words[CURRENT]}
_verdant
'''

FISH = 'source $argv[1]; complete -C $argv[2] | string replace -r "\\t.*" ""'


def command_of(shell: str, script: Path, line: str) -> list[str]:
    if shell == "bash":
        return ["bash", "--norc", "-c", BASH, "complete", str(script), line]
    if shell == "zsh":
        return ["zsh", "-f", "-c", ZSH, "complete", str(script), line]
    return ["fish", "--no-config", "-c", FISH, str(script), line]


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class CompletionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls) -> None:
        cls.prefix = Path(tempfile.mkdtemp(prefix="verdant-prefix-"))
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix)], check=True,
                       capture_output=True, timeout=120)

    @classmethod
    def tearDownClass(cls) -> None:
        shutil.rmtree(cls.prefix)

    def test_each_is_installed_where_its_shell_finds_it(self):
        for shell, path in INSTALLED.items():
            with self.subTest(shell):
                self.assertTrue((self.prefix / path).is_file(), path)

    def test_each_shell_completes_commands_criteria_options_and_formats(self):
        shells = [shell for shell in INSTALLED if shutil.which(shell)]
        self.assertIn("bash", shells)
        for shell in shells:
            for line, expected in CASES + (("verdant --format=j", FORMAT_VALUE[shell]),):
                with self.subTest(shell=shell, line=line):
                    done = subprocess.run(command_of(shell, self.prefix / INSTALLED[shell], line),
                                          capture_output=True, text=True, timeout=30)
                    self.assertEqual(done.stderr, "")
                    self.assertCountEqual([word for word in done.stdout.split("\n") if word], expected)


if __name__ == "__main__":
    unittest.main()

"""What the tests of the commands through the real program share: the
program under test, a scratch folder for each test, and a run of the
program there in a UTF-8 locale, its output captured."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BINARY = Path(os.environ.get("VERDANT_BIN", "build/default/src/app/verdant"))


class CommandTestCase(unittest.TestCase):
    """A test with a scratch folder of its own; RUN_TIMEOUT bounds each run."""

    FOLDER_PREFIX = "verdant-commands-"
    RUN_TIMEOUT = 30

    def setUp(self) -> None:
        self.folder = Path(tempfile.mkdtemp(prefix=self.FOLDER_PREFIX))

    def tearDown(self) -> None:
        shutil.rmtree(self.folder)

    def run_verdant(self, *arguments: str, folder: Path | None = None) -> subprocess.CompletedProcess:
        return subprocess.run(
            [str(BINARY), "-C", str(folder or self.folder), *arguments],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=self.RUN_TIMEOUT,
            env={**os.environ, "LC_ALL": "C.UTF-8"},
        )

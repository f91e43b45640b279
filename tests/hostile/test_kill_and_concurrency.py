"""The real program killed with SIGKILL at every step of an add-flower pass
and at random moments of a run of passes, and two programs adding 100
plants each to the same folder at once.

Afterwards each data file holds whole lines only; a cultural line goes
without its sort line only when the kill came between the two appends; and
no line the program had stored is missing.
"""

from __future__ import annotations

import random
import signal
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

from hostile_support import (
    CULTURAL_FIELD_KINDS,
    CULTURAL_FILE,
    SORT_FIELD_KINDS,
    SORT_FILE,
    add_plants_keys,
    assert_no_line_lost,
    assert_not_crashed,
    cultural_keys,
    cultural_line,
    lines_of,
    numbered_plant,
    sort_keys,
    sort_line,
    whole_line_problems,
)
from pty_program import PtyProgram
from verdant_screens import verdant_binary

CULTURAL_FORM = "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS"
SORT_FORM = "Please fill in the following Data"
QUESTION = "Do you wish to add another flower"
MENU = "8  Quit to DOS"

FIXTURE_CULTURAL = cultural_line([b"Fixture tulip", b"", b"Tulipa", b"BULB"] + [b"grows"] * 11)
# The sort file ends in a byte 26, which the first append writes over.
FIXTURE_SORT = sort_line(b"Sun, Yes, Spring", 18, b"Fixture tulip", b"Border", b"BULB") + b"\x1a"

PLANT = numbered_plant("killed", 1)
HALF_OF_THE_CULTURAL_FIELDS = 7
HALF_OF_THE_SORT_FIELDS = 3  # up to the names


def typed(fields: tuple[bytes, ...]) -> bytes:
    return b"".join(field + b"\r" for field in fields)


Reached = Callable[[str], bool]


@dataclass(frozen=True)
class Step:
    """A moment of one add-flower pass: the keys that lead to it, in stages
    each typed once the screen shows the stage before it is reached, and the
    lines each file holds after a kill there."""

    name: str
    stages: tuple[tuple[bytes, Reached], ...]
    cultural_lines: int
    sort_lines: int


def showing(*texts: str, without: str = "") -> Reached:
    return lambda screen: all(t in screen for t in texts) and not (without and without in screen)


LAST_COMMENT = PLANT.cultural[-1]
HALF_TYPED_CULTURAL = b"7" + typed(PLANT.cultural[:HALF_OF_THE_CULTURAL_FIELDS])
HALF_TYPED_SORT = b"7" + cultural_keys(PLANT) + typed(PLANT.sort[:HALF_OF_THE_SORT_FIELDS])
UP_TO_THE_QUESTION = (b"7" + cultural_keys(PLANT) + sort_keys(PLANT), showing(QUESTION))
STEPS = (
    Step("at the menu", ((b"", showing(MENU)),), 0, 0),
    Step("the cultural form shown", ((b"7", showing(CULTURAL_FORM)),), 0, 0),
    Step(
        "the cultural form half filled",
        ((HALF_TYPED_CULTURAL, showing(PLANT.cultural[HALF_OF_THE_CULTURAL_FIELDS - 1].decode())),),
        0,
        0,
    ),
    Step(
        "the last cultural field typed, Enter not yet pressed",
        ((b"7" + typed(PLANT.cultural[:-1]) + LAST_COMMENT, showing(LAST_COMMENT.decode())),),
        0,
        0,
    ),
    Step("the sort form shown", ((b"7" + cultural_keys(PLANT), showing(SORT_FORM)),), 1, 0),
    Step(
        "the sort form half filled",
        ((HALF_TYPED_SORT, showing(SORT_FORM, PLANT.sort[HALF_OF_THE_SORT_FIELDS - 1].decode())),),
        1,
        0,
    ),
    Step("the question shown", (UP_TO_THE_QUESTION,), 1, 1),
    # The next plant's form and the menu look as they did before the pass:
    # their keys wait for the question.
    Step("the next plant's form", (UP_TO_THE_QUESTION, (b"y\r", showing(CULTURAL_FORM, without=QUESTION))), 1, 1),
    Step("back at the menu", (UP_TO_THE_QUESTION, (b"n\r", showing(MENU))), 1, 1),
)


class KillTestCase(unittest.TestCase):
    def setUp(self) -> None:
        self.binary = str(verdant_binary())

    def fresh_folder(self) -> Path:
        folder = tempfile.TemporaryDirectory(prefix="verdant-kill-")
        self.addCleanup(folder.cleanup)
        path = Path(folder.name)
        (path / CULTURAL_FILE).write_bytes(FIXTURE_CULTURAL)
        (path / SORT_FILE).write_bytes(FIXTURE_SORT)
        return path

    def program(self, folder: Path) -> PtyProgram:
        program = PtyProgram([self.binary], str(folder))
        self.addCleanup(program.close)
        return program

    def file_lines(self, folder: Path, name: str, kinds: str) -> list[bytes]:
        content = (folder / name).read_bytes()
        self.assertEqual(whole_line_problems(content.rstrip(b"\x1a"), kinds), [], name)
        return lines_of(content.rstrip(b"\x1a"))


class KillAtEveryStepTest(KillTestCase):
    @staticmethod
    def wait_until_reached(program: PtyProgram, reached: Reached, timeout: float = 10.0) -> bool:
        deadline = time.monotonic() + timeout
        while not reached(program.screen()):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.01)
        return True

    def test_each_file_holds_whole_lines_and_every_stored_line(self):
        for step in STEPS:
            with self.subTest(step.name):
                folder = self.fresh_folder()
                program = self.program(folder)
                for keys, reached in step.stages:
                    program.type(keys)
                    self.assertTrue(self.wait_until_reached(program, reached), program.screen())
                program.kill(signal.SIGKILL)
                self.assertEqual(program.wait(), -signal.SIGKILL)
                cultural = self.file_lines(folder, CULTURAL_FILE, CULTURAL_FIELD_KINDS)
                sort = self.file_lines(folder, SORT_FILE, SORT_FIELD_KINDS)
                expected_cultural = [FIXTURE_CULTURAL[:-2]] + [PLANT.cultural_line()[:-2]] * step.cultural_lines
                expected_sort = [FIXTURE_SORT[:-3]] + [PLANT.sort_line()[:-2]] * step.sort_lines
                assert_no_line_lost(expected_cultural, cultural, CULTURAL_FILE)
                assert_no_line_lost(expected_sort, sort, SORT_FILE)
                self.assertEqual(cultural, expected_cultural)
                self.assertEqual(sort, expected_sort)


class KillAtRandomMomentsTest(KillTestCase):
    """Kills at moments no screen marks: inside the appends, the syncs and
    the closes as much as anywhere."""

    TRIALS = 100
    PLANTS = 8

    def test_the_files_stay_whole_and_paired(self):
        plants = [numbered_plant("random", number) for number in range(self.PLANTS)]
        keys = add_plants_keys(plants) + b"8"
        whole_run = self.time_a_whole_run(keys)
        chance = random.Random(9)  # fixed, so a failure can be run again
        for trial in range(self.TRIALS):
            delay = chance.uniform(0, whole_run)
            with self.subTest(trial=trial, delay=f"{delay:.4f} s"):
                folder = self.fresh_folder()
                program = self.program(folder)
                typist = threading.Thread(target=program.type, args=(keys,), daemon=True)
                typist.start()
                time.sleep(delay)
                program.kill(signal.SIGKILL)
                status = program.wait()
                typist.join(timeout=5)
                assert_not_crashed(status, sent=signal.SIGKILL)
                cultural = self.file_lines(folder, CULTURAL_FILE, CULTURAL_FIELD_KINDS)[1:]
                sort = self.file_lines(folder, SORT_FILE, SORT_FIELD_KINDS)[1:]
                # In the order added, and the cultural line only ever one ahead.
                self.assertEqual(cultural, [p.cultural_line()[:-2] for p in plants[: len(cultural)]])
                self.assertEqual(sort, [p.sort_line()[:-2] for p in plants[: len(sort)]])
                self.assertIn(len(cultural) - len(sort), (0, 1))

    def time_a_whole_run(self, keys: bytes) -> float:
        program = self.program(self.fresh_folder())
        start = time.monotonic()
        program.type(keys)
        self.assertEqual(program.wait(timeout=30), 0)
        return time.monotonic() - start


class TwoProgramsAtOnceTest(KillTestCase):
    PLANTS_EACH = 100

    def test_both_add_all_their_plants_and_no_line_is_lost(self):
        folder = self.fresh_folder()
        writers = {name: [numbered_plant(name, n) for n in range(self.PLANTS_EACH)] for name in ("first", "second")}
        programs = {name: self.program(folder) for name in writers}
        typists = [
            threading.Thread(target=programs[name].type, args=(add_plants_keys(plants) + b"8", 120), daemon=True)
            for name, plants in writers.items()
        ]
        for typist in typists:
            typist.start()
        for name, program in programs.items():
            self.assertEqual(program.wait(timeout=120), 0, f"the {name} program did not end")
        cultural = self.file_lines(folder, CULTURAL_FILE, CULTURAL_FIELD_KINDS)[1:]
        sort = self.file_lines(folder, SORT_FILE, SORT_FIELD_KINDS)[1:]
        for plants in writers.values():
            assert_no_line_lost([p.cultural_line()[:-2] for p in plants], cultural, CULTURAL_FILE)
            assert_no_line_lost([p.sort_line()[:-2] for p in plants], sort, SORT_FILE)
        self.assertEqual(len(cultural), 2 * self.PLANTS_EACH)
        self.assertEqual(len(sort), 2 * self.PLANTS_EACH)
        for name, plants in writers.items():
            mine = f'"{name} plant '.encode()
            self.assertEqual([line for line in cultural if line.startswith(mine)], [p.cultural_line()[:-2] for p in plants])
            self.assertEqual([line for line in sort if f'{name} plant '.encode() in line], [p.sort_line()[:-2] for p in plants])


if __name__ == "__main__":
    unittest.main()

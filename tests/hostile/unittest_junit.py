"""Runs the tests of one test_*.py file as `python3 -m unittest -v` does and
also writes their results as a JUnit file, with one <testcase> for each
subTest row as well as for each test without rows: Python's own runner names
only the rows that fail. A failure keeps the name of its exception as its
type (hostile_support's LinesLost and ProgramCrashed among them).

Usage: python3 unittest_junit.py RESULTS.xml test_name.py
"""

from __future__ import annotations

import sys
import traceback
import unittest
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass
from pathlib import Path
from typing import Optional


@dataclass
class Outcome:
    classname: str
    name: str
    kind: str = "passed"  # or failure, error, skipped
    type: str = ""
    message: str = ""
    details: str = ""


class RowResult(unittest.TextTestResult):
    """A verbose result that also keeps the outcome of every test and row."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.outcomes: list[Outcome] = []
        self._with_rows: set[str] = set()

    def _note(self, test: unittest.TestCase, row: str, kind: str = "passed", err=None, message: str = "") -> None:
        if isinstance(test, unittest.case._SubTest):  # skipped inside its row
            test, row = test.test_case, test._subDescription()
        classname, _, name = test.id().rpartition(".")
        outcome = Outcome(classname, f"{name} {row}" if row else name, kind, message=message)
        if err is not None:
            outcome.type = err[0].__name__
            outcome.message = str(err[1]).splitlines()[0] if str(err[1]) else outcome.type
            outcome.details = "".join(traceback.format_exception(*err))
        self.outcomes.append(outcome)

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        self._with_rows.add(test.id())
        row = subtest._subDescription()
        if err is None:
            self._note(test, row)
        else:
            kind = "failure" if issubclass(err[0], test.failureException) else "error"
            self._note(test, row, kind, err)

    def addSuccess(self, test):
        super().addSuccess(test)
        if test.id() not in self._with_rows:  # its rows are its cases
            self._note(test, "")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._note(test, "", "failure", err)

    def addError(self, test, err):
        super().addError(test, err)
        if isinstance(test, unittest.TestCase):
            self._note(test, "", "error", err)
        else:  # a class or module fixture
            self.outcomes.append(Outcome(str(test), "", "error", err[0].__name__, str(err[1]), ""))

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self._note(test, "", "skipped", message=reason)

    def addUnexpectedSuccess(self, test):
        super().addUnexpectedSuccess(test)
        self._note(test, "", "failure", message="unexpected success")


def junit(outcomes: list[Outcome], suite_name: str) -> ElementTree.ElementTree:
    suite = ElementTree.Element(
        "testsuite",
        name=suite_name,
        tests=str(len(outcomes)),
        failures=str(sum(o.kind == "failure" for o in outcomes)),
        errors=str(sum(o.kind == "error" for o in outcomes)),
        skipped=str(sum(o.kind == "skipped" for o in outcomes)),
    )
    for outcome in outcomes:
        case = ElementTree.SubElement(suite, "testcase", classname=outcome.classname, name=outcome.name)
        if outcome.kind != "passed":
            element = ElementTree.SubElement(case, outcome.kind, message=outcome.message, type=outcome.type)
            element.text = outcome.details
    ElementTree.indent(suite)
    return ElementTree.ElementTree(suite)


def main(results: Path, script: str) -> int:
    module = Path(script).stem
    tests = unittest.defaultTestLoader.loadTestsFromName(module)
    result: Optional[RowResult] = None
    try:
        runner = unittest.TextTestRunner(verbosity=2, resultclass=RowResult)
        result = runner.run(tests)
    finally:
        results.parent.mkdir(parents=True, exist_ok=True)
        junit(result.outcomes if result else [], module).write(results, encoding="utf-8", xml_declaration=True)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    sys.exit(main(Path(sys.argv[1]), sys.argv[2]))

#!/usr/bin/env python3
"""Reads the JUnit file that `ctest --output-junit` writes and prints, on the
first line, the tests run, failed and skipped, then the name of each failed
test on a line of its own. ./test counts from this, not from ctest's text."""

import sys
import xml.etree.ElementTree as ElementTree

suite = ElementTree.parse(sys.argv[1]).getroot()
print(suite.get("tests", "0"), suite.get("failures", "0"), suite.get("skipped", "0"))
for case in suite.iter("testcase"):
    if case.get("status") == "fail":
        print(case.get("name", "").split("  # GetParam()")[0])

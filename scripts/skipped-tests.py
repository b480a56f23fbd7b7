#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Lists the tests that did not run, from the JUnit file of a ctest run (--output-junit).

One line per test: its name, then why it did not run (the first "SKIP" line of its output, or
ctest's own reason). Exits 2 when the file cannot be read, so that a run whose result is unknown
is never taken for a run without skips.
"""
import sys
import xml.etree.ElementTree as ElementTree

NOT_RUN = ("notrun", "disabled")


def reason(case):
    output = case.findtext("system-out") or ""
    for line in output.splitlines():
        if line.lstrip().startswith("SKIP"):
            return line.strip()
    skipped = case.find("skipped")
    if skipped is not None and skipped.get("message"):
        return skipped.get("message")
    return case.get("status")


def main():
    if len(sys.argv) != 2:
        print("usage: skipped-tests.py JUNIT-FILE", file=sys.stderr)
        return 2
    try:
        suite = ElementTree.parse(sys.argv[1]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"cannot read the test results {sys.argv[1]}: {error}", file=sys.stderr)
        return 2
    for case in suite.iter("testcase"):
        if case.get("status") in NOT_RUN:
            print(f"{case.get('name')}: {reason(case)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

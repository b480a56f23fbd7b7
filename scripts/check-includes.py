#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks that every source file and every header includes what it uses.

Compiles each of the project's source files, and each header on its own, syntax only and without the
precompiled Qt headers, with the flags of a configured and built tree. A file that relies on an
include it does not make fails here, even where the Qt version at hand happens to pull it in through
another header; run it against the newest Qt the project supports.

    scripts/check-includes.py [BUILD_DIR [PATH...]]    (default build/default; PATHs limit the check)

A header that no source file includes is not checked on its own.
"""

import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys

top = pathlib.Path(__file__).resolve().parent.parent


def check_flags(command):
    """The entry's compiler and flags, without its output, its input and the precompiled headers."""
    words = shlex.split(command)
    flags = []
    skip = 0
    for word in words[1:]:
        if skip:
            skip -= 1
            continue
        # The output, the input and the dependency file, each with its argument; -include is only
        # ever the precompiled headers.
        if word in ("-o", "-c", "-MF", "-MT", "-MQ", "-include"):
            skip = 1
            continue
        if word in ("-MD", "-MMD", "-Winvalid-pch"):
            continue
        flags.append(word)
    return words[0], flags


def main():
    build = (top / (sys.argv[1] if len(sys.argv) > 1 else "build/default")).resolve()
    database = build / "compile_commands.json"
    if not database.exists():
        sys.exit(f"{database} is missing: configure and build that tree first")
    entries = json.loads(database.read_text())

    checks = []  # (what, compiler, flags, directory, input)
    sources = []  # (source, compiler, flags, directory)
    for entry in entries:
        source = pathlib.Path(entry["directory"], entry["file"]).resolve()
        # Files that the build generates (moc's, the precompiled headers') are not ours to check.
        if build in source.parents or top not in source.parents:
            continue
        compiler, flags = check_flags(entry["command"])
        sources.append((source, compiler, flags, entry["directory"]))
        checks.append((source, compiler, flags + ["-fsyntax-only", str(source)], entry["directory"], None))

    # Each header as the only include of an otherwise empty file, with the flags of a source file that
    # includes it (its target's include paths and macros), one beside it if there is one.
    texts = {source: source.read_text(errors="replace") for source, *_ in sources}
    for header in sorted(top.glob("src/**/*.h")) + sorted(top.glob("tests/**/*.h")):
        line = f'#include "{header.name}"'
        users = [s for s in sources if line in texts[s[0]]]
        users.sort(key=lambda s: s[0].parent != header.parent)
        if not users:
            continue
        _, compiler, flags, directory = users[0]
        stub = f'#include "{header}"\n'
        checks.append((header, compiler, flags + ["-x", "c++", "-fsyntax-only", "-"], directory, stub))

    def run(check):
        what, compiler, flags, directory, stdin = check
        result = subprocess.run([compiler, *flags], cwd=directory, input=stdin or "", capture_output=True,
                                text=True)
        return what, result.returncode, result.stderr

    only = [(top / path).resolve() for path in sys.argv[2:]]
    if only:
        checks = [c for c in checks if any(c[0] == p or p in c[0].parents for p in only)]

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        for what, status, errors in pool.map(run, checks):
            if status != 0:
                failed += 1
                print(f"--- {what.relative_to(top)}\n{errors}", file=sys.stderr)
    print(f"includes: {len(checks) - failed} of {len(checks)} files compile on their own")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

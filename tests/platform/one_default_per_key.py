#!/usr/bin/python3
"""Fails when a source in src/ gives a preference read a default of its own.

A key's default is written once, in the key table; Preferences::flag(), integer() and text() read it. The
stored-value reads (boolValue() and the like) are for readers to whom "nothing stored" means something of its
own; one followed by .value_or() is a second default. Usage: one_default_per_key.py SOURCE_DIR. Prints one line
per read found and exits 1, or exits 0.
"""
import pathlib
import re
import sys

READ = re.compile(r"\b(?:bool|int|double|text|textList|bytes)Value\(")

# Reads that may take a default, and why.
ALLOWED = {
    # A switch for several keys starts from its row's own value when the first key holds another type.
    "src/settings/OnboardingRows.cpp",
}


def closing(source, start):
    """The index just past the parenthesis that closes the one before start."""
    depth = 1
    i = start
    while i < len(source) and depth:
        depth += {"(": 1, ")": -1}.get(source[i], 0)
        i += 1
    return i


def main():
    root = pathlib.Path(sys.argv[1])
    problems = []
    for path in sorted((root / "src").rglob("*")):
        relative = path.relative_to(root).as_posix()
        if path.suffix not in {".cpp", ".h"} or relative in ALLOWED:
            continue
        source = path.read_text(encoding="utf-8", errors="replace")
        for match in READ.finditer(source):
            end = closing(source, match.end())
            if re.match(r"\s*\.value_or\(", source[end:]):
                line = source.count("\n", 0, match.start()) + 1
                problems.append(f"{relative}:{line}: a preference read with a default of its own: "
                                "read the key table's with flag(), integer() or text()")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Fails when a preference key's text is written as a literal anywhere in src/ but the key table.

Usage: keys_written_once.py SOURCE_DIR. Comments are left out: they may name a key. Prints one line per
literal found and exits 1, or exits 0.
"""
import pathlib
import re
import sys

TABLE = pathlib.Path("src/platform/PreferenceKeys.h")

# Literals equal to a key text that are not keys: (file, text) and why.
NOT_KEYS = {
    # The Anki deck's file extension.
    ("src/converter/ConverterModel.cpp", "apkg"),
    ("src/webbuilder/WebImport.cpp", "apkg"),
    ("src/teaching/QuizShareService.cpp", "apkg"),
    ("src/app/OpenRouter.cpp", "apkg"),
    ("src/core/viewmodel/ViewModelWholeLibrary.cpp", "apkg"),
    ("src/core/QuizFileLoader.cpp", "apkg"),
    ("src/core/LibraryStorage.cpp", "apkg"),
    # A list role and a window property that carry a person's name.
    ("src/teaching/QuizShareService.cpp", "displayName"),
    ("src/app/WindowManager.cpp", "displayName"),
    # A control's object name.
    ("src/settings/qml/SettingsView.qml", "analyticsOptOut"),
    # Debug switches labelled as their developer wrote them.
    ("src/debug/DebugMeEverything.cpp", "glassyscan"),
    ("src/debug/DebugMeEverything.cpp", "glassyapkg"),
    ("src/debug/qml/DebugMeEverythingView.qml", "apkg"),
}


def key_texts(root):
    text = (root / TABLE).read_text(encoding="utf-8")
    return set(re.findall(r'X\(\w+, \w+, "([^"]*)"', text))


def literals(source):
    """The double-quoted literals of a C++, QML or JavaScript source, comments left out."""
    found = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":  # a character literal or a QML/JS single-quoted string
            j = i + 1
            while j < n and source[j] not in "'\n":
                j += 2 if source[j] == "\\" else 1
            i = j + 1
        elif c == '"' and i > 0 and source[i - 1] == "R":  # a C++ raw string: R"delim( ... )delim"
            open_paren = source.find("(", i)
            end = source.find(")" + source[i + 1:open_paren] + '"', open_paren)
            end = n if end < 0 else end
            found.append(source[open_paren + 1:end])
            i = end + (open_paren - i) + 1
        elif c == '"':
            j = i + 1
            while j < n and source[j] not in '"\n':
                j += 2 if source[j] == "\\" else 1
            found.append(source[i + 1:j])
            i = j + 1
        else:
            i += 1
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    keys = key_texts(root)
    if len(keys) < 10:
        print(f"could not read the key table {TABLE}")
        return 1
    problems = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in {".cpp", ".h", ".qml", ".js"} or path.relative_to(root) == TABLE:
            continue
        relative = path.relative_to(root).as_posix()
        for literal in literals(path.read_text(encoding="utf-8", errors="replace")):
            if literal in keys and (relative, literal) not in NOT_KEYS:
                problems.append(f'{relative}: "{literal}" is a preference key: name it through PreferenceKeys')
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Writes the full-size hostile inputs of the benchmark into DIR (about 200 MB on disk; a minute or two).
Usage: make-files.py DIR [CASE...]   (see bench/README.md; CASE is a file name without its extension)"""
import os
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz"))
import quizfiles as qf  # noqa: E402

MB = 1 << 20


def kahoot_shared_string():
    # One 20 MB text held once in the shared strings and referenced by 1,500 cells above the header.
    strings = {}
    big = "Long cell text " * (20 * MB // 15)
    rows = [[big] for _ in range(1500)] + qf.kahoot_rows(3)
    return qf.xlsx_package(qf.sheet_xml(rows, strings), qf.shared_strings_xml(list(strings)))


def kahoot_long_cells():
    # About 49 KB on disk: 22,500 cells above the header showing one 1 MB upper-case text (nothing to trim,
    # everything to lower-case), then the header and three questions.
    strings = {}
    big = ("LONG CELL " * (MB // 10)).strip()
    rows = [[big] * 10 for _ in range(2250)] + qf.kahoot_rows(3)
    return qf.xlsx_package(qf.sheet_xml(rows, strings), qf.shared_strings_xml(list(strings)))


def kahoot_big_shared_strings():
    # A 250 MB sharedStrings part (highly compressible) behind a tiny sheet.
    item = b'<si><t xml:space="preserve">' + b"Shared string text " * 4 + b"</t></si>"
    count = 250 * MB // len(item)
    shared = (b'<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="%d" uniqueCount="%d">'
              % (qf.MAIN_NS.encode(), count, count)) + item * count + b"</sst>"
    strings = {}
    sheet = qf.sheet_xml(qf.kahoot_rows(3), strings)
    return qf.xlsx_package(sheet, shared, compresslevel=1)


def kahoot_bad_crc():
    book = qf.xlsx_shared(qf.kahoot_rows(2, "Where is Paris {}?"), zipfile.ZIP_STORED)
    return qf.corrupt_text(book, "xl/sharedStrings.xml", b"Paris")


def anki_bad_crc():
    package = qf.stored(qf.apkg([["Capital of France?", "Paris"]], media={}))
    return qf.corrupt_text(package, "collection.anki2", b"Paris")


def blooket_wide_row():
    return b"," * 99999 + b"\n" + b"a\n" * 70000


def blooket_newlines():
    return b"\n" * (30 * MB)


def native_equal(count):
    q = '{"type":["typed"],"prompts":["Same question?"],"answers":["Yes"]}'
    body = ",".join('"q%d":%s' % (i, q) for i in range(count))
    return ('{"title":"Equal questions","questions":{' + body + "}}").encode()


def anki_media_map():
    notes = [['<img src="pic%d.png"> Which picture?' % i, "This one"] for i in range(10000)]
    media = {str(i): "pic%d.png" % i for i in range(100000)}
    return qf.apkg(notes, media=media)


def anki_deep_html():
    # 3 MB of card HTML opened and never closed, then end tags that match nothing open.
    return qf.apkg([["<div>" * 300000 + "deep" + "</span>" * 300000, "<b>" * 200000 + "x" + "</i>" * 200000]],
                   media={})


def anki_many_notes():
    return qf.zip_bytes([("collection.anki2", qf.anki_collection(([str(i), "a"] for i in range(2000000)))),
                         ("media", b"{}")])


CASES = {
    "kahoot-shared-string.xlsx": kahoot_shared_string,
    "kahoot-long-cells.xlsx": kahoot_long_cells,
    "kahoot-big-shared-strings.xlsx": kahoot_big_shared_strings,
    "kahoot-bad-crc.xlsx": kahoot_bad_crc,
    "blooket-wide-row.csv": blooket_wide_row,
    "blooket-newlines.csv": blooket_newlines,
    "native-equal-20000.lumoretn": lambda: native_equal(20000),
    "native-equal-50000.lumoretn": lambda: native_equal(50000),
    "anki-media-map.apkg": anki_media_map,
    "anki-many-notes.apkg": anki_many_notes,
    "anki-deep-html.apkg": anki_deep_html,
    "anki-bad-crc.apkg": anki_bad_crc,
}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    wanted = sys.argv[2:]
    os.makedirs(folder, exist_ok=True)
    for name, make in CASES.items():
        if wanted and name.rsplit(".", 1)[0] not in wanted:
            continue
        data = make()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print("%-34s %12d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()

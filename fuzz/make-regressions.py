#!/usr/bin/python3
"""Writes the crafted regression cases into fuzz/regressions/<target>/ (run again after changing a case).
Each is small: the same faults at full size are the hostile-file benchmark's (bench/hostile)."""
import json
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import quizfiles as qf  # noqa: E402


def deep_json(depth):
    return ('{"questions": ' + "[" * depth + "]" * depth + "}").encode()


def bad_key_quiz():
    # A record that fails, under a key holding a line break, and one under a long key.
    return qf.quiz_json({"Capital?\nsecond line": {"type": "typed", "prompts": ["x"]},
                         "K" * 3000: {"type": ["typed"], "prompts": 7}})


def first_tab_and_formats():
    """A workbook whose first visible tab is found through relative and absolute targets, with odd number
    formats (unterminated quotes and brackets, elapsed time, many decimals) on numbers far out of range."""
    codes = ['[h]:mm:ss', '0.00E+00', '"x"0.0#%', '"open', '[Red', 'yyyy-mm-dd hh:mm:ss', 'General', '# ??/??',
             '0.' + '0' * 300, 'mm:ss.0', '[mm]:ss', 'e "B1"', ';;;', '']
    fmts = ''.join('<numFmt numFmtId="%d" formatCode="%s"/>' % (164 + i, c.replace('"', '&quot;'))
                   for i, c in enumerate(codes))
    xfs = '<xf numFmtId="0"/>' + ''.join('<xf numFmtId="%d"/>' % (164 + i) for i in range(len(codes))) + \
        ''.join('<xf numFmtId="%d"/>' % i for i in range(60))
    styles = '<styleSheet><numFmts>%s</numFmts><cellXfs>%s</cellXfs></styleSheet>' % (fmts, xfs)
    values = ['1e308', '-1e308', '2958465.99999', '-1', '0', '60', '0.1', 'x', '', '1e-320', '4e15']
    rows = ['<row r="1"><c r="A1" t="inlineStr"><is><t>Question</t></is></c><c r="B1" t="inlineStr"><is><t>Answer 1'
            '</t></is></c><c r="C1" t="inlineStr"><is><t>Answer 2</t></is></c><c r="D1" t="inlineStr"><is><t>Correct'
            '</t></is></c></row>']
    r = 2
    for s in range(len(codes) + 61):
        cells = '<c r="A%d" t="inlineStr"><is><t>Q%d</t></is></c>' % (r, s)
        for col, v in zip('BC', values[s % len(values):] + values):
            cells += '<c r="%s%d" s="%d"><v>%s</v></c>' % (col, r, s, v)
        cells += '<c r="D%d" t="b"><v>1</v></c><c r="E%d" t="e"><v>#N/A</v></c>' % (r, r)
        rows.append('<row r="%d">%s</row>' % (r, cells))
        r += 1
    sheet = '<worksheet><sheetData>%s</sheetData></worksheet>' % ''.join(rows)
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    return qf.zip_bytes([
        ("_rels/.rels", ('<Relationships><Relationship Id="d" Type="%s/officeDocument" Target="/xl/workbook.xml"/>'
                         '</Relationships>' % rel).encode()),
        ("xl/workbook.xml", ('<workbook xmlns:r="%s"><workbookPr date1904="true"/><sheets><sheet r:id="h" '
                             'state="hidden"/><sheet r:id="c"/><sheet r:id="q"/></sheets></workbook>' % rel).encode()),
        ("xl/_rels/workbook.xml.rels", ('<Relationships><Relationship Id="h" Type="%s/worksheet" Target="/xl/hidden.xml"/>'
                                        '<Relationship Id="c" Type="%s/chartsheet" Target="charts/c.xml"/>'
                                        '<Relationship Id="q" Type="%s/worksheet" Target="./worksheets/../worksheets/q.xml"/>'
                                        '<Relationship Id="s" Type="%s/styles" Target="/xl/styles.xml"/></Relationships>'
                                        % (rel, rel, rel, rel)).encode()),
        ("xl/hidden.xml", b'<worksheet/>'),
        ("xl/worksheets/q.xml", sheet.encode()),
        ("xl/styles.xml", styles.encode()),
    ])


def cases():
    qs = {"Capital?": qf.question()}
    same = {"q%d" % i: qf.question(prompt="Same question?") for i in range(150)}
    kahoot_parisian = qf.xlsx_shared(qf.kahoot_rows(2, "Where is Paris {}?"), zipfile.ZIP_STORED)
    long_cell = "Lorem ipsum dolor sit amet " * 80  # about 2 KB
    shared = "Shared text " * 100
    media_notes = [['<img src="p%d.png"> Where?' % i, "Here"] for i in range(40)]
    media_map = {str(i): "p%d.png" % i for i in range(400)}
    paris_apkg = qf.stored(qf.apkg([["Capital of France?", "Paris"]], media={}))
    # Card HTML nested far deeper than any card, with end tags matching nothing open: costs the square of
    # the tags unless the parse is cut at a depth.
    html_notes = qf.apkg([["<div>" * 30000 + "deep" + "</span>" * 30000, "<b>" * 20000 + "x" + "</i>" * 20000],
                          ["<ul><li>a</li><li>b</li></ul>&eacute;&#8364;[sound:x.mp3]",
                           "<table><tr><td>1</td><td>2</td></tr></table>"]], media={})
    lumbun_bad_name = qf.zip_bytes([("Q.lumoretbundle/info", b'{"title":"Q","file":"q.json"}'),
                                    ("Q.lumoretbundle/q.json", qf.quiz_json(qs)),
                                    ("Q.lumoretbundle/../evil\nname.png", qf.png_bytes())])
    return {
        "quiz-json": {"key-newline.lumoret": bad_key_quiz(), "deep-nesting.lumoret": deep_json(3000)},
        "maker-file": {"key-newline.lumoretn": bad_key_quiz(), "deep-nesting.lumoretn": deep_json(3000)},
        "lumbun": {"entry-name-newline.lumbun": lumbun_bad_name,
                   "bad-crc.lumbun": qf.corrupt_text(qf.stored(qf.lumbun(qs)), "Sample.lumoretbundle/quiz.lumoret",
                                                  b"Paris"),
                   "key-newline.lumbun": qf.zip_bytes([("Q.lumoretbundle/info", b'{"title":"Q","file":"q.json"}'),
                                                       ("Q.lumoretbundle/q.json", bad_key_quiz())])},
        "apkg-core": {"media-map.apkg": qf.apkg(media_notes, media=media_map),
                      "entry-name-newline.apkg": qf.zip_bytes([("collection.anki2", qf.anki_collection([["Q", "A"]])),
                                                               ("../evil\nname.png", qf.png_bytes())]),
                      "bad-crc.apkg": qf.corrupt_text(paris_apkg, "collection.anki2", b"Paris"),
                      "html-nesting.apkg": html_notes},
        "apkg-converter": {"media-map.apkg": qf.apkg(media_notes, media=media_map),
                           "bad-crc.apkg": qf.corrupt_text(paris_apkg, "collection.anki2", b"Paris"),
                           "duplicates.apkg": qf.apkg([["Same?", "Yes"]] * 200, media={}),
                           "html-nesting.apkg": html_notes},
        "kahoot-xlsx": {"bad-crc.xlsx": qf.corrupt_text(kahoot_parisian, "xl/sharedStrings.xml", b"Paris"),
                        "long-cells-above-header.xlsx": qf.xlsx_shared(
                            [["%d %s" % (i, long_cell)] * 3 for i in range(3)] + qf.kahoot_rows(2)),
                        "shared-string-many-cells.xlsx": qf.xlsx_shared([qf.KAHOOT_HEADER] + [[shared, "a", "b", "", "",
                                                                                          20, "1"]] * 200),
                        "duplicates.xlsx": qf.xlsx_shared(qf.kahoot_rows(300, "Same question?")),
                        "first-tab-and-formats.xlsx": first_tab_and_formats()},
        "blooket-csv": {"wide-row-then-short-rows.csv": b"," * 3000 + b"\n" + b"a\n" * 1500,
                        "newlines.csv": b"\n" * 4000,
                        "duplicates.csv": qf.csv_text(qf.blooket_rows(300, "Same question?")),
                        "question-newline.csv": qf.csv_text(qf.blooket_rows(1, "Line one\nline two {}"))},
        "native": {"duplicates.lumoretn": qf.quiz_json(same), "key-newline.lumoretn": bad_key_quiz(),
                   "deep-nesting.lumoretn": deep_json(3000)},
        # The first byte picks the reader (the order of fuzz-stores' Reader).
        "stores": {"launch-control-option.json": b"\x0e" + json.dumps({"cwd": "/", "args": ["-\r\x00x"]}).encode(),
                   "launch-newline-argument.json": b"\x0e" + json.dumps({"cwd": "/", "args": ["a\nb:c"]}).encode(),
                   "link-newline.txt": b"\x0d" + b"lumoret://openQuiz?file=a%0Ab.lumoretn",
                   "link-dot-segments.txt": b"\x0d" + b"lumoret://openQuiz?file=a/%2E%2E/%2E%2E/x.lumoret",
                   "calendar-bare-cr.ics": b"\x04" + b"BEGIN:VEVENT\r\nUID:c@d\r\nDTSTART:20270201T090000Z\r\n"
                   b"DTEND:20270201T100000Z\r\nDESCRIPTION:\r\x10\x00\\\r\r\nEND:VEVENT\r\n",
                   "calendar-day-ends-where-it-starts.ics": b"\x04" + b"BEGIN:VEVENT\r\nUID:d\r\n"
                   b"DTSTART;VALUE=DATE:20270115\r\nDTEND;VALUE=DATE:20270115\r\nEND:VEVENT\r\n",
                   "offer-surrogates.json": b"\x0c" + b'{"sender":"\\ud800","file":"\\udfff.lumoret"}',
                   "home-recents-bad-bookmark.json": b"\x0b" + b'[{"id":"6F9619FF-8B86-D011-B42D-00CF4FC964FF",'
                   b'"name":"x","path":"\\/x","bookmark":"%%%","date":1}]'},
        "zip": {"bad-crc.zip": qf.corrupt_text(qf.zip_bytes([("a.txt", b"Paris")], zipfile.ZIP_STORED), "a.txt",
                                            b"Paris"),
                "entry-name-newline.zip": qf.zip_bytes([("../evil\nname.txt", b"x")]),
                "zeros.zip": qf.zip_bytes([("zeros", bytes(8 << 20))])},
    }


def main():
    root = os.path.join(HERE, "regressions")
    for target, files in cases().items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            assert len(data) < 24 << 10, (name, len(data))
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the crafted regression cases into fuzz/regressions/<target>/ (run again after changing a case).
Each is small: the same faults at full size are the hostile-file benchmark's (bench/hostile)."""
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
                        "duplicates.xlsx": qf.xlsx_shared(qf.kahoot_rows(300, "Same question?"))},
        "blooket-csv": {"wide-row-then-short-rows.csv": b"," * 3000 + b"\n" + b"a\n" * 1500,
                        "newlines.csv": b"\n" * 4000,
                        "duplicates.csv": qf.csv_text(qf.blooket_rows(300, "Same question?")),
                        "question-newline.csv": qf.csv_text(qf.blooket_rows(1, "Line one\nline two {}"))},
        "native": {"duplicates.lumoretn": qf.quiz_json(same), "key-newline.lumoretn": bad_key_quiz(),
                   "deep-nesting.lumoretn": deep_json(3000)},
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

#!/usr/bin/python3
"""Writes a small seed corpus for every fuzz target into OUTDIR/<target>/ (a few files each)."""
import os
import struct
import sys
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quizfiles as qf  # noqa: E402


def peer_frames():
    """An invitation with a context, then a data message, each in its length-prefixed frame."""
    def field(b):
        return struct.pack(">I", len(b)) + b
    invite = b"\x01" + field(b"0123456789abcdef0123456789abcdef") + field(b"Ann") + b"\x01" + field(b"Unit 3") \
        + struct.pack(">I", 30000)
    data = b"\x04" + b'{"lobby": {}}'
    return b"".join(struct.pack(">I", len(m)) + m for m in (invite, data))


def seeds():
    qs = qf.sample_questions()
    one = {"Capital?": qs["Capital?"]}
    native = qf.quiz_json(qs, indent=2)
    kahoot = qf.xlsx(qf.kahoot_rows())
    apkg = qf.apkg(qf.sample_notes(), files=[("0", qf.png_bytes())])
    lumbun = qf.lumbun(qs)
    return {
        "quiz-json": {"sample.lumoret": qf.quiz_json(qs), "one.lumoret": qf.quiz_json(one, title=None),
                      "empty.lumoret": b'{"questions": {}}'},
        "maker-file": {"sample.lumoretn": native, "one.lumoretn": qf.quiz_json(one, title="  ")},
        "lumbun": {"sample.lumbun": lumbun,
                   "stored.lumbun": qf.zip_bytes([("Q.lumoretbundle/info", b'{"title":"Q","file":"q.json"}'),
                                                  ("Q.lumoretbundle/q.json", qf.quiz_json(one))],
                                                 zipfile.ZIP_STORED)},
        "apkg-core": {"sample.apkg": apkg, "empty.apkg": qf.apkg([])},
        "apkg-converter": {"sample.apkg": apkg,
                           "anki21.apkg": qf.zip_bytes([("collection.anki21", qf.anki_collection(qf.sample_notes())),
                                                        ("media", b"{}")])},
        "kahoot-xlsx": {"sample.xlsx": kahoot, "headerless.xlsx": qf.xlsx([["Question", "Answer 1"]], ())},
        "blooket-csv": {"sample.csv": qf.csv_text(qf.blooket_rows()),
                        "crlf-bom.csv": b"\xef\xbb\xbf" + qf.csv_text(qf.blooket_rows(2)).replace(b"\n", b"\r\n"),
                        # Separators and encodings other tools save: semicolons in Windows-1252, UTF-16.
                        "semicolon-cp1252.csv": qf.csv_text(qf.blooket_rows(2, "Café {}?")).replace(b",", b";")
                        .decode("utf-8").encode("cp1252"),
                        "utf16.csv": qf.csv_text(qf.blooket_rows(2)).decode("utf-8").encode("utf-16")},
        "native": {"sample.lumoretn": native, "one.json": qf.quiz_json(one)},
        "peer-frames": {"invite-data.bin": peer_frames()},
        "zip": {"deflated.zip": kahoot, "stored.zip": qf.zip_bytes([("a.txt", b"Paris"), ("d/", b""),
                                                                    ("d/b.txt", b"Lyon" * 20)], zipfile.ZIP_STORED)},
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-seeds.py OUTDIR")
    for target, files in seeds().items():
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()

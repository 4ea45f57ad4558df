#!/usr/bin/python3
"""Writes a small seed corpus for every fuzz target into OUTDIR/<target>/ (a few files each)."""
import json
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


def stores():
    """One seed per reader of fuzz-stores: the first byte picks it (the order of the target's Reader)."""
    exam = {"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "title": "Algebra \ud800 test", "examDate": 800000000,
            "quizFileName": "Algebra.lumoret", "notificationHour": 18, "notificationMinute": 30,
            "remindersEnabled": True, "addedToCalendar": False}
    event = {"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "name": "quiz_started", "ts": 800000000.5,
             "session": "S", "install": "I", "props": {"deck": "A\udc00"}, "variants": {"GlassyScan": True},
             "appVersion": "1.0 (1)", "os": "Linux", "mode": "normal"}
    ics = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a@b\r\nDTSTART;VALUE=DATE:20270115\r\n"
           b"SUMMARY:Exam: Algebra\\, part 1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
    tag = [{"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "name": "Maths", "colorIndex": 3}]
    qs = qf.sample_questions()
    return {
        "exams.json": b"\x00" + json.dumps([exam]).encode(),
        "stats.json": b"\x01" + b'{"Algebra.lumoret": {"attempts": 2, "correct": 1}}',
        "attempts.json": b"\x02" + b'[{"file": "Algebra.lumoret", "date": 800000000, "correct": 3, "total": 4}]',
        "queue.json": b"\x03" + json.dumps({"events": [event]}).encode(),
        "exams.ics": b"\x04" + ics,
        "preferences.json": b"\x05" + b'{"a": {"b": true}, "n": {"i": "42"}, "t": {"s": "x"}}',
        "assignments.json": b"\x06" + b'{"contexts": [{"path": ["A.lumoret", "once"], "title": "A"}], "activities": []}',
        "tags.json": b"\x07" + json.dumps(tag).encode(),
        "web.csv": b"\x08" + qf.csv_text(qf.blooket_rows(2)),
        "web.lumoret": b"\x09" + qf.quiz_json(qs),
    }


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
        "stores": stores(),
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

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
    """An invitation with a context, a data message, the start of a sealed resource (name, key, header, hash)
    and one of its chunks in a plain frame (the length's top bit set), each in its length-prefixed frame."""
    def field(b):
        return struct.pack(">I", len(b)) + b
    invite = b"\x01" + field(b"0123456789abcdef0123456789abcdef") + field(b"Ann") + b"\x01" + field(b"Unit 3") \
        + struct.pack(">I", 30000)
    data = b"\x04" + b'{"lobby": {}}'
    sealed_start = b"\x08" + struct.pack(">IQ", 1, 40) + field(b"lumoret-class-quiz") + bytes(range(88))
    sealed_chunk = b"\x09" + struct.pack(">I", 1) + bytes(40)
    framed = b"".join(struct.pack(">I", len(m)) + m for m in (invite, data, sealed_start))
    return framed + struct.pack(">I", len(sealed_chunk) | 0x80000000) + sealed_chunk


def stores():
    """One seed per reader of fuzz-stores: the first byte picks it (the order of the target's Reader)."""
    exam = {"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "title": "Algebra \ud800 test", "examDate": 800000000,
            "quizFileName": "Algebra.lumoret", "notificationHour": 18, "notificationMinute": 30,
            "remindersEnabled": True, "addedToCalendar": False}
    event = {"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "name": "quiz_started", "ts": 800000000.5,
             "session": "S", "install": "I", "props": {"deck": "A\udc00"}, "variants": {"GlassyScan": True},
             "appVersion": "1.0 (1)", "os": "Linux", "mode": "normal"}
    # As the calendar's writer puts it: an all-day exam and a timed one, with escaped text.
    ics = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Lumoret//Exam Planner//EN\r\nCALSCALE:GREGORIAN\r\n"
           b"X-WR-CALNAME:Lumoret Exams\r\nBEGIN:VEVENT\r\nUID:a@b\r\nDTSTAMP:20261214T020000Z\r\n"
           b"SUMMARY:Exam: Algebra\\, part 1\r\nDTSTART;VALUE=DATE:20270115\r\nDTEND;VALUE=DATE:20270116\r\n"
           b"DESCRIPTION:Bring a\\ncalculator\\; and a pen\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:c@d\r\n"
           b"DTSTAMP:20261214T020000Z\r\nSUMMARY:Exam: Poems\r\nDTSTART:20270201T090000Z\r\n"
           b"DTEND:20270201T100000Z\r\nDESCRIPTION:\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
    tag = [{"id": "6F9619FF-8B86-D011-B42D-00CF4FC964FF", "name": "Maths", "colorIndex": 3}]
    qs = qf.sample_questions()
    return {
        "exams.json": b"\x00" + json.dumps([exam]).encode(),
        "stats.json": b"\x01" + compact({"Algebra.lumoret||q1": {"attempts": 2, "correct": 1,
                                                                  "type": ["multipleChoice"]}}),
        "attempts.json": b"\x02" + compact([{"date": 800000000.5, "deck": "Algebra.lumoret", "questionKey": "q1",
                                             "prompt": "2 + 2 = ?", "type": ["typed"], "isCorrect": True}]),
        "queue.json": b"\x03" + compact([event]),
        "exams.ics": b"\x04" + ics,
        "preferences.json": b"\x05" + b'{"a": {"b": true}, "n": {"i": "42"}, "t": {"s": "x"}}',
        "assignments.json": b"\x06" + compact({"activities": [{"context": ["A.lumoret", "once"], "goalsMet": ["once"],
                                                               "maxScore": 4, "progress": [[0, 0.5]], "score": 3}],
                                               "contexts": [{"assignable": True, "path": ["A.lumoret", "once"],
                                                             "title": "A", "topic": "literacyAndWriting"}]}),
        "tags.json": b"\x07" + json.dumps(tag).encode(),
        "web.csv": b"\x08" + qf.csv_text(qf.blooket_rows(2)),
        "web.lumoret": b"\x09" + qf.quiz_json(qs),
        # The shell's recent lists and the texts other programs hand in, as the app's writers put them.
        "recents.json": b"\x0a" + compact([{"title": "Algebra", "fileName": "Algebra.lumoret"},
                                           {"title": "Poems \ud800", "fileName": "Poems \ud800.lumoretn"}]),
        "recents-empty.json": b"\x0a[]",
        "home-recents.json": b"\x0b" + compact([{"id": exam["id"], "name": "Algebra",
                                                  "path": "/home/ann/Algebra.lumoret",
                                                  "bookmark": "L2hvbWUvYW5uL0FsZ2VicmEubHVtb3JldA==",
                                                  "date": 800000000.25}]),
        "offer.json": b"\x0c" + compact({"sender": "Ms Lee", "file": "Algebra.lumoret"}),
        "offer-file-only.json": b"\x0c" + compact({"file": "Unit 3 \udc00.lumoretn"}),
        "offer-not-text.json": b"\x0c" + b'{"sender":7,"file":"a.lumoret"}',
        "link.txt": b"\x0d" + b"lumoret://openQuiz?file=Unit%201/Poems.lumoretn",
        "link-outside.txt": b"\x0d" + b"lumoret://openQuiz?file=..%2F..%2Fetc%2Fpasswd",
        "link-assignment.txt": b"\x0d" + b"lumoret://assignment?deck=Algebra.lumoret&goal=once",
        "launch-quick-action.json": b"\x0e" + compact({"cwd": "/home/ann", "args": [
            "--quick-action", "ulv.Lumoret-Kesk.openQuiz", "--file", "Algebra.lumoret"]}),
        "launch-files.json": b"\x0e" + compact({"cwd": "/home/ann", "args": [
            "Algebra.lumoret", "lumoret://openQuiz?file=Algebra.lumoret", "--file", "x"]}),
        "launch-bad-option.json": b"\x0e" + compact({"cwd": "/", "args": ["--quick-action"]}),
    }


def compact(value):
    """JSON as the app's writer puts it: compact, slashes escaped, lone surrogates as escapes."""
    return json.dumps(value, separators=(",", ":")).replace("/", "\\/").encode()


def seeds():
    qs = qf.sample_questions()
    one = {"Capital?": qs["Capital?"]}
    native = qf.quiz_json(qs, indent=2)
    kahoot = qf.xlsx(qf.kahoot_rows())
    apkg = qf.apkg(qf.sample_notes(), files=[("0", qf.png_bytes())])
    written = qf.apkg(qf.written_notes(), media={}, written=True)
    lumbun = qf.lumbun(qs)
    return {
        "quiz-json": {"sample.lumoret": qf.quiz_json(qs), "one.lumoret": qf.quiz_json(one, title=None),
                      "empty.lumoret": b'{"questions": {}}'},
        "maker-file": {"sample.lumoretn": native, "one.lumoretn": qf.quiz_json(one, title="  ")},
        "lumbun": {"sample.lumbun": lumbun,
                   "stored.lumbun": qf.zip_bytes([("Q.lumoretbundle/info", b'{"title":"Q","file":"q.json"}'),
                                                  ("Q.lumoretbundle/q.json", qf.quiz_json(one))],
                                                 zipfile.ZIP_STORED)},
        "apkg-core": {"sample.apkg": apkg, "empty.apkg": qf.apkg([]), "written.apkg": written},
        "apkg-converter": {"sample.apkg": apkg, "written.apkg": written,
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

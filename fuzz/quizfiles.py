"""Builders of small quiz files of every kind the readers take, shared by the fuzz seeds, the fuzz
regressions and the hostile-file benchmark. Standard library only, plus openpyxl for spreadsheets."""
import base64
import csv
import io
import json
import os
import sqlite3
import tempfile
import zipfile

SEP = "\x1f"

KAHOOT_HEADER = ["Question - max 120 characters", "Answer 1 - max 75 characters",
                 "Answer 2 - max 75 characters", "Answer 3 - max 75 characters",
                 "Answer 4 - max 75 characters", "Time limit (sec) \u2013 5, 10, 20, 30, 60, 90, 120, or 240 secs",
                 "Correct answer(s) \u2013 choose at least one"]
BLOOKET_HEADER = ["Question #", "Question Text", "Answer 1", "Answer 2", "Answer 3 (Optional)",
                  "Answer 4 (Optional)", "Time Limit (sec)", "Correct Answer(s)"]


def question(kind="2choice", prompt="What is the capital of France?", answers=("Paris",),
             wrong=("Lyon", "Nice"), **extra):
    q = {"type": [kind], "prompts": [prompt], "answers": list(answers), "wronganswers": list(wrong)}
    q.update(extra)
    return q


def sample_questions():
    """One question of every kind, with the optional members."""
    return {
        "Capital?": question(),
        "Typed": question("typed", "Type the answer", ["forty two", "42"], [], checkanswers=["42"]),
        "Blank": {"type": ["blank"], "prompts": ["Fill in"], "start": ["The sky is"], "blank": ["blue"],
                  "end": ["today."], "answers": ["blue"]},
        "Code": {"type": ["html"], "prompts": ["Write a heading"], "answers": ["<h1>Hi</h1>"],
                 "refrence": ["https://example.org/h1"]},
        "Explain": {"type": ["explain"], "prompts": ["Why is the sky blue?"], "answers": ["Scattering"],
                    "group": "Physics", "order": 3},
        "Clip": question(media={"kind": "audio", "ext": "mp3",
                                "data": base64.b64encode(b"ID3\x03\x00" + bytes(32)).decode()},
                         group="Sounds", order=1),
    }


def quiz_json(questions, title="Sample quiz", indent=None):
    doc = {"questions": questions}
    if title is not None:
        doc["title"] = title
    return json.dumps(doc, indent=indent, ensure_ascii=False).encode()


def entry(name, compression=zipfile.ZIP_DEFLATED):
    """A ZIP entry with a fixed time stamp, so generated files come out the same every time."""
    info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
    info.compress_type = compression
    info.external_attr = 0o644 << 16
    return info


def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    """entries: list of (name, bytes)."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for name, data in entries:
            z.writestr(entry(name, compression), data)
    return out.getvalue()


def png_bytes():
    # A 1x1 PNG, enough for a picture entry.
    return base64.b64decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9aw"
                            "AAAABJRU5ErkJggg==")


def lumbun(questions, picture="pic.png"):
    folder = "Sample.lumoretbundle/"
    qs = dict(questions)
    first = next(iter(qs))
    qs[first] = dict(qs[first], bun=[picture])
    return zip_bytes([(folder + "info", json.dumps({"title": "Sample", "file": "quiz.lumoret"}).encode()),
                      (folder + "quiz.lumoret", quiz_json(qs)),
                      (folder + picture, png_bytes())])


ANKI_SCHEMA = """
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null, scm integer not null,
  ver integer not null, dty integer not null, usn integer not null, ls integer not null, conf text not null,
  models text not null, decks text not null, dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, mod integer not null,
  usn integer not null, tags text not null, flds text not null, sfld integer not null, csum integer not null,
  flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null, ord integer not null,
  mod integer not null, usn integer not null, type integer not null, queue integer not null, due integer not null,
  ivl integer not null, factor integer not null, reps integer not null, lapses integer not null,
  left integer not null, odue integer not null, odid integer not null, flags integer not null, data text not null);
"""


WRITER_MODELS = json.dumps({"1": {"id": 1, "name": "Lumoret Card",
                                   "flds": [{"name": "Front", "ord": 0}, {"name": "Back", "ord": 1}]}})


def anki_collection(notes, written=False):
    """An Anki 2 collection holding notes (lists of field texts), as bytes; written: laid out as the
    converter writes its own decks (its note type, one card per note, due 1 to N)."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "collection.anki2")
        db = sqlite3.connect(path)
        db.executescript(ANKI_SCHEMA)
        db.execute("INSERT INTO col VALUES(1,0,0,0,11,0,0,0,'{}',?,'{}','{}','{}')",
                   (WRITER_MODELS if written else "{}",))
        rows = ((i + 1, "g%d" % i, 1, 0, -1, "", SEP.join(fields), fields[0], 0, 0, "")
                for i, fields in enumerate(notes))
        db.executemany("INSERT INTO notes VALUES(?,?,?,?,?,?,?,?,?,?,?)", rows)
        if written:
            db.executemany("INSERT INTO cards VALUES(?,?,1,0,0,-1,0,0,?,0,0,0,0,0,0,0,0,'')",
                           ((i + 1, i + 1, i + 1) for i in range(len(notes))))
        db.commit()
        db.close()
        with open(path, "rb") as f:
            return f.read()


def sample_notes():
    return [["What is 2 + 2?", "4"],
            ["Capital of France?<br><br>A. Paris<br>B. Lyon", "A. Paris"],
            ['<img src="map.png"> Which country?', "France"],
            ["The {{c1::sun}} is a star", ""],
            ["Listen [sound:a.mp3]", "A bell"]]


def written_notes():
    """Cards as the converter writes them: options on the front, the right ones and an explanation behind."""
    return [["What is 2 + 2?<br><br>A. 3<br>B. 4<br>C. 5", "B. 4<br><br><i>Basic sums</i>"],
            ["Largest planet?", "Jupiter<br><br><i>By far</i>"],
            ["Print it", "if a &lt; b:<br>print(a)"]]


def apkg(notes, media=None, files=(), written=False):
    media = {"0": "map.png"} if media is None else media
    return zip_bytes([("collection.anki2", anki_collection(notes, written)),
                      ("media", json.dumps(media).encode())] + list(files))


def xlsx(rows, title_rows=(("Quiz template",), ())):
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    for row in list(title_rows) + list(rows):
        ws.append(list(row))
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def kahoot_rows(count=3, text="What is {}?"):
    rows = [KAHOOT_HEADER]
    for i in range(count):
        rows.append([text.format(i), "Yes", "No", "Maybe", "Never", 20, "1"])
    return rows


def csv_text(rows):
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(rows)
    return out.getvalue().encode()


def blooket_rows(count=3, text="What is {}?"):
    rows = [['Blooket\nImport Template', "", "", "", "", "", "", ""], BLOOKET_HEADER]
    for i in range(count):
        rows.append([i + 1, text.format(i), "Yes", "No", "Maybe", "", 20, "1,3"])
    return rows


def stored(archive):
    """The same archive with every entry stored, so single bytes can be changed in place."""
    src = zipfile.ZipFile(io.BytesIO(archive))
    return zip_bytes([(i.filename, src.read(i)) for i in src.infolist()], zipfile.ZIP_STORED)


def corrupt_text(archive, name, needle):
    """Turns the first letter of needle inside the stored entry name into "B" ("Paris" -> "Baris"), the entry's
    CRC left as it was."""
    data = bytearray(archive)
    with zipfile.ZipFile(io.BytesIO(archive)) as z:
        info = z.getinfo(name)
    assert info.compress_type == zipfile.ZIP_STORED
    name_len = int.from_bytes(data[info.header_offset + 26:info.header_offset + 28], "little")
    extra_len = int.from_bytes(data[info.header_offset + 28:info.header_offset + 30], "little")
    start = info.header_offset + 30 + name_len + extra_len
    at = data.index(needle, start, start + info.file_size)
    data[at] = ord("B")
    return bytes(data)


MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"


def column(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def sheet_xml(rows, strings):
    """The worksheet part; texts become shared strings (interned into strings, a dict text -> index)."""
    out = ['<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>' % MAIN_NS]
    for r, row in enumerate(rows, 1):
        out.append('<row r="%d">' % r)
        for c, value in enumerate(row):
            ref = "%s%d" % (column(c), r)
            if isinstance(value, (int, float)):
                out.append('<c r="%s"><v>%s</v></c>' % (ref, value))
            elif value is not None and value != "":
                index = strings.setdefault(value, len(strings))
                out.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, index))
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out).encode()


def shared_strings_xml(strings):
    items = "".join('<si><t xml:space="preserve">%s</t></si>' % xml_text(s) for s in strings)
    return ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
            % (MAIN_NS, len(strings), len(strings), items)).encode()


def xlsx_package(sheet, shared, compresslevel=6, compression=zipfile.ZIP_DEFLATED):
    """A minimal workbook (one sheet, shared strings) from the two parts' bytes."""
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
             'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
             'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
             'workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"'
             '/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-'
             'officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="'
             'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/'
            'officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PKG_REL_NS, REL_NS))
    workbook = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Sheet1" '
                'sheetId="1" r:id="rId1"/></sheets></workbook>' % (MAIN_NS, REL_NS))
    wb_rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/'
               'worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="%s/sharedStrings" '
               'Target="sharedStrings.xml"/></Relationships>' % (PKG_REL_NS, REL_NS, REL_NS))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression, compresslevel=compresslevel) as z:
        for name, data in (("[Content_Types].xml", types), ("_rels/.rels", rels), ("xl/workbook.xml", workbook),
                           ("xl/_rels/workbook.xml.rels", wb_rels), ("xl/worksheets/sheet1.xml", sheet),
                           ("xl/sharedStrings.xml", shared)):
            z.writestr(entry(name, compression), data, compresslevel=compresslevel)
    return out.getvalue()


def xlsx_shared(rows, compression=zipfile.ZIP_DEFLATED):
    """A workbook whose texts are shared strings, as Excel and Kahoot's own template write them."""
    strings = {}
    sheet = sheet_xml(rows, strings)
    return xlsx_package(sheet, shared_strings_xml(list(strings)), compression=compression)

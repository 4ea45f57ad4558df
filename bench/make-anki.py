#!/usr/bin/python3
"""Writes an Anki package (.apkg) of front/back notes for `lumoret-bench convert` and `load`.

make-anki.py OUT.apkg [--notes N] [--seed S]

The package holds "collection.anki2" (the Anki 2 tables col, notes and cards; each note's fields separated by
U+001F, a little HTML in them as Anki writes it) and a "media" file holding {}. The same seed gives the same
package. The peer reads the same notes with the sqlite3 tool:

    unzip -p OUT.apkg collection.anki2 > /tmp/c.anki2 && sqlite3 /tmp/c.anki2 'select flds from notes' >/dev/null
"""

import argparse
import os
import random
import sqlite3
import tempfile
import zipfile

WORDS = ["cell", "membrane", "river", "empire", "equation", "verb", "planet", "atom", "poem", "map", "fraction",
         "king", "plant", "chord", "spelling", "nucleus", "delta", "treaty", "orbit", "isotope"]

SCHEMA = """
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
CREATE INDEX ix_notes_csum on notes (csum);
CREATE INDEX ix_cards_nid on cards (nid);
"""


def sentence(rng, count):
    return " ".join(rng.choice(WORDS) for _ in range(count))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--notes", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "collection.anki2")
        db = sqlite3.connect(path)
        db.executescript(SCHEMA)
        db.execute("INSERT INTO col VALUES(1,0,0,0,11,0,0,0,'{}','{}','{}','{}','{}')")
        base = 1_600_000_000_000
        for i in range(args.notes):
            front = f"What is the <b>{rng.choice(WORDS)}</b> of the {sentence(rng, rng.randint(3, 12))} ({i + 1})?"
            back = f"The {sentence(rng, rng.randint(1, 6))}<br>{rng.choice(WORDS)} &amp; {rng.choice(WORDS)}"
            nid = base + i
            db.execute("INSERT INTO notes VALUES(?,?,1,0,-1,'',?,?,0,0,'')",
                       (nid, f"g{i:09d}", front + "\x1f" + back, front))
            db.execute("INSERT INTO cards VALUES(?,?,1,0,0,-1,0,0,?,0,0,0,0,0,0,0,0,'')", (nid, nid, i + 1))
        db.commit()
        db.close()
        with zipfile.ZipFile(args.out, "w", zipfile.ZIP_DEFLATED) as archive:
            archive.write(path, "collection.anki2")
            archive.writestr("media", "{}")


if __name__ == "__main__":
    main()

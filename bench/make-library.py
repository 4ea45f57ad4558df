#!/usr/bin/python3
"""Writes a large library for `lumoret-bench scan` and `browse`, and a home whose preferences hold its tags.

make-library.py DIR [--files N] [--folders N] [--projects N] [--tags N] [--assignments N]

DIR/library: N quiz files (small native quiz JSON), N of them spread one per subfolder and the rest at the root,
and a "Projects" folder of project folders with their project.json. DIR/home: the XDG folders of a home whose
preferences.json holds the tags ("quizTags.allTags") and the assignments of files to tags
("quizTags.fileAssignments"). Run the benchmark on it with that home kept:

    HOME=DIR/home XDG_CONFIG_HOME=DIR/home/config XDG_DATA_HOME=DIR/home/data XDG_CACHE_HOME=DIR/home/cache \\
    LUMORET_BENCH_KEEP_HOME=1 build/bench/lumoret-bench browse DIR/library >/dev/null

The same seed gives the same library.
"""

import argparse
import base64
import json
import os
import random
import uuid

WORDS = ["Biology", "Cells", "History", "Rome", "Algebra", "Verbs", "Rivers", "Planets", "Atoms", "Poems",
         "Maps", "Fractions", "Kings", "Plants", "Music", "Spelling"]


def quiz(rng, title):
    questions = {}
    for order in range(3):
        prompt = f"{title}: question {order + 1}?"
        questions[prompt] = {
            "type": ["2choice"],
            "prompts": [prompt],
            "checkanswers": [rng.choice(WORDS)],
            "wronganswers": rng.sample(WORDS, 3),
            "order": order,
        }
    return {"title": title, "questions": questions}


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, ensure_ascii=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dir")
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--folders", type=int, default=1000)
    parser.add_argument("--projects", type=int, default=100)
    parser.add_argument("--tags", type=int, default=200)
    parser.add_argument("--assignments", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    library = os.path.join(args.dir, "library")
    os.makedirs(library, exist_ok=True)
    names = []
    for n in range(args.files):
        title = f"{rng.choice(WORDS)} {rng.choice(WORDS)} {n:05d}"
        folder = library
        if n < args.folders:
            folder = os.path.join(library, f"Folder {n:04d}")
            os.makedirs(folder, exist_ok=True)
        write_json(os.path.join(folder, title + ".lumoretn"), quiz(rng, title))
        names.append(title + ".lumoretn")

    projects = os.path.join(library, "Projects")
    os.makedirs(projects, exist_ok=True)
    for n in range(args.projects):
        project_id = str(uuid.UUID(int=rng.getrandbits(128))).upper()
        folder = os.path.join(projects, project_id)
        os.makedirs(folder, exist_ok=True)
        write_json(os.path.join(folder, "project.json"),
                   {"id": project_id, "name": f"Project {n:03d}", "colorIndex": n % 12, "symbolIndex": 0,
                    "links": []})

    tags = [{"id": str(uuid.UUID(int=rng.getrandbits(128))).upper(), "name": f"{rng.choice(WORDS)} {n:03d}",
             "colorIndex": n % 13} for n in range(args.tags)]
    assignments = {}
    # Tagged files one tag each, so the count of assignments is exact.
    for name in rng.sample(names, min(args.assignments, len(names))):
        assignments[name] = [rng.choice(tags)["id"]] if tags else []

    def data(value):
        raw = json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
        return {"x": base64.b64encode(raw).decode("ascii")}

    home = os.path.join(args.dir, "home")
    for sub in ("config/Lumoret", "data", "cache"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    write_json(os.path.join(home, "config", "Lumoret", "preferences.json"),
               {"quizTags.allTags": data(tags), "quizTags.fileAssignments": data(assignments)})
    print(f"{args.files} files ({min(args.folders, args.files)} in as many folders), {args.projects} projects, "
          f"{len(tags)} tags, {len(assignments)} assignments in {args.dir}")


if __name__ == "__main__":
    main()

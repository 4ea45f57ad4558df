#!/usr/bin/python3
"""Writes one large native quiz for `lumoret-bench load`.

make-big-quiz.py OUT [--questions N] [--seed S]

OUT: a quiz JSON file ({"title": ..., "questions": {KEY: {...}}}) with N questions of the usual kinds:
multiple choice ("2choice": checkanswers and wronganswers), typed answers ("typed": answers), fill in the
blank ("typed", "blank": start, blank, end) and true/false, some in groups, every one with its order. Keys
are what the quiz maker writes: the prompt, or for a blank "START ____ END".
Time it against Python's own reader:

    build-rel/bench/lumoret-bench load OUT >/dev/null
    python3 -c 'import json; json.load(open("OUT"))'

The same seed gives the same file.
"""

import argparse
import json
import random

WORDS = ("cell membrane nucleus photosynthesis river empire treaty fraction equation verb noun planet orbit "
         "atom molecule energy climate volcano glacier poem novel melody rhythm kingdom republic border "
         "mountain ocean island desert forest reaction element compound velocity gravity pressure").split()
GROUPS = ["Chapter 1", "Chapter 2", "Chapter 3", "Revision", "Extra credit"]


def phrase(rng, low, high):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))


def question(rng, number):
    prompt = f"Question {number}: what is the {phrase(rng, 2, 6)}?"
    kind = rng.randrange(4)
    q = {}
    key = None
    if kind == 0:
        q["type"] = ["2choice"]
        q["prompts"] = [prompt]
        q["checkanswers"] = [phrase(rng, 1, 3)]
        q["wronganswers"] = [phrase(rng, 1, 3) for _ in range(3)]
    elif kind == 1:
        q["type"] = ["typed"]
        q["prompts"] = [prompt, f"In other words: {phrase(rng, 3, 8)}"]
        q["answers"] = [phrase(rng, 1, 2) for _ in range(rng.randint(1, 3))]
        q["refrence"] = [f"Textbook page {rng.randint(1, 400)}"]
    elif kind == 2:
        q["type"] = ["typed", "blank"]
        q["prompts"] = [prompt]
        q["start"] = [f"{number}. The {phrase(rng, 1, 3)} of the"]
        q["blank"] = [rng.choice(WORDS)]
        q["end"] = [f"{phrase(rng, 2, 5)}."]
        q["answers"] = q["blank"]
        key = f'{q["start"][0]} ____ {q["end"][0]}'
    else:
        q["type"] = ["2choice"]
        q["prompts"] = [f"{number}. True or false: the {phrase(rng, 2, 5)} is a {rng.choice(WORDS)}."]
        truth = rng.choice(["True", "False"])
        q["checkanswers"] = [truth]
        q["wronganswers"] = ["False" if truth == "True" else "True"]
    if rng.random() < 0.3:
        q["group"] = rng.choice(GROUPS)
    q["order"] = number
    return key or q["prompts"][0], q


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--questions", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    questions = dict(question(rng, n) for n in range(args.questions))
    with open(args.out, "w", encoding="utf-8") as out:
        json.dump({"title": "Big quiz", "questions": questions}, out, ensure_ascii=False)


if __name__ == "__main__":
    main()

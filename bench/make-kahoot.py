#!/usr/bin/python3
"""Writes the Kahoot fixtures for `lumoret-bench convert`, and is the peer that writes the same sheet.

make-kahoot.py OUT.xlsx [--rows N] [--seed S]      Kahoot template for the read: title rows, the header
                                                   "Question", "Answer 1".."Answer 4", "Time limit",
                                                   "Correct answer(s)", then N questions (openpyxl)
make-kahoot.py --native OUT.lumoretn [--rows N]    the same N questions as a native quiz, for the write
make-kahoot.py --write-peer OUT.xlsx [--rows N]    the peer of the write: openpyxl writing those N rows as
                                                   the template lays them out (time it whole)

Some questions and answers pass Kahoot's limits (95 and 60 characters), so the writer shortens them. The same
seed gives the same questions.
"""

import argparse
import json
import random

WORDS = ["cell", "membrane", "river", "empire", "equation", "verb", "planet", "atom", "poem", "map", "fraction",
         "king", "plant", "chord", "spelling", "nucleus", "delta", "treaty", "orbit", "isotope", "Zürich", "café"]
TIMES = [5, 10, 20, 30, 60, 90, 120, 240]


def questions(count, seed):
    rng = random.Random(seed)

    def words(low, high):
        return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))

    for i in range(count):
        # About one question in ten and one answer in twenty runs past the limits.
        text = f"Which {words(2, 20)} is meant here (number {i + 1})?"
        answers = [f"{words(1, 3)} {i}-{a}" if rng.random() > 0.05 else words(12, 16) for a in range(4)]
        correct = sorted(rng.sample(range(1, 5), rng.choice([1, 1, 1, 2])))
        yield text, answers, rng.choice(TIMES), correct


def template_rows(count, seed):
    yield ["Quiz template"]
    yield []
    yield ["Add questions, at least two answer alternatives, time limit and choose correct answers."]
    yield []
    yield ["", "Question", "Answer 1", "Answer 2", "Answer 3", "Answer 4", "Time limit", "Correct answer(s)"]
    for i, (text, answers, time, correct) in enumerate(questions(count, seed)):
        yield [i + 1, text, *answers, time, ",".join(map(str, correct)) if len(correct) > 1 else correct[0]]


def cut(text, limit):
    return text if len(text) <= limit else text[:limit - 1] + "\u2026"


def write_xlsx(path, rows):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    for row in rows:
        sheet.append(row)
    book.save(path)


def write_native(path, count, seed):
    quiz = {"title": "Bench quiz", "questions": {}}
    for i, (text, answers, _, correct) in enumerate(questions(count, seed)):
        right = [answers[c - 1] for c in correct]
        wrong = [a for n, a in enumerate(answers, 1) if n not in correct]
        quiz["questions"][f"q{i + 1:05d}"] = {"type": ["4choice"], "prompts": [text], "checkanswers": right,
                                              "wronganswers": wrong}
    with open(path, "w", encoding="utf-8") as out:
        json.dump(quiz, out, ensure_ascii=False, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", nargs="?")
    parser.add_argument("--rows", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--native", metavar="OUT.lumoretn")
    parser.add_argument("--write-peer", metavar="OUT.xlsx")
    args = parser.parse_args()
    if args.native:
        write_native(args.native, args.rows, args.seed)
    if args.write_peer:
        # The writer's own layout: seven title rows, its header, one row per question.
        rows = [["Created with Lumoret"]] + [[]] * 6
        rows.append(["", "Question - max 95 characters"] + [f"Answer {n} - max 60 characters" for n in range(1, 5)]
                    + ["Time limit (sec) \u2013 5, 10, 20, 30, 60, 90, 120, 240 secs",
                       "Correct answer(s) \u2013 choose at least one"])
        for i, (text, answers, time, correct) in enumerate(questions(args.rows, args.seed)):
            rows.append([i + 1, cut(text, 95), *(cut(a, 60) for a in answers), time,
                         ",".join(map(str, correct)) if len(correct) > 1 else correct[0]])
        write_xlsx(args.write_peer, rows)
    if args.out:
        write_xlsx(args.out, template_rows(args.rows, args.seed))
    if not (args.out or args.native or args.write_peer):
        parser.error("nothing to write")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes a maker quiz whose questions each carry a large clip, for `lumoret-bench resave`.

make-clips-quiz.py OUT [--clips N] [--mb M] [--seed S]

OUT: one pretty-printed quiz file with N multiple-choice questions, each with a video clip of M MiB of
random bytes (incompressible, like real video) inline as Base64, written the way the maker writes its files
("/" as "\\/"). The same seed gives the same file.
"""

import argparse
import base64
import json
import random


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--clips", type=int, default=20)
    parser.add_argument("--mb", type=float, default=10)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    size = int(args.mb * 1024 * 1024)
    with open(args.out, "w", encoding="utf-8") as out:
        out.write('{\n  "title" : "Clips",\n  "questions" : {')
        for i in range(args.clips):
            prompt = f"Which scene is clip {i + 1}?"
            clip = base64.b64encode(rng.randbytes(size)).decode("ascii").replace("/", "\\/")
            question = {
                "type": ["2choice"],
                "prompts": [prompt],
                "checkanswers": ["The harbour"],
                "wronganswers": ["The market"],
            }
            head = json.dumps(question, indent=2)[:-2]  # without the closing brace
            out.write(("," if i else "") + "\n    " + json.dumps(prompt) + " : ")
            out.write(head.replace("\n", "\n    ").replace('": ', '" : '))
            out.write(',\n      "media" : {\n        "kind" : "video",\n        "ext" : "mp4",\n')
            out.write('        "data" : "' + clip + '"\n      },\n')
            out.write(f'      "order" : {i}\n    }}')
        out.write("\n  }\n}")


if __name__ == "__main__":
    main()

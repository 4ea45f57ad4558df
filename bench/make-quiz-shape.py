#!/usr/bin/python3
"""Writes a large quiz file of one shape, for `lumoret-bench quizmemory`.

make-quiz-shape.py OUT SHAPE [--mib N]

SHAPE (each about N MiB, 200 unless given):
  clips1k          a valid quiz: one question per 1 KiB clip (Base64, inline), as many as fit
  clips64k-broken  64 KiB clips, the file cut short inside its last clip
  clips64k         a valid quiz of 64 KiB clips
  deep-questions   {"questions": then "[" to the end
  brackets         "[" alone
"""

import argparse
import base64
import random


def clips(out, size, clip_bytes, broken):
    rng = random.Random(1)
    clip = base64.b64encode(rng.randbytes(clip_bytes * 3 // 4)).decode("ascii")
    out.write('{"title":"Shape","questions":{')
    written = 0
    i = 0
    while written < size:
        entry = ('' if i == 0 else ',') + (
            f'"q{i}":{{"type":["2choice"],"prompts":["Clip {i}?"],"checkanswers":["A"],'
            f'"wronganswers":["B"],"media":{{"kind":"audio","ext":"m4a","data":"{clip}"}}}}')
        out.write(entry)
        written += len(entry)
        i += 1
    if broken:
        out.write(',"last":{"type":["2choice"],"prompts":["Cut"],"media":{"kind":"audio","ext":"m4a","data":"'
                  + clip[: len(clip) // 2])
    else:
        out.write('}}')


def repeated(out, head, size):
    out.write(head)
    block = "[" * (1 << 20)
    left = size - len(head)
    while left > 0:
        out.write(block[: min(left, len(block))])
        left -= len(block)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("shape", choices=["clips1k", "clips64k-broken", "clips64k", "deep-questions", "brackets"])
    parser.add_argument("--mib", type=int, default=200)
    args = parser.parse_args()
    size = args.mib << 20
    with open(args.out, "w", encoding="ascii") as out:
        if args.shape == "clips1k":
            clips(out, size, 1024, False)
        elif args.shape == "clips64k":
            clips(out, size, 64 << 10, False)
        elif args.shape == "clips64k-broken":
            clips(out, size, 64 << 10, True)
        elif args.shape == "deep-questions":
            repeated(out, '{"questions":', size)
        else:
            repeated(out, "", size)


if __name__ == "__main__":
    main()

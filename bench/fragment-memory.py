#!/usr/bin/python3
"""Leaves the machine's free memory in small pieces, as a desktop's is after a build or a day of use.

    /usr/bin/python3 bench/fragment-memory.py [--gb 4] [--rounds 2]

Fills GB gigabytes with small objects (64 bytes to 4 KiB, each written so its pages are really taken), frees
every other one, fills the holes again with pieces of other sizes, then frees them all and exits. The kernel
gets the pages back in the order the heap touched them, interleaved with the page cache that other programs
filled meanwhile, so fewer of the free blocks are whole 2 MB huge pages afterwards: compare the last columns
of /proc/buddyinfo before and after. Check `free -g` first and stay well under the free memory.
"""

import argparse
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--gb', type=float, default=4.0)
    parser.add_argument('--rounds', type=int, default=2)
    args = parser.parse_args()
    budget = int(args.gb * (1 << 30))
    rng = random.Random(1)
    for _ in range(args.rounds):
        pieces, used = [], 0
        while used < budget:
            size = rng.randint(64, 4096)
            pieces.append(b'x' * size)
            used += size + 48
        for i in range(0, len(pieces), 2):
            pieces[i] = None
        for i in range(0, len(pieces), 2):
            pieces[i] = b'y' * rng.randint(32, 2048)
        del pieces


if __name__ == '__main__':
    main()

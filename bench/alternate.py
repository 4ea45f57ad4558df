#!/usr/bin/python3
"""Runs one command two ways, alternated, and prints each run's wall, user and kernel time and peak memory.

    /usr/bin/python3 bench/alternate.py [--runs 6] [--cwd DIR] --a NAME[:VAR=VALUE...] --b NAME[:VAR=VALUE...]
        [--b-program PROGRAM] -- COMMAND ARGS...

Way A is the command with A's variables added to the environment, way B with B's (a name alone: the
environment as it is; VAR= with nothing after it removes VAR); --b-program runs another program with the
same arguments for way B (the `lumoret` command against the program it starts, say). The runs go A, B, A, B... so both meet the
same load; stdout goes to /dev/null. Prints a Markdown table of every run, then the medians of each way and
the median of the per-pair ratios of wall time (B over A), with the one-minute load average at the start and
the end.
"""

import argparse
import os
import statistics
import subprocess
import time


def way(text):
    name, *settings = text.split(':')
    changes = {}
    for setting in settings:
        var, _, value = setting.partition('=')
        changes[var] = value
    return name, changes


def run_once(command, changes, cwd):
    env = dict(os.environ)
    for var, value in changes.items():
        if value:
            env[var] = value
        else:
            env.pop(var, None)
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    err = proc.stderr.read().decode('utf-8', 'replace')
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit('%s exited with %d:\n%s' % (' '.join(command), os.waitstatus_to_exitcode(status), err[-2000:]))
    return wall, usage.ru_utime, usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--runs', type=int, default=6)
    parser.add_argument('--cwd', default='.')
    parser.add_argument('--a', required=True, type=way)
    parser.add_argument('--b', required=True, type=way)
    parser.add_argument('--b-program')
    parser.add_argument('command', nargs='+')
    args = parser.parse_args()
    ways = [args.a, args.b]
    commands = {args.a[0]: args.command,
                args.b[0]: [args.b_program] + args.command[1:] if args.b_program else args.command}
    load_start = os.getloadavg()[0]
    results = {name: [] for name, _ in ways}
    print('| run | way | wall s | user s | kernel s | peak MB |')
    print('|---|---|---|---|---|---|')
    for i in range(args.runs):
        for name, changes in ways:
            figures = run_once(commands[name], changes, args.cwd)
            results[name].append(figures)
            print('| %d | %s | %.3f | %.2f | %.2f | %.0f |' % ((i + 1, name) + figures))
    print()
    med = statistics.median
    for name, _ in ways:
        runs = results[name]
        print('%s: median wall %.3f s, user %.2f s, kernel %.2f s, peak %.0f MB; wall %.3f-%.3f s'
              % (name, med(r[0] for r in runs), med(r[1] for r in runs), med(r[2] for r in runs),
                 med(r[3] for r in runs), min(r[0] for r in runs), max(r[0] for r in runs)))
    pairs = [b[0] / a[0] for a, b in zip(results[args.a[0]], results[args.b[0]])]
    print('%s / %s wall: median of pair ratios %.2fx (pairs %s); load %.1f-%.1f'
          % (args.b[0], args.a[0], med(pairs), ', '.join('%.2f' % p for p in pairs), load_start, os.getloadavg()[0]))


if __name__ == '__main__':
    main()

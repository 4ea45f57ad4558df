#!/usr/bin/python3
"""Measures the rows of the performance table, ours beside the peer, and prints them as Markdown.

    /usr/bin/python3 bench/table.py [--build build] [--work /tmp/lumoret-table] [--runs 7] [ROW...]

Each run is a whole process. Ours and the peer's alternate (ours, peer, ours, peer...) so both meet the same
load; the medians of wall time and peak memory are printed, and for the rows whose figure is measured inside
the process (the window's frames, the classroom, the first answer) the median of that figure. A row with a peer
gives two ratios: the ratio of the two medians, and the median of the ratios of each pair (our run over the
peer's run just after it), which a change of load during the row moves less. Each row gives the one-minute
load average when it started and when it ended. The fixtures
are made in the work folder on first use with the generators beside this script and kept for the next run.
Name rows to run only those (see --help for the names).
"""

import argparse
import os
import re
import shlex
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_once(command, cwd):
    """Wall seconds, peak RSS in MB, and the combined output of one whole process."""
    start = time.monotonic()
    proc = subprocess.Popen(command, cwd=cwd, shell=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    # wait4 gives this child's own rusage, the peak memory of that process alone.
    chunks = []
    while True:
        chunk = proc.stdout.read(1 << 16)
        if not chunk:
            break
        chunks.append(chunk)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    output = b''.join(chunks).decode('utf-8', 'replace')
    if proc.returncode != 0:
        raise RuntimeError('%s exited with %d:\n%s' % (command, proc.returncode, output[-2000:]))
    return wall, usage.ru_maxrss / 1024.0, output


def figures(output, patterns):
    found = {}
    for label, pattern in patterns:
        values = [float(m) for m in re.findall(pattern, output)]
        if values:
            found[label] = values[0]
    return found


def ratio_text(factor):
    return '%.2fx' % factor if factor >= 1 else '%.2fx (%.1fx faster)' % (factor, 1 / factor)


def peer_ratios(ours, peer):
    """The ratio of the medians of two lists of wall times run in pairs, and the median of the pairs' ratios."""
    if len(ours) != len(peer) or not ours or min(peer) <= 0:
        raise ValueError('ours and the peer need the same number of runs, each over zero seconds')
    of_medians = statistics.median(ours) / statistics.median(peer)
    of_pairs = statistics.median(o / p for o, p in zip(ours, peer))
    return of_medians, of_pairs


class Row:
    def __init__(self, name, title, ours, peer=None, patterns=(), fixture=None, goal=''):
        self.name, self.title, self.ours, self.peer = name, title, ours, peer
        self.patterns, self.fixture, self.goal = patterns, fixture, goal


def rows(build):
    bench = os.path.join(os.path.abspath(build), 'bench', 'lumoret-bench')
    py = '/usr/bin/python3'
    gen = lambda script, *args: ' '.join([py, shlex.quote(os.path.join(HERE, script))] + list(args))
    quiet = ' > /dev/null'
    openpyxl = (py + " -c 'import openpyxl, sys; print(sum(1 for _ in openpyxl.load_workbook(sys.argv[1]%s)"
                ".active.iter_rows(values_only=True)))' kahoot.xlsx")
    classroom_figures = [('hand-out ms', r'hand-out of \d+ bytes to every student: ([\d.]+) ms'),
                         ('fan-out median ms', r'question fan-out: median ([\d.]+) ms'),
                         ('fan-out p99 ms', r'question fan-out: median [\d.]+ ms, p99 ([\d.]+) ms')]
    result = [
        Row('librarysection', 'Library section shown, 10,000 quizzes; search keystrokes (frames, offscreen)',
            bench + ' librarysection lib10k/library abc' + ' 2>&1',
            patterns=[('Home stall ms', r'Home for a second: longest stall ([\d.]+)'),
                      ('click to frame ms', r'click Library: ([\d.]+) ms'),
                      ('click stall ms', r'click Library: [\d.]+ ms to the frame, longest stall ([\d.]+)'),
                      ('slowest key ms', r'slowest key: ([\d.]+) ms'),
                      ('key stall ms', r'slowest key: [\d.]+ ms to the frame, longest stall ([\d.]+)')],
            fixture=('lib10k', gen('make-library.py', 'lib10k', '--files', '10000')),
            goal='click <= 150 ms, no stall > 50 ms; key <= 33 ms'),
        Row('classroom', 'hand out a 5 MiB quiz to 40 students; question fan-out',
            bench + ' classroom 40',
            patterns=classroom_figures,
            goal='hand-out <= 1 s, p99 < 50 ms (loaded)'),
        Row('classroom-loaded', 'the same with stress-ng --cpu 8 beside it',
            "sh -c 'stress-ng --cpu 8 --quiet & s=$!; " + bench + " classroom 40; r=$?; kill $s; wait $s; exit $r'",
            patterns=classroom_figures,
            goal='hand-out <= 1 s, p99 < 50 ms'),
        Row('stats', 'first recorded answer after launch, 100,000 tallies',
            bench + ' stats 100000' + quiet,
            patterns=[('first answer ms', r'first recordAttempt: ([\d.]+) ms'),
                      ('answer ms', r'(?m)^recordAttempt: ([\d.]+) ms'),
                      ('GUI thread per answer ms', r'end of turn included: ([\d.]+) ms'),
                      ('longest ms', r'end of turn included: [\d.]+ ms \(longest ([\d.]+) ms'),
                      ('answer written ms', r'(?m)^answer written \(worker save\): ([\d.]+) ms')],
            goal='<= 16 ms'),
        Row('reminders', 'reminder centre start, 100 exams',
            bench + ' reminders 100',
            patterns=[('start ms', r'start: ([\d.]+) ms')],
            goal='<= 50 ms'),
        Row('browse', 'library screen models, 10,000 files (peer: scan)',
            bench + ' browse lib10k/library' + quiet, bench + ' scan lib10k/library' + quiet,
            fixture=('lib10k', gen('make-library.py', 'lib10k', '--files', '10000')), goal='<= 1.5x'),
        Row('scan10k', 'library scan, 10,000 files (peer: find -maxdepth 1)',
            bench + ' scan lib10k/library' + quiet, 'find lib10k/library -maxdepth 1' + quiet,
            fixture=('lib10k', gen('make-library.py', 'lib10k', '--files', '10000')), goal='<= 2x'),
        Row('scan100k', 'library scan, 100,000 files (peer: find -maxdepth 1)',
            bench + ' scan lib100k/library' + quiet, 'find lib100k/library -maxdepth 1' + quiet,
            fixture=('lib100k', gen('make-library.py', 'lib100k', '--files', '100000')), goal='<= 2x'),
        Row('load', 'open a 100,000-question quiz (peer: python3 json.load)',
            bench + ' load big100k.lumoret' + quiet,
            py + " -c 'import json; json.load(open(\"big100k.lumoret\"))'",
            fixture=('big100k.lumoret', gen('make-big-quiz.py', 'big100k.lumoret', '--questions', '100000')),
            goal='faster, no more memory'),
        Row('anki20k', 'Anki import, 20,000 notes (peer: unzip -p + sqlite3)',
            bench + ' convert deck20k.apkg out20k.csv' + quiet,
            "sh -c \"unzip -p deck20k.apkg collection.anki2 > c20k.anki2 && sqlite3 c20k.anki2 'select flds from notes'\""
            + quiet,
            fixture=('deck20k.apkg', gen('make-anki.py', 'deck20k.apkg', '--notes', '20000')), goal='<= 2x'),
        Row('anki200k', 'Anki import, 200,000 notes (peer: unzip -p + sqlite3)',
            bench + ' convert deck200k.apkg out200k.csv' + quiet,
            "sh -c \"unzip -p deck200k.apkg collection.anki2 > c200k.anki2 && sqlite3 c200k.anki2 'select flds from notes'\""
            + quiet,
            fixture=('deck200k.apkg', gen('make-anki.py', 'deck200k.apkg', '--notes', '200000')),
            goal='<= 2x, peak <= 4x the collection'),
        Row('xlsx', 'Kahoot .xlsx read, 10,000 rows (peer: openpyxl load_workbook)',
            bench + ' convert kahoot.xlsx kahoot-out.csv' + quiet, openpyxl % '' + quiet,
            fixture=('kahoot.xlsx', gen('make-kahoot.py', 'kahoot.xlsx', '--rows', '10000', '--native', 'kahoot.lumoretn')),
            goal='>= 10x faster'),
        Row('xlsx-ro', 'Kahoot .xlsx read, 10,000 rows (peer: openpyxl read_only=True)',
            bench + ' convert kahoot.xlsx kahoot-out.csv' + quiet, openpyxl % ', read_only=True' + quiet,
            fixture=('kahoot.xlsx', gen('make-kahoot.py', 'kahoot.xlsx', '--rows', '10000', '--native', 'kahoot.lumoretn')),
            goal='>= 5x faster'),
        Row('stalls', 'longest GUI-thread stall: maker Load File (284 MB), 100 MP photo, clips quiz, first answer',
            bench + ' stalls stalls',
            patterns=[('maker load ms', r'maker load: longest stall ([\d.]+) ms'),
                      ('photo ms', r'background photo: longest stall ([\d.]+) ms'),
                      ('clips loader ms', r'library quiz loader \(clips\): longest stall ([\d.]+) ms'),
                      ('first answer ms', r'first recorded answer[^:]*: longest stall ([\d.]+) ms')],
            fixture=('stalls', 'mkdir -p stalls && ' + gen('make-clips-quiz.py', 'stalls/clips.lumoretn', '--clips', '20',
                                                           '--mb', '10')
                     + ' && cp stalls/clips.lumoretn stalls/big.lumoret'
                     + ' && convert -size 11648x8736 gradient:red-blue stalls/photo.jpg'),
            goal='each <= 50 ms'),
        Row('startup', 'start-up to the first frame (peer: startup-minimal)',
            bench + ' startup' + quiet, bench + ' startup-minimal' + quiet, goal='<= 1.3x'),
    ]
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--build', default='build')
    parser.add_argument('--work', default='/tmp/lumoret-table')
    parser.add_argument('--runs', type=int, default=7)
    parser.add_argument('rows', nargs='*', help='librarysection classroom classroom-loaded stats reminders browse scan10k scan100k '
                        'load anki20k anki200k xlsx xlsx-ro stalls startup (default: all)')
    args = parser.parse_args()
    table = rows(args.build)
    wanted = args.rows or [row.name for row in table]
    unknown = set(wanted) - {row.name for row in table}
    if unknown:
        sys.exit('unknown rows: ' + ', '.join(sorted(unknown)) + '; known: ' + ', '.join(r.name for r in table))
    os.makedirs(args.work, exist_ok=True)
    print('load average at start: %.1f, %d runs each' % (os.getloadavg()[0], args.runs))
    print()
    print('| row | ours | peer | ratio of medians | median of pair ratios | load | figures (medians) | goal |')
    print('|---|---|---|---|---|---|---|---|')
    for row in table:
        if row.name not in wanted:
            continue
        if row.fixture and not os.path.exists(os.path.join(args.work, row.fixture[0])):
            subprocess.run(row.fixture[1], cwd=args.work, shell=True, check=True, stdout=subprocess.DEVNULL)
        ours, peer, found = [], [], {}
        load_start = os.getloadavg()[0]
        for _ in range(args.runs):
            wall, rss, output = run_once(row.ours, args.work)
            ours.append((wall, rss))
            for label, value in figures(output, row.patterns).items():
                found.setdefault(label, []).append(value)
            if row.peer:
                wall, rss, _ = run_once(row.peer, args.work)
                peer.append((wall, rss))
        med = lambda values: statistics.median(values)
        ours_text = '%.0f ms, %.0f MB' % (med(w for w, _ in ours) * 1000, med(r for _, r in ours))
        peer_text = ratio = pair_ratio = ''
        if peer:
            peer_text = '%.0f ms, %.0f MB' % (med(w for w, _ in peer) * 1000, med(r for _, r in peer))
            of_medians, of_pairs = peer_ratios([w for w, _ in ours], [w for w, _ in peer])
            ratio, pair_ratio = ratio_text(of_medians), ratio_text(of_pairs)
        load = '%.1f-%.1f' % (load_start, os.getloadavg()[0])
        inner = ', '.join('%s %.1f' % (label, med(values)) for label, values in found.items())
        print('| %s | %s | %s | %s | %s | %s | %s | %s |'
              % (row.title, ours_text, peer_text, ratio, pair_ratio, load, inner, row.goal))
        sys.stdout.flush()
    print()
    print('load average at end: %.1f' % os.getloadavg()[0])


if __name__ == '__main__':
    main()

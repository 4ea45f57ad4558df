#!/usr/bin/python3
"""Prints the pixels poppler renders right of each option label ("A)") on page 1 of a quiz PDF, and between the
parentheses of the answer key's first line on page 2: "LABEL DARK COLOURED" a line, DARK counting pixels of low
brightness and COLOURED those whose channels differ widely (a colour picture, not black text)."""
import re, subprocess, sys
pdf = sys.argv[1]
dpi = 144
def words(page):
    html = subprocess.run(["pdftotext", "-bbox", "-f", page, "-l", page, pdf, "-"], capture_output=True,
                          text=True, check=True).stdout
    return [(m.group(5), [float(v) for v in m.group(1, 2, 3, 4)]) for m in
            re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', html)]
def ink(page, x0, y0, x1, y1):
    x0, y0, x1, y1 = (round(v * dpi / 72) for v in (x0, y0, x1, y1))
    ppm = subprocess.run(["pdftoppm", "-r", str(dpi), "-f", page, "-l", page, "-x", str(x0), "-y", str(y0),
                          "-W", str(x1 - x0), "-H", str(y1 - y0), pdf], capture_output=True, check=True).stdout
    header = re.match(rb"P6\s+\d+\s+\d+\s+\d+\s", ppm)
    data = ppm[header.end():]
    pixels = [data[i:i + 3] for i in range(0, len(data) - 2, 3)]
    dark = sum(1 for p in pixels if (p[0] * 299 + p[1] * 587 + p[2] * 114) // 1000 < 128)
    coloured = sum(1 for p in pixels if max(p) - min(p) > 80)
    return f"{dark} {coloured}"
for text, (x0, y0, x1, y1) in words("1"):
    if re.fullmatch(r"[A-Z]+\)", text):
        print(text, ink("1", x1 + 1, y0, x1 + 24, y1))
key = words("2")
opening = [box for text, box in key if text == "("]
closing = [box for text, box in key if text == ")"]
if opening and closing:
    print("key", ink("2", opening[0][2] + 0.5, opening[0][1], closing[0][0] - 0.5, opening[0][3]))

#!/bin/sh
# Makes the CSV fixtures the import tests read, with the tools that wrote them:
#   semicolon-libreoffice.csv  LibreOffice Calc 7.4 (headless), saved with ";" as the separator, UTF-8
#   windows-1252.csv           iconv (glibc) to Windows-1252
#   utf16le-bom.csv            iconv to UTF-16 (little-endian, with a byte order mark)
#   utf16be-bom.csv            iconv to UTF-16BE, with the byte order mark put first
# Run from this folder: sh make-fixtures.sh
set -e
work=$(mktemp -d)
/usr/bin/python3 - "$work/source.csv" <<'PY'
import csv, sys
rows = [["Blooket\nImport Template", "", "", "", "", "", "", ""],
        ["Question #", "Question Text", "Answer 1", "Answer 2", "Answer 3 (Optional)", "Answer 4 (Optional)",
         "Time Limit (sec)", "Correct Answer(s)"],
        ["1", "Où est la tour Eiffel; à Paris?", "Paris", "Lyon, France", "Nice", "", "20", "1"],
        ["2", "Größte Stadt?", "Berlin", "Hamburg", "", "", "30", "1"]]
with open(sys.argv[1], "w", newline="", encoding="utf-8") as f:
    csv.writer(f, lineterminator="\n").writerows(rows)
PY
# Read as comma-separated UTF-8 text, saved as ";"-separated UTF-8 text ("59,34,76,1": ";", '"', UTF-8, line 1).
soffice -env:UserInstallation=file://$work/profile --headless --infilter="CSV:44,34,76,1" \
    --convert-to "csv:Text - txt - csv (StarCalc):59,34,76,1" --outdir "$work/out" "$work/source.csv"
cp "$work/out/source.csv" semicolon-libreoffice.csv
printf 'Question Text,Answer 1,Answer 2\nCafé crème?,Oui,Non\n“Quoted” — €5?,Sí,Señor\n' \
    | iconv -f UTF-8 -t WINDOWS-1252 > windows-1252.csv
printf 'Question Text,Answer 1,Answer 2\nΓειά σου?,Ναι,Όχι\nEmoji 🦊?,Fox,Dog\n' \
    | iconv -f UTF-8 -t UTF-16 > utf16le-bom.csv
{ printf '\376\377'; printf 'Question Text;Answer 1;Answer 2\nСтолица?;Москва;Киев\n' | iconv -f UTF-8 -t UTF-16BE; } \
    > utf16be-bom.csv
rm -rf "$work"

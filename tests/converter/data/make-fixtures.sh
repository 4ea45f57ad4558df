#!/bin/sh
# Remakes the spreadsheet fixtures here with the tools that wrote them:
#   values.xlsx, values-1904.xlsx   LibreOffice Calc 7.4 from the .fods beside them (apt-get install libreoffice-calc)
#   moved-tab.xlsx, ten-sheets.xlsx exceljs 4 (make-tabs.js; npm install exceljs@4 in a folder under /tmp)
#   kahoot-answers.xlsx             python3-openpyxl (make-kahoot-answers.py)
set -eu
cd "$(dirname "$0")"
for f in values values-1904; do
    soffice --headless --convert-to xlsx --outdir . "$f.fods"
done
npm_dir=$(mktemp -d)
(cd "$npm_dir" && npm install --silent exceljs@4)
NODE_PATH="$npm_dir/node_modules" node make-tabs.js .
rm -rf "$npm_dir"
/usr/bin/python3 make-kahoot-answers.py

// Workbooks whose first tab is not the lowest-named sheet part, written with exceljs 4 (as Excel leaves
// them after a tab is moved: parts keep their names, workbook.xml lists the tabs in their new order).
//   cd /tmp/x && npm install exceljs@4 && NODE_PATH=/tmp/x/node_modules node make-tabs.js OUTDIR
const ExcelJS = require('exceljs');
const out = process.argv[2] || '.';

function quiz(sheet, title) {
    sheet.addRow([title]);
    sheet.addRow(['Question', 'Answer 1', 'Answer 2', 'Answer 3', 'Answer 4', 'Time limit', 'Correct answer(s)']);
    sheet.addRow(['Which tab is this?', 'The first', 'The last', '', '', 20, 1]);
}

async function movedTab() {
    const wb = new ExcelJS.Workbook();
    wb.addWorksheet('Notes').addRow(['not the quiz']);
    wb.addWorksheet('Scores').addRow(['not the quiz either']);
    const q = wb.addWorksheet('Quiz');
    quiz(q, 'Moved to the front');
    // Moving the tab first: the part stays sheet3.xml.
    q.orderNo = -1;
    await wb.xlsx.writeFile(out + '/moved-tab.xlsx');
}

async function tenSheets() {
    const wb = new ExcelJS.Workbook();
    for (let i = 1; i <= 9; ++i)
        wb.addWorksheet('Sheet ' + i).addRow(['not the quiz ' + i]);
    const q = wb.addWorksheet('Quiz');
    quiz(q, 'Ten sheets, quiz first');
    q.orderNo = -1;
    await wb.xlsx.writeFile(out + '/ten-sheets.xlsx');
}

movedTab().then(tenSheets).catch((e) => { console.error(e); process.exit(1); });

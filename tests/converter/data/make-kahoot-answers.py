# Writes kahoot-answers.xlsx, laid out as Kahoot's import template: answers holding commas, a question
# with two correct answers ("1;3") and answers that start like formulas.
#   /usr/bin/python3 make-kahoot-answers.py   (python3-openpyxl)
import os, openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Quiz template"])
ws.append([])
ws.append(["", "Question - max 120 characters", "Answer 1 - max 75 characters", "Answer 2 - max 75 characters",
           "Answer 3 - max 75 characters", "Answer 4 - max 75 characters",
           "Time limit (sec) - 5, 10, 20, 30, 60, 90, 120, or 240 secs", "Correct answer(s) - choose at least one"])
ws.append([1, "Which are prime?", "2", "4", "3", "6", 20, "1;3"])
ws.append([2, "Capital of the USA?", "Washington, D.C.", "New York", "Boston, MA", None, 30, "1"])
ws.append([3, "Which mean a thousand?", "1,000", "100", "10 hundreds", "10,000", 20, "1;3"])
ws.append([4, "5 - 10 = ?", "-5", "+5", "-1+2", "@SUM(A1)", 20, "1"])
wb.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "kahoot-answers.xlsx"))

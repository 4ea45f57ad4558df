#!/usr/bin/python3
"""Plays generated web pages in headless Chromium and checks what a player sees.

Usage: page_check.py DIR   (DIR holds the pages the C++ test wrote, one per case below)
Exit status 0: all passed; 1: a check failed (the messages say which); 77: no browser to judge with.
"""
import os
import sys

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("SKIP: python3-selenium is not installed")
    sys.exit(77)

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"
if not (os.path.exists(CHROMIUM) and os.path.exists(DRIVER)):
    print("SKIP: chromium or chromium-driver is not installed")
    sys.exit(77)

folder = sys.argv[1]
failures = []


def expect(case, what, got, want):
    if got != want:
        failures.append(f"{case}: {what}: got {got!r}, want {want!r}")


options = webdriver.ChromeOptions()
options.binary_location = CHROMIUM
for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--user-data-dir=" + os.path.join(folder, "profile")):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service(DRIVER), options=options)
js = driver.execute_script


def open_page(name):
    driver.get("file://" + os.path.join(folder, name + ".html"))


def css_var(name):
    return js(f"return getComputedStyle(document.documentElement).getPropertyValue('{name}').trim()")


def text_of(selector):
    return js(f"const e = document.querySelector({selector!r}); return e ? e.textContent : null")


def answer_typed(text):
    field = driver.find_element(By.ID, "in")
    field.clear()
    field.send_keys(text)
    driver.find_element(By.ID, "go").click()


def next_screen():
    driver.find_element(By.ID, "nx").click()


def options_shown():
    return sorted(js("return [...document.querySelectorAll('.opt')].map(b => b.textContent)"))


def option_marks():
    return sorted(js("return [...document.querySelectorAll('.opt')].map(b => b.textContent + ':' + b.className)"))


def pick(text):
    for button in driver.find_elements(By.CSS_SELECTOR, ".opt"):
        if button.text == text:
            button.click()
            return
    failures.append(f"no option {text!r}")


def revealed_lines():
    driver.find_element(By.ID, "rev").click()
    return js("return document.querySelector('#fb .note').innerText")


try:
    # Default options, three typed questions in order, two answered right.
    case = "defaults"
    open_page(case)
    expect(case, "--bg", css_var("--bg"), "#11141E")
    expect(case, "--fg", css_var("--fg"), "#FFFFFF")
    expect(case, "--r", css_var("--r"), "16px")
    expect(case, "background", js("return getComputedStyle(document.body).backgroundImage.startsWith('linear-gradient')"), True)
    expect(case, "gradient angle", "linear-gradient(160deg" in js("return document.querySelector('style').textContent"), True)
    expect(case, "title", js("return document.title"), "A & B < C")
    expect(case, "heading", text_of("h1"), "A & B < C")
    expect(case, "footer", text_of("footer"), "Made with Lumoret")
    expect(case, "meta", text_of(".meta span"), "Question 1 of 3")
    expect(case, "timer off", text_of("#t"), "")
    answer_typed("one")
    expect(case, "right", text_of("#fb .note"), "\u2705 Correct!")
    next_screen()
    answer_typed("nope")
    expect(case, "wrong", text_of("#fb .note"), "\u274c Not quite. Answer: two")
    next_screen()
    driver.find_element(By.ID, "in").send_keys("three" + Keys.ENTER)
    expect(case, "last button", text_of("#nx"), "Finish")
    next_screen()
    expect(case, "percent", text_of(".big"), "67%")
    expect(case, "count", text_of(".card p"), "2 of 3 correct")
    driver.find_element(By.ID, "re").click()
    expect(case, "play again", text_of(".meta span"), "Question 1 of 3")
    expect(case, "nothing fetched", js("return performance.getEntriesByType('resource').length"), 0)

    case = "paper"
    open_page(case)
    expect(case, "--bg", css_var("--bg"), "#FFFFFF")
    expect(case, "--fg", css_var("--fg"), "#111111")
    expect(case, "--ac", css_var("--ac"), "#111111")
    expect(case, "solid background", js("return getComputedStyle(document.body).backgroundImage"), "none")

    # Progress over four questions: 0, 25, 50 and 75 percent.
    case = "progress"
    open_page(case)
    widths = []
    for k in range(4):
        widths.append(js("return document.querySelector('.bar>div').style.width"))
        driver.find_element(By.ID, "go").click()
        next_screen()
    expect(case, "widths", widths, ["0%", "25%", "50%", "75%"])
    expect(case, "end", text_of(".big"), "0%")

    for case, want in (("caseInsensitive", "\u2705 Correct!"), ("caseSensitive", "\u274c Not quite. Answer: Paris")):
        open_page(case)
        answer_typed("  PARIS  ")
        expect(case, "PARIS", text_of("#fb .note"), want)
    case = "caseSensitive"
    open_page(case)
    answer_typed("  Paris ")
    expect(case, "Paris", text_of("#fb .note"), "\u2705 Correct!")

    case = "choice"
    open_page(case)
    expect(case, "options", options_shown(), ["Paris", "Rome", "paris"])
    pick("Rome")
    expect(case, "marks", option_marks(), ["Paris:opt good", "Rome:opt bad", "paris:opt good"])
    expect(case, "no answer line on choice", text_of("#fb .note"), "\u274c Not quite.")

    # Two right options of four: each is offered once and each is accepted; a wrong one is not.
    case = "evens"
    for choice, want in (("2", "\u2705 Correct!"), ("4", "\u2705 Correct!"), ("5", "\u274c Not quite.")):
        open_page(case)
        expect(case, "options", options_shown(), ["2", "3", "4", "5"])
        expect(case, "teacher note", text_of(".card .note"), "Answer: 2 / 4")
        pick(choice)
        expect(case, "picked " + choice, text_of("#fb .note"), want)
    expect(case, "marks", option_marks(), ["2:opt good", "3:opt", "4:opt good", "5:opt bad"])

    case = "commas"
    open_page(case)
    expect(case, "options", options_shown(), ["Boston, MA", "Denver", "Washington, D.C."])
    pick("Washington, D.C.")
    expect(case, "picked", text_of("#fb .note"), "\u2705 Correct!")
    # A choice whose options are all right is still offered as options.
    next_screen()
    expect(case, "all right", options_shown(), ["1", "2"])

    case = "hostile"
    open_page(case)
    expect(case, "prompt", text_of(".prompt"), "</script><b>x</b>\u2028<!--")
    expect(case, "no markup", js("return document.querySelectorAll('#app b').length"), 0)
    expect(case, "footer", text_of("footer"), "Mr O'Neil's \"class\"\nline two \\ __DATA__ </script>")
    expect(case, "emoji", text_of("h1"), "\"\U0001F30D\" __TITLE__ H")
    expect(case, "script ran", text_of(".meta span"), "Question 1 of 1")

    case = "timer"
    open_page(case)
    expect(case, "countdown", text_of("#t"), "\u23f1 10s")

    case = "timeout"
    open_page(case)
    expect(case, "teacher note", text_of(".card .note"), "Answer: Paris")
    WebDriverWait(driver, 10).until(lambda d: js("return document.getElementById('nx') !== null"))
    expect(case, "time is up", text_of("#fb .note"), "\u23f0 Time is up.")
    expect(case, "no option marked", js("return document.querySelectorAll('.good,.bad').length"), 0)
    expect(case, "options disabled", js("return [...document.querySelectorAll('.opt')].every(b => b.disabled)"), True)

    case = "reveal"
    open_page(case)
    driver.find_element(By.ID, "rev").click()
    expect(case, "answer", text_of("#fb .note"), "Answer: 42Because.")
    driver.find_element(By.ID, "y").click()
    expect(case, "scored", text_of(".big"), "100%")

    case = "percent"
    open_page(case)
    for k in range(40):
        if k == 23:
            expect(case, "progress", js("return document.querySelector('.bar').getAttribute('aria-valuenow')"), "58")
        driver.find_element(By.ID, "rev").click()
        driver.find_element(By.ID, "y" if k < 23 else "n").click()
    expect(case, "percent", text_of(".big"), "58%")
    expect(case, "count", text_of(".card p"), "23 of 40 correct")

    case = "code"
    open_page(case)
    driver.find_element(By.ID, "rev").click()
    expect(case, "model answer", text_of("#fb .note"), "Answer: <h1>Hello</h1>")
    expect(case, "shown as text", js("return document.querySelectorAll('#fb h1').length"), 0)

    # A revealed answer keeps its line breaks, as text.
    case = "codeLines"
    open_page(case)
    expect(case, "answer", revealed_lines(), "Answer: <h1>Hi</h1>\n<p>There</p>")
    expect(case, "shown as text", js("return document.querySelectorAll('#fb h1, #fb p').length"), 0)
    case = "explainLines"
    open_page(case)
    expect(case, "answer", revealed_lines(), "Answer: First line\nSecond line\n\nOne.\nTwo.")

    case = "blank"
    open_page(case)
    expect(case, "gap", js("return document.querySelector('.prompt input.gap') !== null"), True)
    expect(case, "prompt", text_of(".prompt"), "The capital of France is  today.")
    answer_typed("paris")
    expect(case, "right", text_of("#fb .note"), "\u2705 Correct!")

    # Line breaks inside a prompt and an option show as breaks, and the option is still the right one.
    case = "breaks"
    open_page(case)
    expect(case, "prompt", js("return document.querySelector('.prompt').innerText"), "Which ocean\nborders Asia?")
    expect(case, "options", sorted(js("return [...document.querySelectorAll('.opt')].map(b => b.innerText)")),
           ["Arctic", "Pacific\nOcean"])
    pick("Pacific\nOcean")
    expect(case, "picked", text_of("#fb .note"), "\u2705 Correct!")
finally:
    driver.quit()

for line in failures:
    print("FAIL", line)
sys.exit(1 if failures else 0)

#!/usr/bin/python3
"""The three windows as a screen reader meets them.

Each program runs on the X display of the session (under Xvfb) with Qt's
accessibility bridge on, from a folder of its own whose basa/copi holds a
small school. Its accessible tree is read through AT-SPI with pyatspi, the
client library a screen reader uses, and the keyboard is worked through
xdotool: the name and description of every control in the order Tab reaches
it, the result grid as one table after a class and a teacher report, the
empty table after "Нет данных!", and the chart window.

    atspi_check.py BIN_DIR     (run under Xvfb and dbus-run-session)
"""

import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# ---- The school --------------------------------------------------------------

# The worked school of the monitor tests: nine pupils of class 7, their sheet
# of 2010-2011, quarter 1, and a second year of the same teacher and subject.
WORKED_MARKS = ["5555", "5554", "4443", "222", "55000000", "5500000000", "5", "", "3332"]
WORKED_LISTS = ("|2010-2011;07" + "".join(("" if i == 1 else "07") + f"0{i}Ученик {i}," for i in range(1, 10))
                + "|\r\n")
WORKED_BOOK = ("2010-2011|Петрова|Алгебра|" + "".join(f"1\\070{i}{m}\r" for i, m in enumerate(WORKED_MARKS, 1))
               + "окончание|\r\n" + "2011-2012|Петрова|Алгебра|2\\08015432\r2\\080255\rокончание|\r\n")

# ---- Expectations --------------------------------------------------------------

# Each window's controls in the order Tab reaches them from the first: role,
# name, description (None: not looked at), and the keys typed there before
# the next Tab.
CHAINS = {
    "roster": [
        ("combo box", "Учебный год", "Учебный год полностью, например 2011-2012", []),
        ("combo box", "Класс", "Класс от 5 до 11", []),
        # Opens a recorded list into the names box; described by its own tip.
        ("push button", "Исправить", None, []),
        # Names from a table; described by their tips.
        ("push button", "Импорт…", None, []),
        ("check box", "с отчеством", None, []),
        ("text", "Список учащихся", "Одно имя на строке, не больше 99 имён, без запятых и знака «|»", []),
        ("push button", "ЗАПИСЬ", "Записывает список класса; клавиша Esc делает то же после вопроса", []),
        ("push button", "Новый учебный год…", None, []),
        ("push button", "Сохранить копию…", None, []),
        ("push button", "Выход", "", []),
    ],
    "gradebook": [
        ("combo box", "Учебный год", "Учебный год, например 2010-2011", []),
        ("text", "Учитель", "Фамилия учителя", ["type", "Ivanova"]),
        ("text", "Предмет", "Название предмета", ["type", "Algebra"]),
        ("combo box", "Класс", "Класс от 5 до 11", []),
        ("combo box", "Четверть (полугодие)", "Четверть от 1 до 4; для 10 и 11 классов полугодие 1 или 2", []),
        # ВВОД loads the class list; Запись appears after it.
        ("push button", "ВВОД", "Загружает список учащихся класса", ["key", "space"]),
        ("text", "Ведомость успеваемости и посещаемости учащихся",
         "Одна строка оценок на ученика, по порядку списка: цифры от 0 до 5, 0 — пропуск урока", []),
        ("push button", "Запись", "Записывает ведомость", []),
        ("push button", "Исправить", None, []),
        ("push button", "Удалить", None, []),
        ("push button", "Выход", "", []),
    ],
    "monitor": [
        # The worked school opens on its latest year, 2011-2012: Up picks 2010-2011.
        ("combo box", "Уч. год", "Учебный год, например 2010-2011; «Общий» — все годы для данных по учителю",
         ["key", "Up"]),
        ("combo box", "Учитель", "Учитель, как в ведомостях", []),
        ("combo box", "Предмет", "Предмет, как в ведомостях", []),
        ("list", "Класс", "Класс от 5 до 11", ["key", "7"]),
        ("combo box", "Четв. полуг.", "Четверть от 1 до 4; для 10 и 11 классов полугодие 1 или 2", []),
        ("combo box", "Кол-во час.", "Кол-во часов в неделю: целое число от 1 до 7", ["key", "Down"]),
        ("combo box", "Уровень", "Базовый, Гуманитарный или Профильный", []),
        ("combo box", "Категория предм.", "Коэффициент предмета: 1, 1,05, 1,1 или 1,15", []),
        # The class report of the worked class, 2 hours a week.
        ("push button", "ВВОД", "Данные по классу", ["key", "space"]),
        ("push button", "ВВОД", "Данные по учителю", []),
        ("push button", "Итоги четверти", "Итоги четверти по школе: по классам, предметам и учителям", []),
        ("push button", "Выход", "", []),
        ("table", "Таблица результатов",
         "Данные по классу. Учебный год: 2010-2011; Учитель: Петрова; Предмет: Алгебра; Класс: 7; Четверть: 1; "
         "Часов в неделю: 2; Уровень: Базовый; Категория предмета: 1", []),
    ],
}

CLASS_TABLE = {
    "headers": ["Список учащихся", "Рейтинг (%)", "Рейтинг учебных достижений", "Процент успев.",
                "Процент качества знаний", "Процент пропусков занятий", "Процент активности",
                "Степень обученности учащихся", "Дисперсия стабильности успеваемости", "Коэффиц. вариации",
                "Рекомендуемая оценка"],
    "rows": [
        ["Ученик 1", "33", "5", "100", "100", "0", "33", ".64", "0", "0", "1. 5(+) отл."],
        ["Ученик 2", "33", "4.75", "100", "100", "0", "33", ".56", ".25", ".1", "2. 5 отл."],
        ["Ученик 3", "33", "3.75", "100", "75", "0", "33", ".31", ".25", ".13", "3. 4(-) хор."],
        ["Ученик 4", "25", "-", "-", "-", "0", "25", ".07", "0", "0", "4. н/а-оценки"],
        ["Ученик 5", "1", "-", "-", "-", "37", "16", ".64", "0", "0", "5. н/а-оценки"],
        ["Ученик 6", "1", "-", "-", "-", "50", "16", ".64", "0", "0", "6. н/а-проп."],
        ["Ученик 7", "-", "-", "-", "-", "-", "-", "-", "-", "-", "7 ----"],
        ["Ученик 8", "-", "-", "-", "-", "-", "-", "-", "-", "-", "8 ----"],
        ["Ученик 9", "33", "2.75", "75", "0", "0", "33", ".13", ".25", ".18", "9. 3(-) удовл."],
        ["По классу:", "17.66", "3.13", "63.88", "52.77", "9.66", "21", ".33", ".08", ".04", ""],
    ],
}

TEACHER_TABLE = {
    "headers": ["Учитель: Петрова", "Рейтинг учебных достижений", "Процент успев.", "Процент качества знаний.",
                "Степень обученности.", "Дисперсия стабильности успеваемости.", "Коэффициент вариации."],
    "rows": [
        ["2010-2011", "4", "83.3", "66.6", ".41", "1.39", ".29"],
        ["2011-2012", "4", "83.3", "66.6", ".41", "1.6", ".31"],
    ],
}

CHART = {
    "name": "Данные по классу: 7 класс, Алгебра, 1 четверть",
    "description": "Средний балл учащихся: от 2.75 до 5, по классу 3.13; оценок «5» 12, «4» 4, «3» 4, «2» 4, "
                   "пропусков 14",
    "chain": ["Сохранить PNG", "Копировать", "Печать", "Закрыть"],
}

# ---- Driving ---------------------------------------------------------------------

pyatspi = None  # imported once the accessibility bus is up


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(probe, what, timeout=30.0):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.02)


def children(node):
    try:
        return [child for child in node if child is not None]
    except Exception:  # the node went away while it was read
        return []


def has(node, state):
    return node.getState().contains(state)


def walk(node):
    """The node and what it holds on screen; hidden parts are skipped."""
    yield node
    for child in children(node):
        if has(child, pyatspi.STATE_SHOWING):
            yield from walk(child)


def focused(app):
    """The outermost focused nodes: one is right, more is a stale focus."""
    found = []

    def visit(node, inside):
        here = has(node, pyatspi.STATE_FOCUSED)
        if here and not inside:
            found.append(node)
        for child in children(node):
            visit(child, inside or here)

    visit(app, False)
    return found


def describe(node):
    return f"{node.getRoleName()} {node.name!r}"


def find(app, role, name=None, description=None):
    for node in walk(app):
        if node.getRoleName() == role and name in (None, node.name) and description in (None, node.description):
            return node
    raise Failure(f"no {role} {name!r} {description or ''}")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def press(app, node):
    """Space on the button once it has the focus, as a user presses it; its action would click on a timer."""
    node.queryComponent().grabFocus()
    expect_focus(app, node.getRoleName(), node.name, node.description)
    xdotool("key", "space")


def combo_text(combo):
    edit = next(child for child in children(combo) if child.getRoleName() == "text")
    return edit.queryText().getText(0, -1)


def key_to_item(combo, key, item):
    """Presses the key until the focused combo box shows the item, one item a press."""
    for _ in range(40):
        shown = combo_text(combo)
        if shown == item:
            break
        xdotool("key", key)
        wait_for(lambda: combo_text(combo) != shown, "the item after " + shown)
    wait_for(lambda: combo_text(combo) == item, "the item " + item)


def expect_focus(app, role, name, description=""):
    """Waits until the one focused node is this; None leaves its description unchecked."""
    def settled():
        now = focused(app)
        return now if len(now) == 1 and (now[0].getRoleName(), now[0].name) == (role, name) else None

    try:
        node = wait_for(settled, f"{role} {name!r}")[0]
    except Failure:
        raise Failure(f"focus on {[describe(n) for n in focused(app)]}, not on {role} {name!r}")
    check(description is None or node.description == description,
          f"{describe(node)}: description {node.description!r}, not {description!r}")
    return node


def follow_chain(app, chain):
    for role, name, description, keys in chain:
        node = expect_focus(app, role, name, description)
        if keys:
            xdotool(*keys)
        yield node
        xdotool("key", "Tab")
    # Round to the first again.
    expect_focus(app, chain[0][0], chain[0][1], chain[0][2])


def table_of(node):
    """Headers and cell names; the column headers are the table's own too."""
    table = node.queryTable()
    columns, rows = table.nColumns, table.nRows
    headers = [table.getColumnDescription(c) for c in range(columns)]
    header_cells = [table.getColumnHeader(c) for c in range(columns)]
    check([cell.name if cell else None for cell in header_cells] == headers, f"column headers {header_cells}")
    cells = [[table.getAccessibleAt(r, c) for c in range(columns)] for r in range(rows)]
    return {"headers": headers, "rows": [[cell.name if cell else None for cell in row] for row in cells]}


def expect_table(node, expected, what):
    rows, columns = len(expected["rows"]), len(expected["headers"])
    table = node.queryTable()
    try:
        wait_for(lambda: (table.nRows, table.nColumns) == (rows, columns), f"{what}: {rows} x {columns}")
    except Failure:
        raise Failure(f"{what}: {table.nRows} x {table.nColumns}, not {rows} x {columns}")
    shown = table_of(node)
    check(shown == expected, f"{what}: {shown}")


# ---- The programs ------------------------------------------------------------------


class Program:
    def __init__(self, bin_dir, name, files):
        self.name = name
        self.folder = tempfile.mkdtemp(prefix=f"atspi-{name}-")
        data = os.path.join(self.folder, "basa", "copi")
        os.makedirs(data)
        for file, text in files.items():
            with open(os.path.join(data, file), "wb") as out:
                out.write(text.encode("cp1251"))
        shutil.copy(os.path.join(bin_dir, name), self.folder)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([os.path.join(self.folder, name)], env=env)

    def __enter__(self):
        def registered():
            for app in children(pyatspi.Registry.getDesktop(0)):
                if app.name == self.name and app.get_process_id() == self.process.pid and app.childCount > 0:
                    return app
            check(self.process.poll() is None, f"{self.name} ended with {self.process.returncode}")
            return None

        self.app = wait_for(registered, f"{self.name} on the accessibility bus")
        self.focus_window()
        return self

    def focus_window(self, title="."):
        # No window manager gives the window the keyboard: xdotool does.
        xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", title,
                "windowfocus", "--sync")

    def quit(self):
        press(self.app, find(self.app, "push button", "Выход"))
        code = self.process.wait(timeout=30)
        check(code == 0, f"{self.name} ended with {code}")

    def __exit__(self, kind, value, trace):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def check_roster(bin_dir):
    with Program(bin_dir, "roster", {}) as program:
        for _ in follow_chain(program.app, CHAINS["roster"]):
            pass
        program.quit()


def check_gradebook(bin_dir):
    # The year box starts with the school year of today: ВВОД loads its list.
    today = datetime.date.today()
    first = today.year if today.month >= 9 else today.year - 1
    files = {"spisok.txt": f"|{first}-{first + 1};1101Анна,1102Борис,1103Вера,|\r\n"}
    with Program(bin_dir, "gradebook", files) as program:
        for _ in follow_chain(program.app, CHAINS["gradebook"]):
            pass
        program.quit()


def check_monitor(bin_dir):
    with Program(bin_dir, "monitor", {"spisok.txt": WORKED_LISTS, "uhet.txt": WORKED_BOOK}) as program:
        app = program.app
        table = find(app, "table", "Таблица результатов")
        check(table.queryTable().nRows == 0, "a table before any report")
        for node in follow_chain(app, CHAINS["monitor"]):
            if node.name == "Уч. год":
                wait_for(lambda: combo_text(node) == "2010-2011", "the year 2010-2011")
            if node.name == "Кол-во час.":
                wait_for(lambda: combo_text(node) == "2", "2 hours a week")
        expect_table(table, CLASS_TABLE, "the class report")

        # The chart of the report: named, described, its toolbar on the Tab chain.
        xdotool("key", "ctrl+g")
        chart = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() == "chart"), None), "the chart")
        check((chart.name, chart.description) == (CHART["name"], CHART["description"]),
              f"chart {chart.name!r}: {chart.description!r}")
        expect_focus(app, "chart", CHART["name"], CHART["description"])
        for button in CHART["chain"]:
            xdotool("key", "Tab")
            expect_focus(app, "push button", button, None)
        xdotool("key", "Tab")
        expect_focus(app, "chart", CHART["name"], CHART["description"])
        xdotool("key", "Escape")
        wait_for(lambda: not any(n.getRoleName() == "chart" for n in walk(app)), "the chart to close")
        program.focus_window("Мониторинг")

        # Every year of the teacher, and her verdicts after the table.
        year = find(app, "combo box", "Уч. год")
        year.queryComponent().grabFocus()
        expect_focus(app, "combo box", "Уч. год", CHAINS["monitor"][0][2])
        # Down through the years of the files and of the day to the last, Общий.
        key_to_item(year, "Down", "Общий")
        press(app, find(app, "push button", "ВВОД", "Данные по учителю"))
        expect_table(table, TEACHER_TABLE, "the teacher report")
        table.queryComponent().grabFocus()
        expect_focus(app, "table", "Таблица результатов", table.description)
        xdotool("key", "Tab")
        verdicts = expect_focus(app, "text", "Выводы по годам")
        text = verdicts.queryText().getText(0, -1)
        check(text.startswith("2010-2011") and "2011-2012" in text, f"verdicts: {text!r}")

        # No sheet for quarter 2: "Нет данных!" and an empty table.
        year.queryComponent().grabFocus()
        expect_focus(app, "combo box", "Уч. год", year.description)
        key_to_item(year, "Up", "2010-2011")
        quarter = find(app, "combo box", "Четв. полуг.")
        quarter.queryComponent().grabFocus()
        expect_focus(app, "combo box", "Четв. полуг.", quarter.description)
        xdotool("key", "Down")
        wait_for(lambda: combo_text(quarter) == "2", "quarter 2")
        press(app, find(app, "push button", "ВВОД", "Данные по классу"))
        expect_table(table, {"headers": [], "rows": []}, "the table after Нет данных!")
        find(app, "label", "Нет данных!")

        # The school's summary: each tab one table, its captions in one line.
        press(app, find(app, "push button", "Итоги четверти"))
        classes = wait_for(lambda: next((n for n in walk(app) if n.getRoleName() == "table"
                                         and n.name == "Итоги четверти, по классам"), None), "the summary")
        shown = table_of(classes)
        check(len(shown["rows"]) == 10 and shown["headers"][12:14] == ["% успеваемости", "% качества"],
              f"the summary by classes: {shown['headers']}, {len(shown['rows'])} rows")
        check([row[0] for row in shown["rows"]][-3:] == ["5–9 классы", "10–11 классы", "Всего"],
              f"the summary's rows: {shown['rows']}")
        find(app, "combo box", "Учебный год")
        xdotool("key", "Escape")
        wait_for(lambda: not any(n.name == "Итоги четверти, по классам" for n in walk(app)), "the summary to close")
        program.focus_window("Мониторинг")
        program.quit()


def start_accessibility_bus():
    listing = subprocess.run(["dpkg", "-L", "at-spi2-core"], capture_output=True, text=True, check=True).stdout
    launcher = next(line for line in listing.splitlines() if line.endswith("/at-spi-bus-launcher"))
    # A group of its own: the bus it starts goes with it.
    return subprocess.Popen([launcher, "--launch-immediately"], start_new_session=True)


def accessibility_bus_up():
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                           capture_output=True, text=True)
    return "boolean true" in reply.stdout


def run_checks(bin_dir):
    global pyatspi
    wait_for(accessibility_bus_up, "the accessibility bus")
    import pyatspi as client
    pyatspi = client
    passed = failed = 0
    for check_program in (check_roster, check_gradebook, check_monitor):
        started = time.monotonic()
        try:
            check_program(bin_dir)
            passed += 1
            print(f"PASS {check_program.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as failure:
            failed += 1
            print(f"FAIL {check_program.__name__}: {failure!r}", flush=True)
    print(f"{passed} passed, {failed} failed")
    return failed == 0


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    runtime = tempfile.mkdtemp(prefix="atspi-runtime-")
    os.environ["XDG_RUNTIME_DIR"] = runtime
    bus = start_accessibility_bus()
    try:
        passed = run_checks(sys.argv[1])
    finally:
        os.killpg(bus.pid, signal.SIGTERM)
        bus.wait()
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(0 if passed else 1)


if __name__ == "__main__":
    main()

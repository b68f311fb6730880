#!/usr/bin/python3
"""What a screen reader finds in the experiment window, read over AT-SPI with pyatspi.

usage: accessibility_client.py WINDOW_TITLE

Run by accessibility_test.sh once the program's window is up, on the same X display and session
bus. It drives the program as a participant would (the start button pressed through its action,
answers typed with xdotool) and checks, at every step, what the accessible tree says: the roles
and names of what a sighted participant sees, the table's headers, an event for every answer
filed and emptied, the focus, and that nothing in the tree follows the run order or the level on
show. Exits non-zero at the first fault, naming it.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

STATUS_AT_START = "元の画像"
STATUS_RUN_DONE = "１試行終わり"
VISIBLE_LABELS = {
    "イチゴが緑色に見える場合は、 Y\u3000のキーを押して下さい。",
    "イチゴが緑色に見えない場合は、 N\u3000のキーを押して下さい。",
    "自動保存機能なし",
}
IMAGE_NAME = "刺激画像"
TABLE_NAME = "結果"
ROW_HEADER = "反応"
LEVEL_HEADINGS = ["%02d" % (5 * k) for k in range(13)]
START_CAPTION = "試行スタート"
RUNNING_CAPTION = "試行中"
NEXT_RUN_CAPTION = "次の試行をやる"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def ok(message):
    print("ok: " + message)


def pump(seconds):
    """Lets AT-SPI deliver what has arrived, for about `seconds`."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= deadline:
            return
        time.sleep(0.01)


def wait_for(predicate, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        pump(0.05)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True)


def states(accessible):
    return accessible.getState()


def walk(accessible):
    """The accessible and everything below it, depth first, in the tree's own order."""
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def role_name(role):
    """A role as the messages say it: pyatspi's name for it, in words (ROLE_PUSH_BUTTON reads
    "push button"). Roles are compared by number, never by getRoleName(): libatspi renames some
    between releases (2.56 calls a push button "button")."""
    return str(pyatspi.Role(int(role))).removeprefix("ROLE_").lower().replace("_", " ")


def showing(accessible):
    return states(accessible).contains(pyatspi.STATE_SHOWING)


class Window:
    def __init__(self, title):
        self.app = wait_for(self._find_app, "the program on the accessibility bus")
        self.frame = wait_for(lambda: self._find_frame(title), "the window in the tree")

    @staticmethod
    def _find_app():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "tintmeter":
                return app
        return None

    def _find_frame(self, title):
        for index in range(self.app.childCount):
            child = self.app.getChildAtIndex(index)
            if child is not None and child.name == title:
                return child
        return None

    def fresh(self):
        """Forgets what the client cached, so that every later read asks the program."""
        self.app.clearCache()

    def all(self, role=None):
        self.fresh()
        return [a for a in walk(self.frame) if role is None or a.getRole() == role]

    def one(self, role, name=None, only_showing=True):
        found = [a for a in self.all(role)
                 if (name is None or a.name == name) and (showing(a) or not only_showing)]
        if len(found) != 1:
            fail("expected one %s%s, found %d: %s" % (
                role_name(role), "" if name is None else " named %r" % name, len(found),
                [a.name for a in found]))
        return found[0]

    def status(self):
        labels = [a.name for a in self.all(pyatspi.ROLE_LABEL) if a.name not in VISIBLE_LABELS]
        if len(labels) != 1:
            fail("expected one status label beside the instructions and the notice, found %r"
                 % labels)
        return labels[0]

    def table(self):
        return self.one(pyatspi.ROLE_TABLE, TABLE_NAME)

    def focused(self):
        return [a for a in self.all() if states(a).contains(pyatspi.STATE_FOCUSED)]

    def snapshot(self):
        """Everything the tree says, but for what a run is meant to change: the status label's
        text and the answers. The start button's caption is taken as it reads mid-run."""
        status = self.status()
        lines = []
        for a in self.all():
            role = a.getRole()
            name = a.name
            if role == pyatspi.ROLE_TABLE_CELL or (role == pyatspi.ROLE_LABEL and name == status):
                name = "<changes>"
            lines.append((role, name, a.description,
                          tuple(sorted(pyatspi.stateToString(s) for s in states(a).getStates()))))
        return lines


class NameChanges:
    """Records the name changes the program announces."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self._heard, "object:property-change:accessible-name")
        # The program learns of a new listener through the registry; give that time to arrive.
        pump(0.5)

    def _heard(self, event):
        self.events.append(event.source)

    def cells(self, table, count, what):
        """Waits for `count` changes of answer cells; returns their columns, in order."""
        def enough():
            cells = [s for s in self.events if s.getRole() == pyatspi.ROLE_TABLE_CELL]
            return cells if len(cells) >= count else None
        cells = wait_for(enough, what)
        self.events.clear()
        columns = []
        for cell in cells:
            column = table.queryTable().getColumnAtIndex(cell.getIndexInParent())
            if table.queryTable().getAccessibleAt(0, column) != cell:
                fail("%s: a change announced for a cell the table does not place at column %d"
                     % (what, column))
            columns.append(column)
        return columns


def check_window(window, title):
    if window.frame.getRole() != pyatspi.ROLE_FRAME:
        fail("the window is a %s, not a frame" % role_name(window.frame.getRole()))
    ok("the window is a frame named by its title")

    image = window.one(pyatspi.ROLE_IMAGE)
    if image.name != IMAGE_NAME or image.description:
        fail("the image reads %r / %r" % (image.name, image.description))
    ok("one image on show, named %s" % IMAGE_NAME)

    labels = {a.name for a in window.all(pyatspi.ROLE_LABEL)}
    if labels != VISIBLE_LABELS | {STATUS_AT_START}:
        fail("labels in the tree: %r" % sorted(labels))
    ok("the only labels are the instructions, the notice and the status (%s)" % STATUS_AT_START)

    buttons = sorted(a.name for a in window.all(pyatspi.ROLE_PUSH_BUTTON) if showing(a))
    if buttons != sorted(["閉じる(C)", START_CAPTION]):
        fail("buttons on show: %r" % buttons)
    ok("buttons on show: %s" % ", ".join(buttons))


def check_table(window):
    table = window.table().queryTable()
    if (table.nRows, table.nColumns) != (1, 13):
        fail("the table has %d rows and %d columns" % (table.nRows, table.nColumns))
    headers = [table.getColumnHeader(c).name for c in range(13)]
    descriptions = [table.getColumnDescription(c) for c in range(13)]
    if headers != LEVEL_HEADINGS or descriptions != LEVEL_HEADINGS:
        fail("column headers %r, descriptions %r" % (headers, descriptions))
    if table.getRowHeader(0).name != ROW_HEADER or table.getRowDescription(0) != ROW_HEADER:
        fail("row header %r" % table.getRowHeader(0).name)
    cells = [table.getAccessibleAt(0, c) for c in range(13)]
    if any(cell.getRole() != pyatspi.ROLE_TABLE_CELL or cell.name for cell in cells):
        fail("answer cells at start: %r" % [(role_name(c.getRole()), c.name) for c in cells])
    ok("table %s: one row headed %s, thirteen columns headed %s .. %s, all empty"
       % (TABLE_NAME, ROW_HEADER, LEVEL_HEADINGS[0], LEVEL_HEADINGS[-1]))


def check_focus(window, expected, what):
    def right():
        return sorted((a.getRole(), a.name) for a in window.focused()) == sorted(expected)
    pump(0.2)
    if not right():
        wait_for(right, "%s: focus on %r only, not %r" % (
            what, [(role_name(r), n) for r, n in expected],
            [(role_name(a.getRole()), a.name) for a in window.focused()]), timeout=5)
    ok("%s: focus reported on %s only" % (what, " and ".join(role_name(r) for r, _ in expected)))


def press(window, caption):
    button = window.one(pyatspi.ROLE_PUSH_BUTTON, caption)
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("%s offers no Press action: %r" % (caption, names))
    action.doAction(names.index("Press"))


def check_run(window, changes, snapshots, run):
    """Answers a whole run; returns the level index of each presentation, in order."""
    table = window.table()
    order = []
    for presentation in range(1, 14):
        wait_for(lambda: window.status() == str(presentation),
                 "run %d: the status reading %d" % (run, presentation))
        snapshots.append(window.snapshot())
        if snapshots[-1] != snapshots[0]:
            changed = [(a, b) for a, b in zip(snapshots[0], snapshots[-1]) if a != b]
            fail("run %d, presentation %d: the tree differs from the first presentation's: %r"
                 % (run, presentation, changed[:5] or (len(snapshots[0]), len(snapshots[-1]))))
        answer = "Y" if presentation % 2 else "N"
        key(answer.lower())
        [column] = changes.cells(table, 1, "run %d: the answer to presentation %d announced"
                                 % (run, presentation))
        cell = table.queryTable().getAccessibleAt(0, column)
        if cell.name != answer:
            fail("presentation %d: cell %d reads %r, not %r" % (presentation, column, cell.name,
                                                                 answer))
        order.append(column + 1)
    if sorted(order) != list(range(1, 14)):
        fail("run %d filed its answers in columns %r" % (run, order))
    wait_for(lambda: window.status() == STATUS_RUN_DONE, "the status after the run")
    ok("run %d: thirteen answers, each announced in its own cell (levels %s), the tree otherwise "
       "the same at every presentation" % (run, " ".join(LEVEL_HEADINGS[k - 1] for k in order)))
    return order


def check_order_hidden(window, order):
    # A level heading may read like a level index ("10"); it is the same whatever the order.
    names = [(a.getRole(), a.name, a.description) for a in window.all()
             if a.getRole() != pyatspi.ROLE_TABLE_COLUMN_HEADER]
    numbers = {str(k) for k in range(1, 14)}
    stray = [(role_name(r), n, d) for r, n, d in names if n in numbers or d in numbers]
    if stray:
        fail("names or descriptions that read as a level index: %r" % stray)
    texts = [t for _, name, description in names for t in (name, description)]
    remaining = iter(texts)
    if all(str(k) in remaining for k in order):
        fail("the run order %r can be read off the tree in sequence" % order)
    ok("no name or description carries a level index, nor the run order")


def main():
    title = sys.argv[1]
    window = Window(title)
    check_window(window, title)
    check_table(window)
    check_focus(window, [(pyatspi.ROLE_PUSH_BUTTON, START_CAPTION)], "at start")
    key("Tab")
    check_focus(window, [(pyatspi.ROLE_TABLE, TABLE_NAME), (pyatspi.ROLE_TABLE_CELL, "")], "Tab to the grid")
    key("shift+Tab")
    check_focus(window, [(pyatspi.ROLE_PUSH_BUTTON, START_CAPTION)], "Shift+Tab back")

    changes = NameChanges()
    press(window, START_CAPTION)
    wait_for(lambda: window.status() == "1", "Press on the start button to start a run")
    window.one(pyatspi.ROLE_PUSH_BUTTON, RUNNING_CAPTION)
    ok("Press on the start button starts a run; it reads %s" % RUNNING_CAPTION)

    snapshots = []
    order = check_run(window, changes, snapshots, 1)
    check_focus(window, [(pyatspi.ROLE_PUSH_BUTTON, NEXT_RUN_CAPTION)], "after the run")
    check_order_hidden(window, order)

    key("Return")
    emptied = changes.cells(window.table(), 13, "the answers emptied for the next run")
    table = window.table().queryTable()
    if sorted(emptied) != list(range(13)) or any(table.getAccessibleAt(0, c).name
                                                 for c in range(13)):
        fail("the next run emptied columns %r" % emptied)
    ok("the next run empties all thirteen answers, each announced")
    wait_for(lambda: window.status() == "1", "the next run's first presentation")
    if window.snapshot() != snapshots[0]:
        fail("the next run's tree differs from the first run's")
    ok("the next run, with its new order, reads as the first did")

    key("c")


if __name__ == "__main__":
    main()

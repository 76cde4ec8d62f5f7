"""Finds controls of the running Brenvik window on the accessibility bus by
their accessible descriptions (the controls' names) and prints their roles and
accessible names. A name given as "cell:TEXT" is a table cell whose text is
TEXT; "NAME~TEXT" is the control NAME whose accessible name holds TEXT, as a
screen reader reads it; "--tab NAME" first chooses the tab of that caption, as
a screen reader user would. Fails unless every control given is found within 20 seconds."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, wanted, found, depth=0):
    if node is None or depth > 40:
        return
    description = node.get_description()
    if description in wanted:
        found[description] = (node.get_role_name(), node.get_name())
    if node.get_role_name() == "table cell" and "cell:" + (node.get_name() or "") in wanted:
        found["cell:" + node.get_name()] = (node.get_role_name(), node.get_name())
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), wanted, found, depth + 1)


def choose_tab(node, caption, depth=0):
    """Selects the page tab `caption` through its tab list; True when done."""
    if node is None or depth > 40:
        return False
    if node.get_role_name() == "page tab list":
        for i in range(node.get_child_count()):
            page = node.get_child_at_index(i)
            if page.get_name() == caption:
                return Atspi.Action.get_n_actions(page) > 0 and Atspi.Action.do_action(page, 0)
    return any(choose_tab(node.get_child_at_index(i), caption, depth + 1) for i in range(node.get_child_count()))


def brenvik_apps():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and (app.get_name() or "").lower() == "brenvik":
            yield app


def main():
    args = sys.argv[1:]
    tab = None
    if args[:1] == ["--tab"]:
        tab, args = args[1], args[2:]
    heard = dict(arg.split("~", 1) for arg in args if "~" in arg)
    wanted = {arg.split("~", 1)[0] for arg in args}
    found = {}
    deadline = time.monotonic() + 20
    while tab is not None and time.monotonic() < deadline:
        if any(choose_tab(app, tab) for app in brenvik_apps()):
            print(f"chose the tab {tab}")
            break
        time.sleep(0.3)
    while time.monotonic() < deadline and not wanted <= set(found):
        for app in brenvik_apps():
            walk(app, wanted, found)
        time.sleep(0.3)
    for name in sorted(wanted):
        print(f"{name}: {found.get(name, 'NOT FOUND')}")
    unheard = [name for name, text in heard.items() if text not in ((found.get(name) or ("", ""))[1] or "")]
    for name in unheard:
        print(f"{name}: its accessible name does not hold {heard[name]!r}")
    return 0 if wanted <= set(found) and not unheard else 1


if __name__ == "__main__":
    sys.exit(main())

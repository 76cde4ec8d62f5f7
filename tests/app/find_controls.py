"""Finds controls of the running Brenvik window on the accessibility bus by
their accessible descriptions (the controls' names) and prints their roles and
accessible names. Fails unless every name given is found within 20 seconds."""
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
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), wanted, found, depth + 1)


def main():
    wanted = set(sys.argv[1:])
    found = {}
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and not wanted <= set(found):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and (app.get_name() or "").lower() == "brenvik":
                walk(app, wanted, found)
        time.sleep(0.3)
    for name in sorted(wanted):
        print(f"{name}: {found.get(name, 'NOT FOUND')}")
    return 0 if wanted <= set(found) else 1


if __name__ == "__main__":
    sys.exit(main())

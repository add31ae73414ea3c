"""What a screen reader gets from the running box over AT-SPI.

Finds the box among the accessibility bus's applications, reads the caption buttons, the navigation
buttons, the tiles, the breadcrumb and the detail panel with their roles, and presses keys (xdotool
key, to the focused window) while it listens for the focus events a screen reader announces.
Usage: screen_reader_client.py <catalog.json>. Prints what it read; exits 1 on the first fault.
"""

import json
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CATALOG = json.load(open(sys.argv[1], encoding="utf-8"))
GAMES = {g["name"]: g for g in CATALOG["games"]}
CATEGORIES = {c["id"]: c["name"] for c in CATALOG["categories"]}


def fail(message):
    print(f"FAILED: {message}", flush=True)
    sys.exit(1)


def states(o):
    return o.get_state_set()


def showing(o):
    return states(o).contains(Atspi.StateType.SHOWING)


def children(o):
    return [c for c in (o.get_child_at_index(i) for i in range(o.get_child_count())) if c]


def walk(o):
    yield o
    for c in children(o):
        yield from walk(c)


def describe(o):
    return f"{o.get_role_name()} {o.get_name()!r}" + (f" ({o.get_description()})" if o.get_description() else "")


def find_box(timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_name() == "Tembrisk":
                for frame in children(app):
                    if frame.get_role() == Atspi.Role.FRAME and frame.get_name() == "Tembrisk":
                        return app, frame
        time.sleep(0.2)
    fail("no application named Tembrisk with its main window on the accessibility bus")


# ---- focus events -------------------------------------------------------------------------------

focus_events = []
loop = GLib.MainLoop()
waiting_for = None


def on_focus(event):
    if event.type.startswith("object:state-changed:focused") and event.detail1 != 1:
        return
    focus_events.append(event.source)
    if waiting_for and waiting_for(event.source):
        loop.quit()


listener = Atspi.EventListener.new(on_focus)
listener.register("object:state-changed:focused")


def press(keys, expect, timeout=10.0):
    """Presses `keys` and waits for a focus event whose object `expect` accepts; returns that object."""
    global waiting_for
    focus_events.clear()
    waiting_for = expect
    subprocess.run(["xdotool", "key", "--delay", "120", *keys], check=True)
    match = next((o for o in focus_events if expect(o)), None)
    if match is None:
        timer = GLib.timeout_add(int(timeout * 1000), loop.quit)
        loop.run()
        match = next((o for o in focus_events if expect(o)), None)
        if match is not None:
            GLib.source_remove(timer)
    waiting_for = None
    heard = ", ".join(describe(o) for o in focus_events) or "nothing"
    print(f"{' '.join(keys)}: heard {heard}", flush=True)
    if match is None:
        fail(f"after {' '.join(keys)} no focus event on what was expected")
    return match


def eventually(read, timeout=5.0):
    deadline = time.monotonic() + timeout
    value = read()
    while not value and time.monotonic() < deadline:
        time.sleep(0.2)
        value = read()
    return value


def role_is(role, name=None):
    return lambda o: o.get_role() == role and (name is None or o.get_name() == name)


def a_game_tile(o):
    return o.get_role() == Atspi.Role.LIST_ITEM and o.get_name() in GAMES


# ---- what is read -------------------------------------------------------------------------------

app, frame = find_box()
print(f"found {describe(app)} with {describe(frame)}")
frame_box = frame.get_extents(Atspi.CoordType.SCREEN)

# Caption buttons: pressable push buttons named after what they do, on the window's caption.
caption = {c.get_name(): c for c in children(frame) if c.get_role() == Atspi.Role.PUSH_BUTTON}
for name in ("关闭", "最小化", "帮助"):
    button = caption.get(name)
    if button is None or not showing(button):
        fail(f"no shown caption button {name}; the window's buttons: {sorted(caption)}")
    pressable = "Action" in button.get_interfaces() and "Press" in [
        Atspi.Action.get_action_name(button, i) for i in range(Atspi.Action.get_n_actions(button))]
    if not pressable:
        fail(f"the caption button {name} cannot be pressed")
    r = button.get_extents(Atspi.CoordType.SCREEN)
    if not (frame_box.x <= r.x and r.x + r.width <= frame_box.x + frame_box.width and frame_box.y <= r.y < frame_box.y + 40):
        fail(f"the caption button {name} at {r.x},{r.y} is not on the window's caption")
print("caption buttons:", ", ".join(describe(b) for b in caption.values() if not b.get_description()))

everything = list(walk(frame))
nav = [o for o in everything if o.get_role() == Atspi.Role.PUSH_BUTTON and o.get_description().startswith("Alt+")]
if [o.get_description() for o in nav] != ["Alt+1", "Alt+2", "Alt+3", "Alt+4"] or not all(o.get_name() for o in nav):
    fail(f"the navigation buttons read {[describe(o) for o in nav]}")
print("navigation:", ", ".join(describe(o) for o in nav))
home_tiles = [o for o in everything if o.get_role() == Atspi.Role.LIST_ITEM and showing(o)]
if not home_tiles or not all(o.get_name() for o in home_tiles):
    fail(f"the home view's tiles read {[describe(o) for o in home_tiles]}")
print("home tiles:", ", ".join(o.get_name() for o in home_tiles))

# All games by key: the first tile is announced, then each tile the arrows reach, with its category.
first = press(["alt+3"], a_game_tile)
second = press(["Right"], lambda o: a_game_tile(o) and o.get_name() != first.get_name())
game = GAMES[second.get_name()]
category = CATEGORIES[game["category"]]
if eventually(second.get_description) != category:
    fail(f"{second.get_name()} reads its category as {second.get_description()!r}, not {category!r}")
grid = [o for o in walk(frame) if a_game_tile(o) and showing(o)]
print(f"all games: {len(grid)} game tiles, {', '.join(o.get_name() for o in grid[:8])} ...")

# The detail panel of the focused game: a group named after it whose labels say what the catalog says.
panel = eventually(
    lambda: next((o for o in walk(frame) if o.get_role() == Atspi.Role.PANEL and showing(o)
                  and o.get_name() == game["name"]), None))
if panel is None:
    fail(f"no shown detail panel named {game['name']}")
labels = [o.get_name() for o in children(panel) if o.get_role() == Atspi.Role.LABEL]
for text in (game["name"], category, game["size"], game["description"]):
    if text not in labels:
        fail(f"the detail panel of {game['name']} does not read {text!r}: {labels}")
print(f"detail panel: {describe(panel)}: {' | '.join(t for t in labels if t)}")

press(["Down"], lambda o: a_game_tile(o) and o.get_name() not in (first.get_name(), second.get_name()))
press(["Tab"], role_is(Atspi.Role.PUSH_BUTTON, nav[0].get_name()))
press(["shift+Tab"], a_game_tile)  # back to the grid

# The categories, one opened: its name in the breadcrumb, its games announced; Backspace goes back.
press(["alt+4"], role_is(Atspi.Role.PUSH_BUTTON))
category_names = set(CATEGORIES.values())
opened = None
for _ in range(6):
    tile = press(["Right"], role_is(Atspi.Role.PUSH_BUTTON))
    if tile.get_name() in category_names:
        opened = tile.get_name()
        break
if opened is None:
    fail("no category of the catalog among the first category tiles")
press(["Return"], lambda o: a_game_tile(o) and CATEGORIES[GAMES[o.get_name()]["category"]] == opened)
crumb = eventually(lambda: next((o for o in walk(frame) if o.get_role() == Atspi.Role.LABEL and showing(o)
                                 and opened in o.get_description()), None))
if crumb is None:
    fail(f"no shown breadcrumb reads {opened}")
print(f"breadcrumb: {describe(crumb)}")
press(["BackSpace"], role_is(Atspi.Role.PUSH_BUTTON))

print("screen reader check passed")

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Tokeiro developers
"""The program as a screen reader sees it, through AT-SPI (python3-pyatspi).

  screen_reader.py tree       walks the main window, the settings dialog and
                              the server editor: every control a user acts on
                              is focusable, has its role, a Japanese name and
                              its action; Press on 接続 connects (the log
                              announces each new line, the state label its new
                              caption), on 設定 opens the dialog, on 設定する
                              applies, on 終了 ends the program.
  screen_reader.py log-text   prints the log's text,
  screen_reader.py focused    the role and name of what has the focus,
  screen_reader.py hears KEY...  presses the keys with xdotool and prints
                              what gained the focus (these three for the
                              keyboard test, which only reads here).

Actions are checked by their name "Press", never by their localised name.
Exits 1 with the failures listed.
"""
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

TIMEOUT_S = 20
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def application():
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "tokeiro":
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name, timeout_s=TIMEOUT_S):
    deadline = time.monotonic() + timeout_s
    while True:
        for node in walk(root):
            try:
                if node.getRoleName() == role and node.name == name:
                    return node
            except Exception:  # a node that went away meanwhile
                continue
        if time.monotonic() > deadline:
            return None
        time.sleep(0.2)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def check(root, role, name, action=None, description=None):
    node = find(root, role, name)
    if node is None:
        fail(f"no {role} named {name!r}")
        return None
    if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
        fail(f"{role} {name!r} is not focusable")
    if action is not None and action not in actions(node):
        fail(f"{role} {name!r} has no {action} action (has {actions(node)})")
    if description is not None and node.description != description:
        fail(f"{role} {name!r} is described {node.description!r}, not {description!r}")
    return node


class Listener:
    """The events a screen reader speaks from, caught on a thread of their own."""

    def __init__(self, *kinds):
        self.events = []
        self.lock = threading.Lock()
        pyatspi.Registry.registerEventListener(
            self.on_event, *(kinds or ("object:text-changed:insert", "object:property-change:accessible-description")))
        self.thread = threading.Thread(target=pyatspi.Registry.start, daemon=True)
        self.thread.start()

    def on_event(self, event):
        try:
            entry = (event.type, event.source.name, event.source.description, event.any_data, event.detail1,
                     event.source.getRoleName())
        except Exception:
            return
        with self.lock:
            self.events.append(entry)

    def wait_for(self, done, timeout_s=TIMEOUT_S):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            with self.lock:
                if done(list(self.events)):
                    return True
            time.sleep(0.1)
        return False

    def stop(self):
        GLib.idle_add(pyatspi.Registry.stop)


def tree():
    app = application()
    if app is None:
        fail("the program never appeared on the accessibility bus")
        return
    main = find(app, "frame", "Tokeiro - v1.00β版")
    if main is None:
        fail("no main window")
        return
    check(main, "combo box", "NTPサーバのURL/IPアドレス", "Press")
    check(main, "check box", "常駐する", "Toggle")
    check(main, "check box", "オフセット有効", "Toggle")
    check(main, "push button", "隠す", "Press", description="待機中")
    connect = check(main, "push button", "接続", "Press")
    settings = check(main, "push button", "設定", "Press")
    end = check(main, "push button", "終了", "Press")
    log = check(main, "text", "ログ")
    # Menu entries: no focus of their own until the menu bar has it.
    for entry, action in (("ﾀｽｸﾄﾚｲへ", "Press"), ("WEB(´∀｀)", "ShowMenu")):
        item = find(main, "menu item", entry)
        if item is None or action not in actions(item):
            fail(f"no menu item {entry} with a {action} action")
    if None in (connect, settings, end, log):
        return

    listener = Listener()
    time.sleep(1)  # the bridge learns of the listener
    press(connect)
    log_lines = lambda events: [e[3] for e in events if e[0].startswith("object:text-changed:insert")
                                and e[1] == "ログ"]
    if not listener.wait_for(lambda events: any("分後に調整します" in line for line in log_lines(events))):
        fail("Press on 接続 did not end in the schedule line; the log announced " + repr(log_lines(listener.events)))
    lines = log_lines(listener.events)
    if lines[:1] != [">>接続開始>>\n"]:
        fail(f"the first announced line is not the connect line: {lines[:1]!r}")
    if not all(line.endswith("\n") and line.count("\n") == 1 for line in lines):
        fail(f"each announcement is not one whole line: {lines!r}")
    announced = "".join(lines)
    shown = log.queryText().getText(0, -1)
    if announced != shown:
        fail(f"the announced lines {announced!r} are not the log's text {shown!r}")
    # The event names the label; a screen reader reads the new caption from it
    # then. The exchange is over within milliseconds: both changes are seen,
    # the last caption is read.
    changes = [e for e in listener.events if e[0].startswith("object:property-change:accessible-description")
               and e[1] == "隠す"]
    final = find(main, "push button", "隠す")
    if len(changes) < 2 or final is None or final.description != "待機中":
        fail(f"the state label announced {len(changes)} changes (動作中, then 待機中 expected), "
             f"now reads {final.description if final else None!r}")

    press(settings)
    dialog = find(app, "dialog", "設定")
    if dialog is None:
        fail("Press on 設定 opened no dialog: " + repr([(c.getRoleName(), c.name) for c in app]))
    else:
        for name in ("NTPサーバのポート番号", "分毎に調整", "許容誤差 [ms]", "許容応答時間 [ms]",
                     "Ｔｉｍｅ オフセット [秒]", "NTPサーバのアドレス"):
            check(dialog, "text", name)
        check(dialog, "list", "NTPサーバのリスト")
        check(dialog, "check box", "起動時に接続する", "Toggle")
        check(dialog, "check box", "常駐する", "Toggle")
        for name in ("キャンセル", "追加", "編集", "削除"):
            check(dialog, "push button", name, "Press")
        apply = check(dialog, "push button", "設定する", "Press")
        if apply is not None:
            gosa = find(dialog, "text", "許容誤差 [ms]")
            gosa.queryEditableText().setTextContents("150")
            press(apply)
            deadline = time.monotonic() + TIMEOUT_S
            while find(app, "dialog", "設定", timeout_s=0) is not None and time.monotonic() < deadline:
                time.sleep(0.2)
            if find(app, "dialog", "設定", timeout_s=0) is not None:
                fail("Press on 設定する did not close the dialog")
    listener.stop()
    press(end)


def log_text():
    app = application()
    log = find(app, "text", "ログ") if app is not None else None
    if log is None:
        fail("no log")
        return
    print(log.queryText().getText(0, -1), end="")


def focused():
    """The deepest focused control: a menu bar has the focus while one of its
    items does; the parts of a control (fillers) are not controls."""
    app = application()
    if app is None:
        fail("no program")
        return
    found = "nothing"
    for node in walk(app):
        try:
            role = node.getRoleName()
            if role in ("frame", "filler") or not node.getState().contains(pyatspi.STATE_FOCUSED):
                continue
            # A list's current item reads focused while the list itself is not.
            if role == "list item" and not node.parent.getState().contains(pyatspi.STATE_FOCUSED):
                continue
            found = f"{role}: {node.name}"
        except Exception:
            continue
    print(found)


def hears(*keys):
    """Presses the keys (xdotool) and prints what gained the focus meanwhile,
    one "role: name" a line: what a screen reader speaks. The pop-up menus of
    the menu bar are reached only this way, not by walking the tree."""
    import subprocess
    listener = Listener("object:state-changed:focused")
    time.sleep(1)
    subprocess.run(["xdotool", "key", *keys], check=True)
    time.sleep(1)
    listener.stop()
    for event in listener.events:
        if event[4] == 1:
            print(f"{event[5]}: {event[1]}")


if __name__ == "__main__":
    {"tree": tree, "log-text": log_text, "focused": focused, "hears": hears}[sys.argv[1]](*sys.argv[2:])
    sys.exit(1 if failures else 0)

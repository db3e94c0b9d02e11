#!/usr/bin/python3
"""Starts the launcher on a Wayland compositor of its own (sway, headless) and
checks its window from outside: what the launcher asks of the compositor (the
protocol requests it sends), what the compositor makes of it (its tree), and
what a user sees and does (a screenshot, keys) and a screen reader reads (AT-SPI).

    waylandwindow.py KOVRANE FAKE_EMULATOR DESKTOP_ENTRY

sway refuses to run as root, so the compositor, the launcher and the tools that
talk to them run as nobody, from copies in a folder of their own. The launcher
runs twice: once with the protocol traced on its standard error (its window's
requests, Alt+S's error box, Alt+X), and once as a user sees and works it, with
AT-SPI served on a session bus of nobody's own (the chosen ROM's whole path, the
reason a start failed, the environment the emulator gets), ended by the
compositor's close with nothing on its standard error. Everything runs in a
process group of its own and is stopped by its id, whatever happens.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # the shared helpers below leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "x11"))
from realwindow import (CONTROLS, TITLE, Failure, StartedLauncher, check, colours, dark_pixels,
                        difference_from_picture, image_info, run, run_checks, saw, start_reporting,
                        wait_for)

TIME_LIMIT = 60  # seconds for the whole run; each wait has its own, shorter limit
EXIT_WAIT = 5  # seconds; the launcher ends at once when its last window closes
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
# The check box's indicator, at the left of its 230x20 area.
INDICATOR = (10, 310, 20, 20)
ROM = "game.rom"


class Session:
    """The compositor and the tools that talk to it, all as nobody."""

    def __init__(self, scratch, processes):
        self.scratch = scratch
        self.processes = processes
        self.runtime = self.folder("runtime", 0o700)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.folder("home")),
                    "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": str(self.runtime)}

    def folder(self, name, mode=0o755):
        path = self.scratch / name
        path.mkdir(mode=mode)
        shutil.chown(path, "nobody", "nogroup")
        return path

    def start_compositor(self, app_id):
        config = self.scratch / "sway.config"
        config.write_text("xwayland disable\n"
                          f'for_window [app_id="{app_id}"] floating enable\n')
        log = open(self.scratch / "sway.log", "w")
        self.compositor = self.processes.start(
            AS_NOBODY + ["sway", "--config", str(config)], stdout=log, stderr=log,
            env=dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                     WLR_RENDERER="pixman"))
        started = time.monotonic()

        def sockets():
            if self.compositor.poll() is not None:
                raise Failure(f"sway ended with status {self.compositor.returncode}: "
                              f"{(self.scratch / 'sway.log').read_text().strip()}")
            # sway picks the display's name itself.
            display = [p.name for p in self.runtime.glob("wayland-*") if p.is_socket()]
            ipc = [str(p) for p in self.runtime.glob("sway-ipc.*.sock")]
            return (display[0], ipc[0]) if len(display) == 1 and len(ipc) == 1 else None

        display, ipc = wait_for("sway's sockets", sockets)
        self.env.update(WAYLAND_DISPLAY=display, SWAYSOCK=ipc)
        return started

    def start_bus(self):
        """A session bus of nobody's own, on which Qt serves AT-SPI."""
        self.env["DBUS_SESSION_BUS_ADDRESS"] = start_reporting(
            self.processes, AS_NOBODY + ["dbus-daemon", "--session", "--nofork",
                                         "--print-address={fd}"],
            self.scratch / "dbus.log", env=self.env)

    def tool(self, *argv):
        return run(*AS_NOBODY, *argv, env=self.env)

    def accessible(self, pid):
        """The client's windows as a screen reader finds them on AT-SPI."""
        return json.loads(self.tool("python3", str(self.scratch / "bin" / "atspitree.py"), str(pid)))

    def windows(self, pid):
        """The client's windows in the compositor's tree, by pid."""
        found = []

        def walk(node):
            if node.get("pid") == pid:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.tool("swaymsg", "--raw", "-t", "get_tree")))
        return found

    def keys(self, *options):
        # The compositor takes the new virtual keyboard's keymap only after a pause:
        # without one, the first key is lost.
        self.tool("wtype", "-s", "300", *options)

    def screenshot(self, window, name):
        x = window["rect"]["x"] + window["window_rect"]["x"]
        y = window["rect"]["y"] + window["window_rect"]["y"]
        shot = self.scratch / "shots" / name
        self.tool("grim", "-g", f"{x},{y} 330x500", str(shot))
        return shot


class Launcher(StartedLauncher):
    """One run of the launcher in its working folder, its standard error kept."""

    def __init__(self, session, kovrane, name, **extra_env):
        self.session = session
        self.name = name
        self.stderr = open(session.scratch / f"{name}.stderr", "w+")
        self.env = dict(session.env, XDG_SESSION_TYPE="wayland", **extra_env)
        self.process = session.processes.start(
            AS_NOBODY + [kovrane], cwd=session.scratch / "work", stdout=subprocess.DEVNULL,
            stderr=self.stderr, env=self.env)

    def windows(self, title=None):
        self.running()
        return [w for w in self.session.windows(self.process.pid)
                if title is None or w["name"] == title]

    def screenshot(self, name):
        """The main window's content, where the compositor has it now."""
        return self.session.screenshot(self.window(TITLE), name)

    def window(self, title):
        """The one window with that title, once the compositor has it."""
        def single():
            found = self.windows(title)
            return found[0] if len(found) == 1 else None

        try:
            return wait_for(f"the window {title!r}", single, timeout=10)
        except Failure as failure:
            raise Failure(f"{failure}; kovrane shows {[w['name'] for w in self.windows()]}")

    def close(self, app_id):
        """Asks the compositor to close the window, as its close box does; the exit status."""
        self.session.tool("swaymsg", f'[app_id="{app_id}"] kill')
        return self.wait("the compositor's close")

    def wait(self, after="Alt+X"):
        try:
            return self.process.wait(timeout=EXIT_WAIT)
        except subprocess.TimeoutExpired:
            tail = "\n".join(self.output().splitlines()[-40:])
            raise Failure(f"kovrane ({self.name}) is still running {EXIT_WAIT} s after {after}; "
                          f"it shows {[w['name'] for w in self.windows()]}; its standard error "
                          f"ends:\n{tail}")


def requests(trace, interface):
    """The requests the client sent on objects of an interface, from WAYLAND_DEBUG's trace:
    {object: [(request, arguments)]}, objects in the arguments written interface@id.
    libwayland 1.21 writes `[time]  -> xdg_toplevel@30.set_title(...)`, 1.23 puts the
    event queue's name before the arrow and writes `xdg_toplevel#30`."""
    sent = {}
    for obj, request, arguments in re.findall(
            rf"^\[ *[0-9.]+\] +(?:\{{[^}}\n]*\}} +)?-> {interface}[@#](\d+)\.(\w+)\((.*)\)$",
            trace, re.M):
        # Object references outside the quoted strings.
        arguments = re.sub(r'"(?:[^"\\]|\\.)*"|\b([a-z_]\w*)#(\d+)\b',
                           lambda m: m[0] if m[1] is None else f"{m[1]}@{m[2]}", arguments)
        sent.setdefault(obj, []).append((request, arguments))
    return sent


def protocol_run(session, kovrane, app_id, started):
    """The requests the launcher makes of the compositor for its window, and for the
    error box that Alt+S opens without a ROM."""
    launcher = Launcher(session, kovrane, "traced", WAYLAND_DEBUG="1")
    launcher.window(TITLE)
    saw(f"the window appeared {time.monotonic() - started:.2f} s after sway started")

    def sent_once(toplevel, request, arguments):
        values = [args for name, args in toplevel if name == request]
        check(values and set(values) == {arguments},
              f"xdg_toplevel.{request} was sent with {values}, not ({arguments})")
        saw(f"xdg_toplevel.{request}({arguments}), {len(values)} time(s)")

    toplevels = requests(launcher.output(), "xdg_toplevel")
    check(len(toplevels) == 1, f"kovrane made {len(toplevels)} toplevels: {toplevels}")
    (main, sent), = toplevels.items()
    for request, arguments in (("set_title", f'"{TITLE}"'), ("set_app_id", f'"{app_id}"'),
                               ("set_min_size", "21, 22"), ("set_max_size", "330, 500")):
        sent_once(sent, request, arguments)

    # sway gives the new window the keyboard.
    session.keys("-M", "alt", "-k", "s", "-m", "alt")
    box = launcher.window("Error")
    check(box["type"] == "floating_con", f"the error box is a {box['type']}, not floating")
    saw(f"Alt+S: a floating box {box['name']!r}, "
        f"{box['window_rect']['width']}x{box['window_rect']['height']}")
    boxes = {obj: sent for obj, sent in requests(launcher.output(), "xdg_toplevel").items()
             if obj != main}
    check(len(boxes) == 1, f"Alt+S made {len(boxes)} toplevels: {boxes}")
    (_, sent), = boxes.items()
    sent_once(sent, "set_title", '"Error"')
    sent_once(sent, "set_parent", f"xdg_toplevel@{main}")
    session.keys("-k", "Return")
    wait_for("the box to close", lambda: [w["name"] for w in launcher.windows()] == [TITLE])
    saw("Return closed the box")

    # Exit by keyboard here; the compositor's close ends the other run.
    session.keys("-M", "alt", "-k", "x", "-m", "alt")
    status = launcher.wait()
    wait_for("the window to leave the compositor's tree",
             lambda: not session.windows(launcher.process.pid))
    check(status == 0, f"kovrane ended with status {status} after Alt+X")
    saw("Alt+X: the traced run ended with status 0")


def picture_checks(shot, scratch):
    size = run("identify", "-format", "%wx%h", str(shot))
    check(size == "330x500", f"screenshot is {size}, not 330x500")
    offset = difference_from_picture(shot, scratch)
    check(offset < 0.03, f"the top 330x250 differs from the picture by {offset:.4f} (RMS)")
    saw(f"top 330x250: {colours(shot, (0, 0, 330, 250))} colours, {offset:.4f} RMS from "
        "the picture stretched over it")
    for name, area in CONTROLS.items():
        dark = dark_pixels(shot, area)
        check(dark >= 30, f"{name!r} shows no text at {area}: {dark} dark pixels")
    saw("text in every control's area")


def indicator(shot):
    """The check box's indicator as pixels, to compare two screenshots by."""
    return image_info(shot, INDICATOR, "-format", "%#")


def accessible_labels(session, pid):
    """The labels in the main window's central area on AT-SPI: (name, description); None
    while AT-SPI shows no main window."""
    frames = [top for top in session.accessible(pid)
              if top["role"] == "frame" and top["name"] == TITLE]
    if len(frames) != 1:
        return None
    central = [child for child in frames[0]["children"] if child["role"] == "filler"]
    check(len(central) == 1, "the window has no central area for AT-SPI")
    return [(c["name"], c["description"]) for c in central[0]["children"] if c["role"] == "label"]


def user_run(session, kovrane, app_id):
    """The window as the compositor places it and a user sees and works it, with a
    screen reader's view on AT-SPI."""
    launcher = Launcher(session, kovrane, "plain", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    window = launcher.window(TITLE)
    check(window["type"] == "floating_con", f"the window is a {window['type']}, not floating")
    for what in ("window_rect", "geometry"):
        size = (window[what]["width"], window[what]["height"])
        check(size == (330, 500), f"the window's {what} is {size}, not 330x500")
    check(window["app_id"] == app_id, f"the window's app id is {window['app_id']!r}")
    saw(f"floating window {window['window_rect']['width']}x{window['window_rect']['height']}"
        f" (geometry {window['geometry']}), app id {window['app_id']!r}, "
        f"at {window['rect']['x']},{window['rect']['y']} with its border")

    differences = []

    def painted():
        # The window is mapped before it has painted, and placed after it is mapped.
        shot = launcher.screenshot("start.png")
        differences.append(difference_from_picture(shot, session.scratch))
        return shot if differences[-1] < 0.03 else None

    try:
        ticked = wait_for("the picture", painted, timeout=10)
    except Failure:
        if not differences:
            raise
        raise Failure(f"the top 330x250 is never the picture: {differences[-1]:.4f} (RMS) away")
    picture_checks(ticked, session.scratch)
    labels = [("No ROM loaded", ""), ("Using default BIOS", "")]
    shown = wait_for("the labels on AT-SPI",
                     lambda: accessible_labels(session, launcher.process.pid), timeout=10)
    check(shown == labels, f"before any choice, AT-SPI shows {shown}")

    # Load ROM and About share Alt+A: its first press gives Load ROM the focus.
    session.keys("-M", "alt", "-k", "a", "-m", "alt", "-k", "space")
    dialog = launcher.window("Load a ROM")
    saw(f"Alt+A and Space opened the dialog {dialog['name']!r}")
    work = session.scratch / "work"
    session.keys(ROM, "-k", "Return")
    record = wait_for("the emulator to start", lambda: list(work.glob("launch-*.args")))
    check(len(record) == 1, f"{len(record)} emulators started")
    arguments = record[0].read_text().splitlines()
    expected = ["./vexlun2", str((work / ROM).resolve())]
    check(arguments == expected, f"the emulator got {arguments}, not {expected}")
    saw(f"typing {ROM} and Return started the emulator as {' '.join(arguments)}")
    environment = dict(line.split("=", 1) for line in Path(
        str(record[0]).removesuffix(".args") + ".env").read_text().splitlines())
    check(environment == launcher.env, "the emulator's environment is not the launcher's: "
          f"{sorted(set(environment.items()) ^ set(launcher.env.items()))}")
    saw(f"the emulator got the launcher's environment, its {len(environment)} variables and "
        "nothing else")
    wait_for("the dialog to close", lambda: [w["name"] for w in launcher.windows()] == [TITLE])
    labels[0] = (ROM, expected[1])
    shown = accessible_labels(session, launcher.process.pid)
    check(shown == labels, f"after the ROM was chosen, AT-SPI shows {shown}")
    saw(f"AT-SPI: the ROM's label {shown[0][0]!r}, its whole path {shown[0][1]!r} as its "
        "description")

    # The tick is seen in the indicator: it goes with Alt+U and comes back with the next.
    # The closed dialog lay over it, so first the window is whole again.
    wait_for("the window to show the tick again",
             lambda: indicator(launcher.screenshot("ticked.png")) == indicator(ticked))
    tick = dark_pixels(ticked, INDICATOR)
    session.keys("-M", "alt", "-k", "u", "-m", "alt")
    wait_for("the tick to go",
             lambda: dark_pixels(launcher.screenshot("unticked.png"), INDICATOR) <= tick - 10)
    session.keys("-M", "alt", "-k", "u", "-m", "alt")
    wait_for("the tick to come back",
             lambda: indicator(launcher.screenshot("again.png")) == indicator(ticked))
    saw(f"Alt+U took the tick from the check box ({tick} dark pixels in its indicator, "
        f"{dark_pixels(session.scratch / 'shots' / 'unticked.png', INDICATOR)} after), "
        "and Alt+U put it back")

    # Without the emulator in its folder, Start fails and the box says why.
    (work / "vexlun2").rename(session.scratch / "vexlun2")
    session.keys("-M", "alt", "-k", "s", "-m", "alt")
    launcher.window("Error")
    alerts = wait_for("the failed start's box on AT-SPI", lambda: [
        top for top in session.accessible(launcher.process.pid)
        if top["role"] == "alert" and top["name"] == "Error"], timeout=10)
    texts = [child["name"] for child in alerts[0]["children"] if child["role"] == "label"]
    reason = [f"Error launching {expected[1]}", f"There is no vexlun2 in {os.path.realpath(work)}: "
              "start the launcher from the folder that holds the emulator."]
    check(texts == reason, f"the failed start's box says {texts}")
    saw(f"Alt+S with no vexlun2 in its folder: AT-SPI reads the box {texts}")
    session.keys("-k", "Return")
    wait_for("the box to close", lambda: [w["name"] for w in launcher.windows()] == [TITLE])

    status = launcher.close(app_id)
    output = launcher.output()
    check(status == 0, f"kovrane ended with status {status} after the compositor's "
          f"close; it printed: {output}")
    wait_for("the window to leave the compositor's tree",
             lambda: not launcher.session.windows(launcher.process.pid))
    check(output == "", f"kovrane printed: {output}")
    saw("the compositor's close: kovrane ended with status 0, the window left the "
        "compositor's tree, nothing on its standard error")


def test(kovrane, fake_emulator, entry, scratch, processes):
    scratch.chmod(0o755)  # for nobody
    session = Session(scratch, processes)
    session.folder("shots")
    work = session.folder("work")
    # Copies that nobody can reach wherever the build tree is; the launcher keeps
    # its name, from which Qt makes the app id.
    bin_dir = session.folder("bin")
    shutil.copy(kovrane, bin_dir / "kovrane")
    shutil.copy(fake_emulator, work / "vexlun2")
    (work / ROM).write_bytes(b"\0" * 16)
    shutil.copy(Path(__file__).resolve().parent.parent / "x11" / "atspitree.py", bin_dir)
    for path in (bin_dir / "kovrane", work / "vexlun2", work / ROM):
        shutil.chown(path, "nobody", "nogroup")

    # The app id the desktop finds the launcher's entry and icon by.
    app_id = entry.name.removesuffix(".desktop")
    started = session.start_compositor(app_id)
    saw(f"sway on {session.env['WAYLAND_DISPLAY']}")
    session.start_bus()
    protocol_run(session, str(bin_dir / "kovrane"), app_id, started)
    user_run(session, str(bin_dir / "kovrane"), app_id)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    parser.add_argument("desktop_entry", type=Path)
    arguments = parser.parse_args()

    began = time.monotonic()
    status = run_checks("wayland", TIME_LIMIT, lambda scratch, processes: test(
        arguments.kovrane, arguments.fake_emulator, arguments.desktop_entry, scratch, processes))
    if status == 0:
        print(f"wayland window: all checks passed in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())

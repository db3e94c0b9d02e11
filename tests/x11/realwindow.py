#!/usr/bin/python3
"""Starts the launcher on an X display of its own (Xvfb) and checks its window
from outside: as the window manager reads it (X properties), as a user sees
and works it (a screenshot, keys, files dragged from another program through
XDND), and as a screen reader reads it (AT-SPI).

    realwindow.py KOVRANE [--screenshot FILE]

--screenshot keeps the picture of the window as it started, once every check
has passed. Everything the script starts runs in a process group of its own
and is stopped by its id, whatever happens. Debian's python3 runs it and
dragsource.py, for python3-xlib, pyatspi and GTK 3.
"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent.parent
PICTURE = SOURCE / "images" / "header.xpm"
CHECK_DISPLAY = SOURCE / "scripts" / "check-display.sh"
DRAG_SOURCE = Path(__file__).resolve().with_name("dragsource.py")
TITLE = "Kovrane GUI v2.0"
TIME_LIMIT = 90  # seconds for the whole run; each wait has its own, shorter limit

# What the lower part of the window shows, by the controls' geometry: x, y, width, height.
CONTROLS = {
    "Load ROM": (10, 270, 80, 27),
    "Load BIOS": (10, 340, 80, 27),
    "Start": (10, 390, 80, 27),
    "About": (230, 440, 80, 27),
    "No ROM loaded": (100, 275, 210, 20),
    "Autostart ROM file after loading it": (10, 310, 230, 20),
    "Using default BIOS": (100, 345, 220, 20),
    "Exit": (10, 440, 80, 27),
}
GAPS = {
    "under the picture": (0, 250, 330, 15),
    "beside Start": (100, 390, 120, 27),
    "between Exit and About": (100, 440, 120, 27),
}
# What a screen reader finds in the window, in order: role (see atspi_role), name.
ACCESSIBLE = [
    ("PUSH_BUTTON", "Load ROM"),
    ("PUSH_BUTTON", "Load BIOS"),
    ("PUSH_BUTTON", "Start"),
    ("PUSH_BUTTON", "About"),
    ("LABEL", "No ROM loaded"),
    ("CHECK_BOX", "Autostart ROM file after loading it"),
    ("LABEL", "Using default BIOS"),
    ("PUSH_BUTTON", "Exit"),
]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def saw(what):
    print("ok:", what, flush=True)


# The sanitizer build runs the same waits on a launcher several times slower.
TIME_SCALE = float(os.environ.get("KOVRANE_TEST_TIME_SCALE", "1"))


def wait_for(what, probe, timeout=15):
    """Returns probe()'s first true answer, polling until the timeout (scaled
    by TIME_SCALE)."""
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.1)


def run(*argv, env=None, timeout=30):
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def window_size(window, env=None):
    """The X window's width and height, as the X server has them."""
    geometry = run("xwininfo", "-id", str(window), env=env)
    return tuple(int(re.search(rf"^\s*{what}: (\d+)$", geometry, re.M).group(1))
                 for what in ("Width", "Height"))


class StartedLauncher:
    """A launcher's process (process), its standard error kept in a file (stderr)."""

    def output(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def running(self):
        if self.process.poll() is not None:
            raise Failure(f"kovrane ended with status {self.process.returncode}: "
                          f"{self.output()[-2000:].strip()}")
        return True


class Processes:
    """Starts processes each in a group of its own and stops the groups, by id, on exit."""

    def __init__(self):
        self.started = []

    def __enter__(self):
        return self

    def start(self, argv, **options):
        process = subprocess.Popen(argv, start_new_session=True, **options)
        self.started.append(process)
        return process

    def __exit__(self, *exc):
        for process in reversed(self.started):
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(process.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    process.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    pass


def start_reporting(processes, argv, log, env=None):
    """Starts a server that writes what to connect to on a descriptor, and reads it."""
    reader, writer = os.pipe()
    argv = [arg.replace("{fd}", str(writer)) for arg in argv]
    with open(log, "w") as output:
        processes.start(argv, pass_fds=(writer,), env=env, stdout=output, stderr=output)
    os.close(writer)
    answer = b""
    with os.fdopen(reader, "rb") as pipe:
        while not answer.endswith(b"\n"):
            ready, _, _ = select.select([pipe], [], [], 15)
            chunk = os.read(pipe.fileno(), 256) if ready else b""
            check(chunk, f"{argv[0]} did not start: {Path(log).read_text().strip()}")
            answer += chunk
    return answer.decode().strip()


def visible_windows(pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                            capture_output=True, text=True, timeout=30)
    return [int(w) for w in result.stdout.split()]


def window_title(window):
    return re.findall(r'^_NET_WM_NAME\(UTF8_STRING\) = "(.*)"$',
                      run("xprop", "-id", str(window), "_NET_WM_NAME"), re.M)


def image_info(file, geometry, *operations):
    x, y, w, h = geometry
    return run("convert", str(file), "-crop", f"{w}x{h}+{x}+{y}", "+repage", *operations,
               "info:").strip()


def dark_pixels(file, geometry):
    return int(image_info(file, geometry, "-colorspace", "Gray", "-threshold", "40%",
                          "-format", "%[fx:round(w*h*(1-mean))]"))


def colours(file, geometry):
    return int(image_info(file, geometry, "-format", "%k"))


def rmse(image, reference):
    """Root-mean-square difference (0..1) of two pictures of the same size."""
    result = subprocess.run(["compare", "-metric", "RMSE", str(image), str(reference), "null:"],
                            capture_output=True, text=True, timeout=30)
    match = re.search(r"\(([0-9.e-]+)\)", result.stderr)
    check(match, f"compare gave no difference: {result.stderr.strip()}")
    return float(match.group(1))


def difference_from_picture(file, scratch):
    """Root-mean-square difference (0..1) of the window's top from the picture stretched over it."""
    reference = scratch / "picture.png"
    run("convert", str(PICTURE), "-resize", "330x250!", str(reference))
    top = scratch / "top.png"
    run("convert", str(file), "-crop", "330x250+0+0", "+repage", str(top))
    return rmse(top, reference)


def atspi_role(name):
    """AT-SPI's number for a role, by pyatspi's name for it (FRAME, PUSH_BUTTON): the numbers
    stay, while at-spi2-core's own words for them change ("push button" is "button" in 2.56)."""
    import pyatspi

    return int(getattr(pyatspi, "ROLE_" + name))


def accessible_windows(pid):
    """The launcher's top-level windows as AT-SPI shows them: (role, name, children)."""
    import pyatspi

    desktop = pyatspi.Registry.getDesktop(0)
    desktop.clearCache()  # nothing runs AT-SPI's event loop here to keep the cache current
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return [(int(top.getRole()), top.name, list(top)) for top in app]
    return []


def accessible_controls(frame):
    """The controls in the window's central area: (role, name, checked)."""
    import pyatspi

    central = [child for child in frame if child.getRole() == atspi_role("FILLER")]
    check(len(central) == 1, "the window has no central area for AT-SPI")
    return [(int(c.getRole()), c.name, c.getState().contains(pyatspi.STATE_CHECKED))
            for c in central[0] if c.getRole() != atspi_role("IMAGE")]


def accessible_labels(pid):
    """The labels in the window's central area as AT-SPI shows them: (name, description)."""
    central = [child for child in main_frame(pid) if child.getRole() == atspi_role("FILLER")]
    return [(c.name, c.description) for c in central[0] if c.getRole() == atspi_role("LABEL")]


class DragSource:
    """dragsource.py offering files, its 100x100 window at AT."""

    AT = (450, 50)

    def __init__(self, processes, files, env, log):
        self.process = processes.start(
            [sys.executable, str(DRAG_SOURCE), *map(str, self.AT), *map(str, files)],
            env=dict(env, NO_AT_BRIDGE="1"), stdout=subprocess.PIPE, stderr=log)
        self.said = []
        self.unread = b""

    def wait_for(self, word, timeout=15):
        """Reads what it says up to a line beginning with the word, and returns that line."""
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.unread:
                line, self.unread = self.unread.split(b"\n", 1)
                self.said.append(line.decode())
                if self.said[-1].split(" ")[0] == word:
                    return self.said[-1]
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            chunk = os.read(self.process.stdout.fileno(), 4096) if ready else b""
            check(chunk, f"the drag source said no {word!r} (it said {self.said})")
            self.unread += chunk

    def drag_to(self, x, y):
        """Presses in the source's window and moves in steps to x, y, where it lets go: GTK
        starts the drag past its threshold, and the target answers each position."""
        self.wait_for("window")
        start_x, start_y = self.AT[0] + 50, self.AT[1] + 50
        run("xdotool", "mousemove", str(start_x), str(start_y))
        run("xdotool", "mousedown", "1")
        for step in range(1, 11):
            run("xdotool", "mousemove", str(start_x + (x - start_x) * step // 10),
                str(start_y + (y - start_y) * step // 10))
            time.sleep(0.05)
        time.sleep(0.2)
        run("xdotool", "mouseup", "1")
        self.wait_for("ended", timeout=5)
        self.process.terminate()
        return self.said


def main_frame(pid):
    frames = [children for role, name, children in accessible_windows(pid)
              if role == atspi_role("FRAME") and name == TITLE]
    return frames[0] if len(frames) == 1 else None


def close_request(window, env):
    """Sends WM_DELETE_WINDOW, as a window manager does for the close box."""
    from Xlib import X, display, protocol

    connection = display.Display(env["DISPLAY"])
    target = connection.create_resource_object("window", window)
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=target, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    target.send_event(event)
    connection.sync()  # closing alone may drop the queued request
    connection.close()


def test(kovrane, screenshot, scratch, processes):
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")
    env = {key: value for key, value in os.environ.items() if key not in unset}
    runtime = scratch / "runtime"
    runtime.mkdir(mode=0o700)
    env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(scratch / "config"))

    # -noreset: a server that resets when its last client leaves (the display
    # check's) refuses connections meanwhile.
    display_number = start_reporting(
        processes, ["Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-noreset",
                    "-screen", "0", "640x600x24"],
        scratch / "xvfb.log")
    env["DISPLAY"] = ":" + display_number
    env["DBUS_SESSION_BUS_ADDRESS"] = start_reporting(
        processes, ["dbus-daemon", "--session", "--nofork", "--print-address={fd}"],
        scratch / "dbus.log", env=env)
    os.environ.update(env)  # for AT-SPI and Xlib in this process

    result = subprocess.run([CHECK_DISPLAY], env=env, capture_output=True, text=True, timeout=30)
    check(result.returncode == 0 and result.stdout + result.stderr == "",
          f"the run command's display check refuses {env['DISPLAY']}: {result.stderr.strip()}")
    saw(f"the run command's display check lets {env['DISPLAY']} through")

    stderr = open(scratch / "kovrane.stderr", "w+")
    # As when a screen reader is running: Qt then serves AT-SPI.
    launcher = processes.start([kovrane], cwd=scratch, stderr=stderr, stdout=subprocess.DEVNULL,
                               env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))

    def single_window():
        if launcher.poll() is not None:
            stderr.seek(0)
            raise Failure(f"kovrane ended with status {launcher.returncode}: {stderr.read().strip()}")
        windows = visible_windows(launcher.pid)
        return windows[0] if len(windows) == 1 else None

    window = wait_for("the launcher's window", single_window)

    titles = window_title(window)
    check(titles == [TITLE], f"title is {titles}, not {TITLE!r}")
    saw(f"title {titles[0]!r}")

    # Qt 6.4's xcb platform publishes no base size, so the limits are what there is.
    hints = run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
    for limit, size in (("minimum", "21 by 22"), ("maximum", "330 by 500")):
        found = re.findall(rf"program specified {limit} size: (\d+ by \d+)", hints)
        check(found == [size], f"{limit} size hint is {found}, not {size}: {hints}")
        saw(f"{limit} size hint {size}")

    geometry = run("xwininfo", "-id", str(window))
    width, height = (re.search(rf"^\s*{what}: (\d+)$", geometry, re.M).group(1)
                     for what in ("Width", "Height"))
    check((width, height) == ("330", "500"), f"window is {width}x{height}, not 330x500")
    saw(f"window size {width}x{height}")

    # The picture, as it is on screen.
    shot = scratch / "screenshot.png"

    def painted():
        # The window is mapped before it has painted.
        run("import", "-window", str(window), str(shot))
        return colours(shot, (0, 0, 330, 250)) > 1000

    wait_for("the picture to be painted", painted)
    size = run("identify", "-format", "%wx%h", str(shot))
    check(size == "330x500", f"screenshot is {size}, not 330x500")
    top_colours = colours(shot, (0, 0, 330, 250))
    check(top_colours > 1000, f"the top 330x250 has only {top_colours} colours")
    offset = difference_from_picture(shot, scratch)
    check(offset < 0.03, f"the top 330x250 differs from the picture by {offset:.4f} (RMS)")
    saw(f"top 330x250: {top_colours} colours, {offset:.4f} RMS from the picture stretched over it")
    for name, area in CONTROLS.items():
        dark = dark_pixels(shot, area)
        check(dark >= 30, f"{name!r} shows no text at {area}: {dark} dark pixels")
        saw(f"{name!r}: {dark} text pixels, {colours(shot, area)} colours")
    for name, area in GAPS.items():
        count = colours(shot, area)
        check(count == 1, f"the background {name} is not plain: {count} colours")
        saw(f"background {name}: plain")

    frame = wait_for("the window on AT-SPI", lambda: main_frame(launcher.pid))
    controls = accessible_controls(frame)
    expected = [(atspi_role(role), name) for role, name in ACCESSIBLE]
    check([c[:2] for c in controls] == expected,
          f"AT-SPI shows {controls}, not {expected}: {ACCESSIBLE}")
    checked = {name: state for _, name, state in controls}
    check(checked["Autostart ROM file after loading it"], "the check box is not checked on AT-SPI")
    saw(f"AT-SPI: {len(controls)} controls named as shown, the check box checked")

    # No window manager gives the focus, so the test does, as a click would.
    run("xdotool", "windowfocus", "--sync", str(window))
    run("xdotool", "key", "alt+s")
    box = wait_for("the error box", lambda: [w for w in visible_windows(launcher.pid)
                                              if w != window])
    check(len(box) == 1, f"Alt+S opened {len(box)} windows")
    box = box[0]
    properties = run("xprop", "-id", str(box), "_NET_WM_NAME", "WM_TRANSIENT_FOR", "_NET_WM_STATE")
    check(window_title(box) == ["Error"], f"the box is titled {window_title(box)}")
    check(f"window id # {window:#x}" in properties,
          f"the box is not transient for the window: {properties}")
    check("_NET_WM_STATE_MODAL" in properties, f"the box is not modal: {properties}")
    alert = wait_for("the box on AT-SPI", lambda: [children for role, name, children
                                                   in accessible_windows(launcher.pid)
                                                   if role == atspi_role("ALERT") and name == "Error"])
    texts = [child.name for child in alert[0] if child.getRole() == atspi_role("LABEL")]
    check(texts == ["Please select a ROM file"], f"the error box says {texts}")
    saw(f"Alt+S: modal box {window_title(box)[0]!r} over the window, saying {texts[0]!r}")

    run("xdotool", "key", "Return")
    wait_for("the box to close", lambda: visible_windows(launcher.pid) == [window])
    run("xdotool", "windowfocus", "--sync", str(window))
    run("xdotool", "key", "alt+u")
    wait_for("the check box to clear on AT-SPI", lambda: not {
        name: state for _, name, state in accessible_controls(main_frame(launcher.pid))
    }["Autostart ROM file after loading it"])
    saw("Return closed the box; Alt+U cleared the check box, as AT-SPI reports")

    # Files dragged from another program through XDND, onto points of the window.
    origin = [int(re.search(rf"^\s*Absolute upper-left {axis}:\s+(\d+)$", geometry,
                            re.M).group(1)) for axis in "XY"]
    folder, rom, bios = scratch / "roms", scratch / "game.rom", scratch / "bios.bin"
    folder.mkdir()
    rom.write_bytes(b"rom")
    bios.write_bytes(b"bios")
    labels = [("No ROM loaded", ""), ("Using default BIOS", "")]
    check(accessible_labels(launcher.pid) == labels,
          f"before any choice, AT-SPI shows {accessible_labels(launcher.pid)}")
    source_log = open(scratch / "dragsource.log", "w")
    for files, at, chosen in (([folder], (165, 125), None), ([bios], (200, 355), 1),
                              ([rom], (165, 125), 0)):
        if chosen == 0:
            # Ticked again, so that the ROM starts as it is dropped.
            run("xdotool", "windowfocus", "--sync", str(window))
            run("xdotool", "key", "alt+u")
            wait_for("the check box to be ticked on AT-SPI", lambda: {
                name: state for _, name, state in accessible_controls(main_frame(launcher.pid))
            }["Autostart ROM file after loading it"])
        said = DragSource(processes, files, env, source_log).drag_to(origin[0] + at[0],
                                                                      origin[1] + at[1])
        if chosen is None:
            check("answer copy" not in said and "failed no-target" in said,
                  f"a folder dragged onto the window: the drag source said {said}")
        else:
            check("answer copy" in said and not any(line.startswith("failed") for line in said),
                  f"{files[0].name} dragged onto the window: the drag source said {said}")
            labels[chosen] = (files[0].name, str(files[0]))
        wait_for(f"the labels after dropping {files[0].name}",
                 lambda: accessible_labels(launcher.pid) == labels, timeout=5)
        saw(f"{files[0].name} dragged to {at}: the source said {said[1:]}; AT-SPI shows {labels}")

    # The drag source heard its drop was taken (above) while the autostart's box was up.
    alert = wait_for("the failed start's box on AT-SPI", lambda: [
        children for role, name, children in accessible_windows(launcher.pid)
        if role == atspi_role("ALERT") and name == "Error"])
    texts = [child.name for child in alert[0] if child.getRole() == atspi_role("LABEL")]
    expected = [f"Error launching {rom}", f"There is no vexlun2 in {os.path.realpath(scratch)}: "
                "start the launcher from the folder that holds the emulator."]
    check(texts == expected, f"the failed start's box says {texts}")
    saw(f"the dropped ROM started at once, with no vexlun2 there: the box says {texts}")
    check(len(visible_windows(launcher.pid)) == 2, "the failed start's box is not shown")
    run("xdotool", "key", "Return")
    wait_for("the box to close", lambda: visible_windows(launcher.pid) == [window])

    protocols = run("xprop", "-id", str(window), "WM_PROTOCOLS")
    check("WM_DELETE_WINDOW" in protocols, f"the window takes no close request: {protocols}")
    close_request(window, env)
    try:
        status = launcher.wait(timeout=15)
    except subprocess.TimeoutExpired:
        shown = "still shown" if visible_windows(launcher.pid) else "gone"
        raise Failure(f"kovrane is still running after the close request; its window is {shown}")
    check(status == 0, f"kovrane ended with status {status} after the close request")
    saw("WM_DELETE_WINDOW: kovrane ended with status 0")

    stderr.seek(0)
    output = stderr.read()
    check(output == "", f"kovrane printed: {output}")
    saw("kovrane printed nothing")

    if screenshot:
        run("convert", str(shot), "-strip", str(screenshot))


def stop(reason):
    def handler(*_):
        raise Failure(reason)

    return handler


def run_checks(name, time_limit, body):
    """Runs body(scratch, processes) within time_limit seconds, with a scratch folder of its
    own, and stops every process it started whatever happens. Returns the exit status:
    1 after a failed check, else what body returned (0 for nothing)."""
    signal.signal(signal.SIGTERM, stop("stopped from outside"))
    signal.signal(signal.SIGALRM, stop(f"not done within {time_limit} s"))
    signal.alarm(time_limit)
    scratch = Path(tempfile.mkdtemp(prefix=f"kovrane-{name}-")).resolve()
    try:
        with Processes() as processes:
            try:
                return body(scratch, processes) or 0
            finally:
                # Nothing may cut short stopping what was started.
                signal.alarm(0)
                signal.signal(signal.SIGTERM, signal.SIG_IGN)
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("--screenshot", type=Path)
    arguments = parser.parse_args()

    status = run_checks("realwindow", TIME_LIMIT, lambda scratch, processes: test(
        str(arguments.kovrane.resolve()), arguments.screenshot, scratch, processes))
    if status == 0:
        print("real window: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())

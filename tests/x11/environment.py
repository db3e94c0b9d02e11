#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher where menus, terminals and file managers leave it: each case a
fresh launcher process on an X display, worked from outside with the mouse and
keys as a user would, read through AT-SPI where it shows a box.

    environment.py KOVRANE FAKE_EMULATOR [CASE...]

FAKE_EMULATOR is tests/support/fakeemulator, which records what it was given. Like a
desktop session's init, this script adopts the emulators once their launcher
has let go of them (a child subreaper) and reaps them, so a zombie that stays
is one the launcher keeps. What it starts runs in process groups of its own,
stopped by id; the emulators, which leave the launcher's group, are stopped by
their recorded pids.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

from harness import atspi
from harness.cases import run_cases
from harness.display import (close_request, start_accessibility_bus, start_session_bus,
                             start_xvfb, visible_windows)
from harness.processes import Failure, Processes, check, run, run_checks, saw, wait_for

TIME_LIMIT = 240  # seconds for every case together (the sanitizer build is slow)
PR_SET_CHILD_SUBREAPER = 36
# Where the buttons are in the window: their centres.
LOAD_ROM = (50, 283)
START = (50, 403)

# Emulators that misbehave; each first notes its pid in "started".
MISBEHAVING = {
    "emulator crashes at once": "ulimit -c 0\nkill -SEGV $$\n",
    "emulator never ends": "exec sleep 600\n",
    # Its output is the launcher's, a pipe that nobody reads: it fills and blocks.
    "emulator fills its output": "exec yes 'emulator output'\n",
}


def zombie_children(pid):
    found = []
    for entry in Path("/proc").iterdir():
        try:
            text = (entry / "stat").read_text() if entry.name.isdigit() else ""
        except OSError:
            continue
        if text:
            state, ppid = text[text.rindex(")") + 2:].split()[:2]
            if state == "Z" and int(ppid) == pid:
                found.append(int(entry.name))
    return found


# Every group of processes this script starts; Popen waits for those itself.
STARTED = []


def reap_orphans():
    """Reaps the emulators this script adopted and that have ended."""
    own = {process.pid for processes in STARTED for process in processes.started}
    for pid in zombie_children(os.getpid()):
        if pid not in own:
            os.waitpid(pid, 0)


class Launcher:
    """One launcher process, its window, and the emulators it started from CWD."""

    def __init__(self, processes, kovrane, cwd, env, log, closed_streams=False, argv_prefix=()):
        self.env, self.cwd, self.log = env, cwd, log
        argv = [kovrane]
        if closed_streams:
            argv = ["/bin/sh", "-c", 'exec "$0" <&- >&- 2>&-', kovrane]
        # Its output goes to a pipe that nobody reads, as from a menu whose reader went away.
        self.output, writer = os.pipe()
        self.process = processes.start([*argv_prefix, *argv], cwd=cwd, env=env,
                                       stdin=subprocess.DEVNULL, stdout=writer,
                                       stderr=open(log, "w"))
        os.close(writer)
        self.window = wait_for("the launcher's window", self.single_window)

    def state(self):
        """What the launcher is doing, for a failure's message."""
        pid = self.process.pid
        text = Path(f"/proc/{pid}/stat").read_text()
        windows = [(w, self.title(w)) for w in visible_windows(pid, self.env, only_visible=False)]
        return (f"state {text[text.rindex(')') + 2]}, in {Path(f'/proc/{pid}/wchan').read_text()}, "
                f"windows {windows}, visible {visible_windows(pid, self.env)}")

    def wait(self, what, probe):
        """wait_for() that says, on failure, what the launcher was doing."""
        try:
            return wait_for(what, lambda: self.alive() and probe())
        except Failure as failure:
            raise Failure(f"{failure}; the launcher: {self.state()}") from None

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f"kovrane ended with status {self.process.returncode}: {self.errors()}")
        return True

    def single_window(self):
        windows = self.alive() and visible_windows(self.process.pid, self.env)
        return windows[0] if len(windows) == 1 else None

    def errors(self):
        return Path(self.log).read_text()

    def others(self):
        return [w for w in visible_windows(self.process.pid, self.env) if w != self.window]

    def title(self, window):
        result = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.env,
                                capture_output=True, text=True, timeout=30)
        return result.stdout.strip() if result.returncode == 0 else None

    def click(self, where):
        """Clicks in the window: the pointer is moved and the button pressed and
        released through one connection, so the server takes them in that order."""
        from Xlib import X, display
        from Xlib.ext import xtest

        connection = display.Display(self.env["DISPLAY"])
        try:
            connection.create_resource_object("window", self.window).warp_pointer(*where)
            connection.sync()
            for event in (X.ButtonPress, X.ButtonRelease):
                xtest.fake_input(connection, event, 1)
            connection.sync()
        finally:
            connection.close()

    def choose_rom(self, path):
        self.click(LOAD_ROM)
        dialog = self.wait("the ROM dialog", self.others)

        # Gone, not only hidden: the slot that opened it has returned (or shows
        # an error box), so a click that follows is not taken while it winds up.
        def gone():
            return self.alive() and (
                dialog[0] not in visible_windows(self.process.pid, self.env, only_visible=False)
                or "Error" in map(self.title, self.others()))

        # The name field's completer opens its list once it has read the folder,
        # and the list takes a Return for itself (picking a name it offers, which
        # may be a folder the dialog then goes into), or the focus goes with it;
        # the name is then typed into the field (Alt+N) again, and Return, as a
        # user would.
        for _ in range(5):
            subprocess.run(["xdotool", "windowfocus", "--sync", str(dialog[0])], env=self.env,
                           capture_output=True, timeout=30)
            run("xdotool", "key", "alt+n", "ctrl+a", env=self.env)
            run("xdotool", "type", "--delay", "0", str(path), env=self.env)
            run("xdotool", "key", "Return", env=self.env)
            try:
                wait_for("the dialog to go", gone, timeout=3)
                break
            except Failure:
                pass
        else:
            raise Failure(f"the dialog stays after Return; the launcher: {self.state()}")

    def press_start(self, answered):
        """Clicks Start until ANSWERED() holds. Now and then, most often in the
        sanitizer build, the first click after the file dialog went is lost
        (apparently to Qt's closing of the dialog's completer list); a user
        would click again, and so does this."""
        for _ in range(5):
            self.click(START)
            try:
                return wait_for("Start to be answered", lambda: self.alive() and answered(),
                                timeout=3)
            except Failure:
                pass
        raise Failure(f"Start is not answered; the launcher: {self.state()}")

    def error_box(self):
        """The text of the box that is up, which is then closed with Return."""
        box = self.wait("the error box",
                        lambda: [w for w in self.others() if self.title(w) == "Error"])
        check(len(box) == 1, f"{len(box)} boxes came up")
        texts = wait_for("the box on AT-SPI", lambda: atspi.box_texts(self.process.pid))
        run("xdotool", "windowfocus", "--sync", str(box[0]), env=self.env)
        run("xdotool", "key", "Return", env=self.env)
        self.wait("the box to close", self.single_window)
        return texts[0] if texts else ""

    def started(self):
        """Pids of the emulators started so far, in order."""
        names = sorted(self.cwd.glob("launch-*.args"), key=lambda p: p.stat().st_mtime_ns)
        pids = [int(p.name.split("-")[1].split(".")[0]) for p in names]
        try:
            pids += [int(line) for line in (self.cwd / "started").read_text().split()]
        except FileNotFoundError:
            pass
        return pids

    def wait_started(self, count):
        return self.wait(f"emulator {count} to start",
                         lambda: len(self.started()) >= count and self.started())

    def close(self):
        """Closes the window as its close box does; returns the exit status."""
        check(not zombie_children(self.process.pid),
              f"the launcher keeps zombies: {zombie_children(self.process.pid)}")
        close_request(self.window, self.env)
        try:
            return self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("kovrane did not end after the close request")

    def stop_emulators(self, pids):
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.1)
        reap_orphans()


def closes_cleanly(launcher):
    status = launcher.close()
    check(status == 0, f"kovrane ended with status {status}")
    check(launcher.errors() == "", f"kovrane printed: {launcher.errors()}")
    saw("closed with status 0, nothing printed, no zombie left")


def working_folder_deleted(case, launcher_for):
    rom = case / "roms" / "game.rom"
    # As when a screen reader is running: Qt then serves AT-SPI, which shows the box's text.
    launcher = launcher_for(case / "cwd", extra={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    launcher.choose_rom(rom)
    launcher.wait_started(1)
    shutil.rmtree(case / "cwd")
    saw("started once, then the working folder was deleted")
    for how in ("Start", "Load ROM with autostart"):
        if how == "Start":
            launcher.press_start(lambda: "Error" in map(launcher.title, launcher.others()))
        else:
            launcher.choose_rom(rom)
        text = launcher.error_box()
        check(text.startswith(f"Error launching {rom}"), f"{how}: the box says {text!r}")
        saw(f"{how}: box 'Error' saying {text!r}")
    closes_cleanly(launcher)


def streams_closed(case, launcher_for):
    launcher = launcher_for(case / "cwd", closed_streams=True)
    descriptors = {fd: os.readlink(f"/proc/{launcher.process.pid}/fd/{fd}") for fd in range(3)
                   if os.path.exists(f"/proc/{launcher.process.pid}/fd/{fd}")}
    check(descriptors == {fd: "/dev/null" for fd in range(3)},
          f"the launcher's standard streams are {descriptors}")
    launcher.choose_rom(case / "roms" / "game.rom")
    pid = launcher.wait_started(1)[0]
    seen = (case / "cwd" / f"launch-{pid}.fds").read_text().splitlines()
    streams = sorted(line for line in seen if line.split("\t")[0] in ("0", "1", "2"))
    check(streams == [f"{fd}\t/dev/null" for fd in range(3)],
          f"the emulator's standard streams are {streams}")
    saw("the launcher and the emulator have /dev/null for the closed standard streams")
    status = launcher.close()
    check(status == 0, f"kovrane ended with status {status}")
    saw("closed with status 0")


def no_writable_home(home_set):
    """HOME unset (Qt then takes "/" for it) or a read-only folder: Qt cannot save its dialog
    state."""
    def case_function(case, launcher_for):
        unset = ["HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"]
        extra = {}
        home = case / "home"
        if home_set:
            home.mkdir(mode=0o555)
            extra["HOME"] = str(home)
        prefix = ()
        if os.geteuid() == 0:
            # Root writes anywhere: the launcher runs as nobody, and without
            # root's session bus, which would refuse it.
            prefix = ("setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--")
            unset.append("DBUS_SESSION_BUS_ADDRESS")
            runtime = case / "runtime-nobody"
            for folder in (case / "cwd", runtime):
                folder.mkdir(mode=0o700)
                shutil.chown(folder, "nobody", "nogroup")
            extra["XDG_RUNTIME_DIR"] = str(runtime)
        else:
            check(not home_set or not os.access(home, os.W_OK), "the home folder is writable")
        launcher = launcher_for(case / "cwd", unset=unset, extra=extra, argv_prefix=prefix,
                                copied=bool(prefix))
        rom = case / "roms" / "game.rom"
        launcher.choose_rom(rom)
        launcher.wait_started(1)
        launcher.press_start(lambda: len(launcher.started()) >= 2)
        for pid in launcher.wait_started(2):
            argv = (case / "cwd" / f"launch-{pid}.args").read_text().splitlines()
            check(argv == ["./vexlun2", str(rom)], f"the emulator got {argv}")
        if home_set:
            check(list(home.iterdir()) == [], f"the home folder got {list(home.iterdir())}")
        saw("chose the ROM (autostart), then Start: two emulators, each given the ROM")
        closes_cleanly(launcher)
    return case_function


def misbehaving_emulator(script):
    def case_function(case, launcher_for):
        cwd = case / "cwd"
        launcher = launcher_for(cwd, script=f"#!/bin/sh\necho $$ >>started\n{script}")
        try:
            launcher.choose_rom(case / "roms" / "game.rom")
            launcher.wait_started(1)
            time.sleep(0.3)
            launcher.press_start(lambda: len(launcher.started()) >= 2)
            check(not launcher.others(), "a box came up")
            saw("started it, then Start started it again, no box")
            closes_cleanly(launcher)
        finally:
            launcher.stop_emulators(launcher.started())
    return case_function


def x_server_gone(with_dialog):
    def case_function(case, launcher_for):
        launcher = launcher_for(case / "cwd", own_display=True)
        if with_dialog:
            launcher.click(LOAD_ROM)
            launcher.wait("the ROM dialog", launcher.others)
        os.killpg(launcher.display_server.pid, signal.SIGKILL)
        try:
            status = launcher.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise Failure("kovrane still runs 15 s after its X server went away")
        message = launcher.errors().strip()
        check(status > 0, f"kovrane ended with status {status}")
        check(message != "", "kovrane ended without a word")
        saw(f"the launcher ended with status {status}, saying {message!r}")
    return case_function


CASES = {
    "working folder deleted": working_folder_deleted,
    "standard streams closed": streams_closed,
    "HOME unset": no_writable_home(home_set=False),
    "home folder read-only": no_writable_home(home_set=True),
    **{name: misbehaving_emulator(script) for name, script in MISBEHAVING.items()},
    "X server goes away": x_server_gone(with_dialog=False),
    "X server goes away under the file dialog": x_server_gone(with_dialog=True),
}


def run_case(name, function, kovrane, emulator, scratch, base_env):
    case = scratch / name.replace(" ", "-")
    (case / "roms").mkdir(parents=True)
    (case / "roms" / "game.rom").write_bytes(b"data")
    case.chmod(0o755)
    with Processes() as processes:
        STARTED.append(processes)

        def launcher_for(cwd, unset=(), extra=None, own_display=False, script=None,
                         copied=False, **options):
            """A launcher in CWD beside ./vexlun2: the fake emulator, or SCRIPT.
            COPIED: the launcher and the sanitizers' suppressions are run from copies
            in the case's folder, which another user can reach."""
            cwd.mkdir(exist_ok=True)
            program = cwd / "vexlun2"
            if script:
                program.write_text(script)
                program.chmod(0o755)
            else:
                shutil.copy(emulator, program)
            env = {k: v for k, v in base_env.items() if k not in unset}
            env.update(extra or {})
            server = None
            if own_display:
                env["DISPLAY"] = start_xvfb(processes,
                                            scratch / f"xvfb-{name.replace(' ', '-')}.log")
                server = processes.started[-1]
            program = kovrane
            if copied:
                program = shutil.copy(kovrane, case)
                for key in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
                    options_list = env.get(key, "").split(":")
                    for i, option in enumerate(options_list):
                        if option.startswith("suppressions="):
                            copy = shutil.copy(option.split("=", 1)[1], case / f"{key}.supp")
                            options_list[i] = f"suppressions={copy}"
                    if key in env:
                        env[key] = ":".join(options_list)
            launcher = Launcher(processes, program, cwd, env, case / "kovrane.stderr", **options)
            launcher.display_server = server
            return launcher

        function(case, launcher_for)


def main():
    kovrane, emulator = (str(Path(arg).resolve()) for arg in sys.argv[1:3])
    chosen = sys.argv[3:] or list(CASES)
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("FAIL: cannot adopt the emulators (child subreaper)", file=sys.stderr)
        return 1

    def body(scratch, processes):
        scratch.chmod(0o755)
        STARTED.append(processes)
        unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")
        env = {k: v for k, v in os.environ.items() if k not in unset}
        runtime = scratch / "runtime"
        runtime.mkdir(mode=0o700)
        env.update(XDG_RUNTIME_DIR=str(runtime), HOME=str(scratch / "home"),
                   XDG_CONFIG_HOME=str(scratch / "home" / ".config"))
        env["DISPLAY"] = start_xvfb(processes, scratch / "xvfb-shared.log")
        env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, scratch / "dbus.log",
                                                            env=env)
        start_accessibility_bus(env)
        os.environ.update(env)  # for AT-SPI in this process
        cases = {name: lambda name=name: run_case(name, CASES[name], kovrane, emulator, scratch,
                                                  env) for name in chosen}
        return run_cases(cases, after=reap_orphans)

    return run_checks("environment", TIME_LIMIT, body)


if __name__ == "__main__":
    sys.exit(main())

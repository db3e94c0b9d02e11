#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher with Plasma 6's platform theme (plasma-integration) under
kwin_x11 and kwin_wayland, in sessions made as tests/desktops/desktop.py makes
them. The theme's start must load no GL into the launcher, the build tree's
and one installed from it (read from the launcher's own mappings, with its
window up and with KDE's file dialog up), unless a setting of the user's asks
for it; KDE's file dialog, which the theme gives the launcher, opens in the
working folder with the ROM filter, and the ROM chosen in it reaches the
emulator, which gets the environment the launcher was given; and no renderer
setting is written into the user's configuration.

    plasmagl.py KOVRANE FAKE_EMULATOR

Where Plasma 6's theme for Qt 6 programs is not installed (Debian 12's
plasma-integration is Plasma 5's, for Qt 5 programs), it says so and ends
with status 77, which ctest counts as skipped. Everything runs in process
groups of its own, stopped by id whatever happens; each desktop's cases in a
process of its own (--desktop NAME runs them alone).
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

import desktop
from harness.desktops import DESKTOPS, Session
from harness.layout import CONTROLS
from harness.processes import Failure, check, read_environment, run, run_checks, saw, wait_for

TIME_LIMIT = 240  # seconds for each desktop's cases; each wait has its own, shorter limit
SKIPPED = 77
THEME = "KDEPlasmaPlatformTheme6.so"
# Mesa's GL and EGL drivers (Mesa 25 has them in libgallium) and the compiler
# behind its software renderer.
GL = re.compile(r"/(?:libGLX_mesa|libEGL_mesa|libLLVM|libgallium|[^/]*_dri)[-.][^/]*$")
# Plasma's renderer settings (plasma-integration), read from kdeglobals in the
# config folders, the user's own over the system's. The user's own choice of a
# backend; and, in a folder of theirs, an entry without a value, which leaves the
# choice to the theme (which then makes its test GL context) and must stand over
# the launcher's folder after it.
RENDERER = "[QtQuickRendererSettings]"
USER_CHOICE = f"{RENDERER}\nSceneGraphBackend=opengl\n"
PLASMA_CHOOSES = f"{RENDERER}\nSceneGraphBackend=\n"

# desktop, which launcher (the build tree's, or installed with `cmake --install`, each
# finding its Plasma settings from its own folder), where the user's own setting is
# (None, "home": their kdeglobals, "dirs": a folder of theirs first in
# XDG_CONFIG_DIRS), whether GL is to be loaded
CASES = [
    ("kwin-x11", "built", None, False),
    ("kwin-wayland", "built", None, False),
    ("kwin-x11", "installed", None, False),
    ("kwin-x11", "built", "home", False),
    ("kwin-wayland", "built", "dirs", True),
]


def renderer_settings(home):
    """The renderer settings in the user's configuration, each file's that has any (KDE's
    dialog keeps its own settings in kdeglobals too)."""
    found = {}
    for path in sorted((home / ".config").rglob("*")):
        if path.is_file() and RENDERER in (text := path.read_text(errors="replace")):
            found[str(path.relative_to(home))] = text[text.index(RENDERER):].split("\n[")[0]
    return found


def mapped(launcher, pattern):
    """The files the launcher maps whose path matches pattern."""
    lines = Path(f"/proc/{launcher.process.pid}/maps").read_text().splitlines()
    paths = {line.split(None, 5)[5] for line in lines if len(line.split(None, 5)) == 6}
    return sorted(p for p in paths if pattern.search(p))


def gl_check(launcher, when, expected):
    gl = mapped(launcher, GL)
    check(bool(gl) == expected, f"{when}, the launcher maps {gl or 'no GL'}, "
          f"where {'GL' if expected else 'none'} was expected")
    return ", ".join(Path(p).name for p in gl) or "no GL"


def user_setting(session, where):
    """Puts the user's own renderer setting where the case has it; returns the variables
    the launcher gets besides the session's."""
    if where == "home":
        config = Path(session.env["HOME"]) / ".config"
        config.mkdir(exist_ok=True)
        (config / "kdeglobals").write_text(USER_CHOICE)
        return {}
    if where == "dirs":
        folder = session.scratch / "user-xdg"
        folder.mkdir(exist_ok=True)
        (folder / "kdeglobals").write_text(PLASMA_CHOOSES)
        return {"XDG_CONFIG_DIRS": f"{folder}:/etc/xdg"}
    return {}


def launcher_run(session, kovrane, work, name, where, gl_expected):
    home = Path(session.env["HOME"])
    shutil.rmtree(home / ".config", ignore_errors=True)
    extra = user_setting(session, where)
    before = renderer_settings(home)
    session_env = session.env
    # The launcher, and the dialog read on the session's bus, with the user's variables.
    session.env = {**session_env, **extra}
    try:
        launcher = desktop.Launcher(session, kovrane, work, name)
        launcher.env = dict(session.env)
        launcher.find_window(f"{name}.png")
        check(mapped(launcher, re.compile(re.escape(THEME) + "$")),
              f"{THEME} is not in the launcher: Qt did not load Plasma's theme")
        saw(f"window up, Plasma's theme in the launcher, "
            f"{gl_check(launcher, 'with its window up', gl_expected)}")
        dialog_run(session, launcher, work, gl_expected)
    finally:
        session.env = session_env
    after = renderer_settings(home)
    check(after == before, f"the user's renderer settings were {before or 'none'}, "
          f"and are {after or 'none'}")
    saw(f"the user's configuration has the renderer settings it had: {after or 'none'}")


def dialog_up(launcher):
    """Whether the launcher has a dialog among its windows on AT-SPI (their roles only:
    the window's own look changes as it is activated, and a dialog's controls are read
    once it is filled)."""
    import pyatspi

    registry = pyatspi.Registry.getDesktop(0)
    registry.clearCache()
    return any(top.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)
               for app in registry if app is not None
               and app.get_process_id() == launcher.process.pid for top in app)


def dialog_run(session, launcher, work, gl_expected):
    """Load ROM opens KDE's dialog in the working folder with the ROM filter; the ROM's
    name and Return there start the emulator with the launcher's environment."""
    x, y, w, h = launcher.on_screen(CONTROLS["Load ROM"])
    # A click as the window comes up may only activate it; a user clicks again.
    for _ in range(3):
        session.click(x + w // 2, y + h // 2)
        try:
            wait_for("a dialog of the launcher's on AT-SPI", lambda: dialog_up(launcher),
                     timeout=5)
            break
        except Failure:
            pass
    else:
        raise Failure("Load ROM opens no dialog")
    # The dialog reads its folder; its controls are read once it has (Qt warns when its
    # list is read while it fills).
    time.sleep(1)
    whose, folder, shown = desktop.file_dialog(launcher)
    check(whose == "KDE" and folder == str(work.resolve()) and shown.startswith("ROM files"),
          f"the dialog is {whose or 'Qt'}'s, in the folder {folder!r}, with the filter {shown!r}")
    saw(f"KDE's dialog opened in {folder} with the filter {shown!r}; "
        f"{gl_check(launcher, 'with it up', gl_expected)}")
    before = set(work.glob("launch-*.args"))
    session.type(desktop.ROM)
    time.sleep(0.5)
    session.keys("Return")
    records = wait_for("the emulator to start", lambda: launcher.running() and [
        r for r in work.glob("launch-*.args") if r not in before])
    expected = ["./vexlun2", str((work / desktop.ROM).resolve())]
    arguments = records[0].read_text().splitlines()
    check(arguments == expected, f"the emulator got {arguments}, not {expected}")
    given = read_environment(records[0].with_suffix(".env"))
    check(given == launcher.env, "the emulator's environment is not the launcher's: "
          f"{sorted(set(given.items()) ^ set(launcher.env.items()))}")
    saw(f"{desktop.ROM} chosen there reached the emulator as {arguments[1]}, with the "
        f"launcher's environment ({len(given)} variables, XDG_CONFIG_DIRS "
        f"{given.get('XDG_CONFIG_DIRS', 'unset')})")
    check(launcher.output() == "", f"kovrane printed: {launcher.output()}")
    launcher.stop()


def installed(kovrane, scratch):
    """The launcher installed from its build tree, at whose top it is."""
    prefix = scratch / "prefix"
    run("cmake", "--install", str(Path(kovrane).parent), "--prefix", str(prefix))
    return str(prefix / "bin" / "kovrane")


def test(name, kovrane, fake_emulator, scratch, processes):
    """The cases on one desktop, in one session."""
    session = Session(DESKTOPS[name], scratch, processes)
    # The session's bus, through which AT-SPI's client here finds the launcher's windows.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = session.env["DBUS_SESSION_BUS_ADDRESS"]
    launchers = {"built": kovrane, "installed": installed(kovrane, scratch)}
    for index, (where_run, which, where, gl_expected) in enumerate(CASES):
        if where_run != name:
            continue
        print(f"case: {name}, the launcher {which}, the user's own setting {where or 'none'}",
              flush=True)
        work = scratch / f"work-{index}"
        work.mkdir()
        shutil.copy(fake_emulator, work / "vexlun2")
        (work / desktop.ROM).write_bytes(b"\0" * 16)
        launcher_run(session, launchers[which], work, f"case-{index}", where, gl_expected)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    parser.add_argument("--desktop", help="the cases of that desktop only, in this process")
    arguments = parser.parse_args()
    if arguments.desktop:
        return run_checks(f"plasmagl-{arguments.desktop}", TIME_LIMIT, lambda scratch, processes:
                          test(arguments.desktop, str(arguments.kovrane.resolve()),
                               arguments.fake_emulator.resolve(), scratch, processes))
    if not glob.glob(f"/usr/lib/*/qt6/plugins/platformthemes/{THEME}"):
        print(f"skipped: no Plasma 6 platform theme for Qt 6 programs ({THEME}, "
              "plasma-integration from Plasma 6)")
        return SKIPPED
    missing = [tool for tool in ("kwin_x11", "kwin_wayland") if not shutil.which(tool)]
    if missing:
        print(f"FAIL: plasmagl needs {', '.join(missing)} (scripts/packages/test)")
        return 1
    began = time.monotonic()
    # Each desktop's session in a process of its own: AT-SPI's client keeps the
    # accessibility bus of the first session bus it was given.
    statuses = [subprocess.run([sys.executable, __file__, "--desktop", name,
                                str(arguments.kovrane), str(arguments.fake_emulator)]).returncode
                for name in dict.fromkeys(case[0] for case in CASES)]
    if not any(statuses):
        print(f"plasma gl: all checks passed in {time.monotonic() - began:.1f} s")
    return max(statuses)


if __name__ == "__main__":
    sys.exit(main())

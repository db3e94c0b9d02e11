#!/usr/bin/python3
"""The launcher with Plasma 6's platform theme (plasma-integration) under
kwin_x11 and kwin_wayland, in sessions made as tests/desktops/desktop.py makes
them. The theme's start must load no GL into the launcher (read from the
launcher's own mappings, with its window up and with KDE's file dialog up)
unless a setting of the user's asks for it; KDE's file dialog, which the theme
gives the launcher, opens in the working folder with the ROM filter, and the ROM
chosen in it reaches the emulator, which gets the environment the launcher was
given; and nothing is written into the user's configuration that was not
there.

    plasmagl.py KOVRANE FAKE_EMULATOR

Where Plasma 6's theme for Qt 6 programs is not installed (Debian 12's
plasma-integration is Plasma 5's, for Qt 5 programs), it says so and ends
with status 77, which ctest counts as skipped. Everything runs in process
groups of its own, stopped by id whatever happens.
"""

import argparse
import glob
import re
import shutil
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True  # the shared helpers below leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "x11"))
import desktop
from realwindow import CONTROLS, Failure, check, run_checks, saw, wait_for

TIME_LIMIT = 300  # seconds for the whole run; each wait has its own, shorter limit
SKIPPED = 77
THEME = "KDEPlasmaPlatformTheme6.so"
# Mesa's GL and EGL drivers (Mesa 25 has them in libgallium) and the compiler
# behind its software renderer.
GL = re.compile(r"/(?:libGLX_mesa|libEGL_mesa|libLLVM|libgallium|[^/]*_dri)[-.][^/]*$")
# Plasma's renderer settings (plasma-integration), read from kdeglobals in the
# config folders. An entry without a value leaves the choice to the theme, which
# then makes its test GL context: a setting of the user's that must stand.
PLASMA_CHOOSES = "[QtQuickRendererSettings]\nSceneGraphBackend=\n"

# desktop, where the user's own setting is (None, "home": their kdeglobals, "dirs": a
# folder of theirs first in XDG_CONFIG_DIRS), whether GL is to be loaded
CASES = [
    ("kwin-x11", None, False),
    ("kwin-wayland", None, False),
    ("kwin-x11", "home", True),
    ("kwin-wayland", "dirs", True),
]


def config_files(home):
    """The user's configuration as it stands: each file's path and text."""
    folder = home / ".config"
    return {p.relative_to(home): p.read_text(errors="replace")
            for p in folder.rglob("*") if p.is_file()} if folder.exists() else {}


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
        (config / "kdeglobals").write_text(PLASMA_CHOOSES)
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
    before = config_files(home)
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
    after = config_files(home)
    added = {path: text for path, text in after.items() if "QtQuickRendererSettings" in text
             and before.get(path) != text}
    check(not added, f"the user's configuration was given Plasma's renderer settings: {added}")
    saw(f"the user's configuration holds no renderer settings it did not have "
        f"({len(after)} files: {', '.join(sorted(map(str, after))) or 'none'})")


def dialog_run(session, launcher, work, gl_expected):
    """Load ROM opens KDE's dialog in the working folder with the ROM filter; the ROM's
    name and Return there start the emulator with the launcher's environment."""
    x, y, w, h = launcher.on_screen(CONTROLS["Load ROM"])
    # A click as the window comes up may only activate it; a user clicks again. The
    # dialog is looked for on AT-SPI: the window's own look changes as it is activated.
    for _ in range(3):
        session.click(x + w // 2, y + h // 2)
        try:
            desktop.file_dialog(launcher)
            break
        except Failure:
            pass
    else:
        raise Failure("Load ROM opens no file dialog")
    time.sleep(1)  # the dialog reads its folder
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
    given = desktop.read_environment(records[0].with_suffix(".env"))
    check(given == launcher.env, "the emulator's environment is not the launcher's: "
          f"{sorted(set(given.items()) ^ set(launcher.env.items()))}")
    saw(f"{desktop.ROM} chosen there reached the emulator as {arguments[1]}, with the "
        f"launcher's environment ({len(given)} variables, XDG_CONFIG_DIRS "
        f"{given.get('XDG_CONFIG_DIRS', 'unset')})")
    check(launcher.output() == "", f"kovrane printed: {launcher.output()}")
    launcher.stop()


def test(kovrane, fake_emulator, scratch, processes):
    sessions = {}
    for index, (name, where, gl_expected) in enumerate(CASES):
        print(f"case: {name}, the user's own setting {where or 'none'}", flush=True)
        if name not in sessions:
            folder = scratch / name
            folder.mkdir()
            sessions[name] = desktop.Session(desktop.DESKTOPS[name], folder, processes)
        session = sessions[name]
        work = session.scratch / f"work-{index}"
        work.mkdir()
        shutil.copy(fake_emulator, work / "vexlun2")
        (work / desktop.ROM).write_bytes(b"\0" * 16)
        launcher_run(session, kovrane, work, f"case-{index}", where, gl_expected)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("fake_emulator", type=Path)
    arguments = parser.parse_args()
    if not glob.glob(f"/usr/lib/*/qt6/plugins/platformthemes/{THEME}"):
        print(f"skipped: no Plasma 6 platform theme for Qt 6 programs ({THEME}, "
              "plasma-integration from Plasma 6)")
        return SKIPPED
    missing = [tool for tool in ("kwin_x11", "kwin_wayland") if not shutil.which(tool)]
    if missing:
        print(f"FAIL: plasmagl needs {', '.join(missing)} (scripts/packages/test)")
        return 1
    began = time.monotonic()
    status = run_checks("plasmagl", TIME_LIMIT, lambda scratch, processes: test(
        str(arguments.kovrane.resolve()), arguments.fake_emulator.resolve(), scratch,
        processes))
    if status == 0:
        print(f"plasma gl: all checks passed in {time.monotonic() - began:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())

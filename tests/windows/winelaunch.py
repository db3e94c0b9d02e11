#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kovrane.exe, the Windows launcher, under Wine, worked from outside as a
Windows user works it: its window, its boxes (their text as Qt copies it with
Ctrl+C) and launches through Wine's own file dialog, which a fake emulator
(fakeemulator_windows.cpp, put in the working folder as vexlun2.exe) records;
and the stand-in vexlun2.exe as Wine starts it.

    winelaunch.py CASE --build BUILD --prefix PREFIX --session EXE [--recorder EXE]
                  [--translations FOLDER] [--lconvert LCONVERT] [--screenshot FILE]

CASE is one of:
  window            the title, size and picture; the DLLs it imports, all
                    Windows' own; Exit, and not a word from Wine on the
                    application manifest or the version details nor a warning
                    from Qt (--screenshot keeps the window as it starts)
  no-rom            Start with no ROM: the error box, and nothing started
  launch            a ROM picked with autostart on (a folder with a space, a
                    name with letters outside ASCII), then Start again while
                    that emulator still runs
  bios              a BIOS picked first, then a ROM: the emulator gets the ROM,
                    then the BIOS; names that start with a dash
  missing-emulator  no vexlun2.exe, then one that is no program: the error box
                    and the reason under its text
  standin           the stand-in's report of its wide arguments in UTF-8, and
                    in a box when its output goes nowhere anyone sees
  language          in a Spanish Windows: the launcher's keys and texts and Qt's
                    own Spanish button text, all from inside kovrane.exe

How a case runs (its prefix, display and Wine session) is harness/wine.py's.
"""

import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from harness.display import window_size, window_title
from harness.layout import SOURCE, TITLE, TOP
from harness.locales import key, translations
from harness.processes import Failure, check, run, saw, wait_for
from harness.screen import colours, difference_from_picture, save
from harness.wine import (WATCHED, Launcher, case_arguments, prepare, run_case, session, speak,
                          windows_titled)

# The language of case "language": one whose Qt translation of OK is not OK.
LANGUAGE = "es"


def launches(folder):
    """What the fake emulator recorded, oldest first: (pid, arguments, command line, ended)."""
    found = []
    for args in sorted(folder.glob("launch-*.args"), key=lambda f: f.stat().st_mtime_ns):
        pid = args.name[len("launch-"):-len(".args")]
        cmdline = folder / f"launch-{pid}.cmdline"
        found.append((pid, args.read_text(encoding="utf-8").splitlines()[1:],
                      cmdline.read_text(encoding="utf-8"),
                      (folder / f"launch-{pid}.done").exists()))
    return found


def wait_for_launches(folder, count):
    return wait_for(f"{count} launch(es)", lambda: (found := launches(folder)) and
                    len(found) >= count and found, timeout=30)


def dialog_path(path):
    """The path Wine's file dialog gives for a Unix file: drive Z:, forward slashes as Qt
    returns them."""
    return "Z:" + str(path)


def imported_dlls(exe):
    return re.findall(r"^\s*DLL Name: (\S+)$", run("x86_64-w64-mingw32-objdump", "-p", str(exe)),
                      re.M)


def window(launcher, folder, build, prefix, arguments):
    window = launcher.window
    titles = window_title(window)
    check(titles == [TITLE], f"title is {titles}, not {TITLE!r}")
    saw(f"title {titles[0]!r}")
    size = window_size(window)
    check(size == (330, 500), f"window is {size[0]}x{size[1]}, not 330x500")
    saw("window size 330x500")

    shot = launcher.output.name + ".png"

    def painted():
        run("import", "-window", str(window), shot)
        return colours(shot, TOP) > 1000

    wait_for("the picture to be painted", painted)
    offset = difference_from_picture(shot, Path(shot).parent)
    check(offset < 0.03, f"the top 330x250 differs from the picture by {offset:.4f} (RMS)")
    saw(f"top 330x250: {offset:.4f} RMS from the picture stretched over it")

    # Every DLL must come with Windows: an API set, or one that Wine provides
    # as part of its Windows in the prefix's system32.
    system32 = {f.name.lower() for f in (prefix / "drive_c/windows/system32").iterdir()}
    dlls = imported_dlls(build / "kovrane.exe")
    check(dlls, "objdump lists no imported DLL")
    foreign = [dll for dll in dlls if not re.match(r"(api|ext)-ms-win-", dll, re.I)
               and dll.lower() not in system32]
    check(not foreign, f"kovrane.exe needs DLLs that Windows does not ship: {foreign}")
    saw(f"imports only Windows' own DLLs: {', '.join(dlls)}")

    launcher.exit_quietly()
    saw("Exit: kovrane.exe ended with status 0")
    check(not launches(folder), "something was started")
    saw(f"nothing from Wine on its manifest or version details ({WATCHED['WINEDEBUG']}), nor "
        f"from Qt but what Wine alone makes it say")
    if arguments.screenshot:
        save(shot, arguments.screenshot)


def no_rom(launcher, folder, *_):
    launcher.focus()
    run("xdotool", "key", "alt+s")
    box, title, text, reason, _ = launcher.box()
    check((title, text, reason) == ("Error", "Please select a ROM file", ""),
          f"the box says {title!r}: {text!r} {reason!r}")
    saw(f"Alt+S with no ROM: box {title!r} saying {text!r}")
    launcher.close_box(box)
    time.sleep(1)  # a start would have shown by now
    check(not launches(folder), f"something was started: {launches(folder)}")
    saw("nothing was started")
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def expect_arguments(found, expected, what):
    check(found[1] == expected, f"{what}: the emulator got {found[1]}, not {expected}")
    saw(f"{what}: the emulator got {found[1]} (command line {found[2]!r})")


def launch(launcher, folder, *_):
    """A ROM picked with autostart on, then Start again while that emulator still runs."""
    (folder / "my roms").mkdir()
    rom = folder / "my roms" / "gämé жук.rom"
    rom.write_bytes(b"\0" * 64)
    (folder / "hold").touch()
    launcher.choose("Load ROM", "Load a ROM", "my roms\\gämé жук.rom")
    first = wait_for_launches(folder, 1)
    expect_arguments(first[0], [dialog_path(rom)], "autostart")

    launcher.focus()
    run("xdotool", "key", "alt+s")
    both = wait_for_launches(folder, 2)
    check(len(both) == 2, f"{len(both)} launches instead of 2")
    check(not both[0][3], "the first emulator ended before the second start")
    expect_arguments(both[1], [dialog_path(rom)], "Start while the first emulator runs")
    (folder / "hold").unlink()
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def bios(launcher, folder, *_):
    """A BIOS picked first, then a ROM: the emulator gets ROM, then BIOS. Names starting with a
    dash."""
    rom, firmware = folder / "-cart one.rom", folder / "-bïos ρ.bin"
    rom.write_bytes(b"rom")
    firmware.write_bytes(b"bios")
    launcher.choose("Load BIOS", "Load a BIOS", firmware.name)
    time.sleep(1)  # choosing a BIOS starts nothing
    check(not launches(folder), "choosing the BIOS started the emulator")
    launcher.choose("Load ROM", "Load a ROM", rom.name)
    found = wait_for_launches(folder, 1)
    expect_arguments(found[0], [dialog_path(rom), dialog_path(firmware)], "BIOS, then ROM")
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def missing_emulator(launcher, folder, *_):
    rom = folder / "game.rom"
    rom.write_bytes(b"rom")
    launcher.choose("Load ROM", "Load a ROM", rom.name)
    box, title, text, reason, _ = launcher.box()
    expected = "Error launching " + dialog_path(rom)
    check((title, text) == ("Error", expected),
          f"the box says {title!r}: {text!r}, not {expected!r}")
    # The launcher names its working folder as Windows writes it.
    folder_name = "Z:" + str(folder).replace("/", "\\")
    check(reason.startswith(f"There is no vexlun2 in {folder_name}:"),
          f"the reason under the text is {reason!r}")
    saw(f"no vexlun2.exe: box {title!r} saying {text!r}, then {reason!r}")
    launcher.close_box(box)

    # A vexlun2.exe that is no program: Windows' own file name, with its suffix, is looked at.
    (folder / "vexlun2.exe").write_text("not a program\n")
    launcher.focus()
    run("xdotool", "key", "alt+s")
    box, title, text, reason, _ = launcher.box()
    check((title, text) == ("Error", expected),
          f"the box says {title!r}: {text!r}, not {expected!r}")
    check(reason.startswith(f"The vexlun2 in {folder_name} is not a program the launcher may run")
          or reason.startswith(f"The system did not start the vexlun2 in {folder_name}: "),
          f"for a vexlun2.exe that is no program the reason is {reason!r}")
    saw(f"a vexlun2.exe that is no program: {reason!r}")
    launcher.close_box(box)
    check(launcher.exit() == 0, "kovrane.exe did not end with status 0")


def language(launcher, folder, build, prefix, arguments):
    """In a Spanish Windows: the launcher's texts and keys are Spanish, and the box's button
    is Qt's own Spanish one, all from inside kovrane.exe."""
    texts = translations(arguments.translations / f"kovrane_{LANGUAGE}.ts")
    qt = qt_translations(arguments.lconvert, LANGUAGE)
    dialog_title = texts[("Load a ROM", None)]
    pressed = key(texts[("Alt+A", "Load ROM")])
    launcher.focus()
    run("xdotool", "key", pressed)
    dialog = wait_for(f"{pressed} to open {dialog_title!r}", lambda: windows_titled(dialog_title))
    launcher.focus(dialog[0])
    run("xdotool", "key", "Escape")
    wait_for(f"{dialog_title!r} to close", lambda: not windows_titled(dialog_title))
    saw(f"{pressed} ({texts[('Lo&ad ROM', None)]!r}) opened Wine's file dialog {dialog_title!r}")

    pressed = key(texts[("Alt+S", "Start")])
    launcher.focus()
    run("xdotool", "key", pressed)
    expected = (texts[("Error", None)], texts[("Please select a ROM file", None)], "",
                [qt[("QPlatformTheme", "OK")]])
    box, *seen = launcher.box(expected[0])
    check(tuple(seen) == expected, f"the box says {seen}, not {expected}")
    check(expected[3] != ["OK"],
          "Qt's own Spanish for OK is OK: nothing shows it is Qt's translation")
    saw(f"{pressed}: box {seen[0]!r} saying {seen[1]!r} with Qt's button {seen[3]}")
    launcher.close_box(box, expected[0])
    launcher.focus()
    run("xdotool", "key", key(texts[("Alt+X", "Exit")]))
    try:
        check(launcher.process.wait(timeout=30) == 0, "kovrane.exe did not end with status 0")
    except subprocess.TimeoutExpired:
        raise Failure(f"kovrane.exe is still running after {texts[('E&xit', None)]!r}'s key")


def qt_translations(lconvert, language):
    """Qt's own translation for the language, as the build machine has it, by (context, source)."""
    ts = run(str(lconvert), "-of", "ts", "-i",
             f"/usr/share/qt6/translations/qtbase_{language}.qm", "-o", "-")
    found = {}
    for context in ElementTree.fromstring(ts).iter("context"):
        for message in context.iter("message"):
            found[(context.find("name").text, message.find("source").text)] = \
                message.find("translation").text
    return found


def standin(exe, folder, env, processes):
    """The stand-in, started by Wine as Windows would: its wide arguments, reported in UTF-8
    on its output, and in a box when that output goes nowhere anyone sees."""
    rom = folder / "gämé жук.rom"
    rom.write_bytes(b"\0" * 4096)
    missing = "Z:/no such/βios.bin"
    cases = [
        ([], ["  0 argument(s)"]),
        ([dialog_path(rom)], ["  1 argument(s)", f"  ROM : {dialog_path(rom)} (4096 bytes)"]),
        ([dialog_path(rom), missing, "-x"],
         ["  3 argument(s)", f"  ROM : {dialog_path(rom)} (4096 bytes)",
          f"  BIOS: {missing} (cannot be read: No such file or directory)",
          "  extra argument: -x"]),
        ([dialog_path(folder)],
         ["  1 argument(s)", f"  ROM : {dialog_path(folder)} (not a regular file)"]),
    ]
    for argv, expected in cases:
        result = subprocess.run(["wine", str(exe), *argv], cwd=folder, env=env, capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        lines = result.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
        check(result.returncode == 0, f"the stand-in ended with {result.returncode} for {argv}")
        check(lines[:1] and lines[0].startswith("vexlun2 stand-in:"),
              f"the stand-in printed {lines}")
        check(lines[1:1 + len(expected)] == expected,
              f"for {argv} the stand-in printed {lines[1:]}, not {expected}")
        saw(f"stand-in, {len(argv)} argument(s): {lines[1:1 + len(expected)]}")

    # Output to a device, with no console window: as from a windowed program.
    unseen = processes.start(["wine", str(exe), dialog_path(rom)], cwd=folder, env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    box = wait_for("the stand-in's box", lambda: windows_titled("vexlun2 stand-in"), timeout=30)
    check(len(box) == 1, f"the stand-in opened {len(box)} boxes")
    run("xdotool", "windowfocus", "--sync", str(box[0]))
    run("xdotool", "key", "Return")
    try:
        status = unseen.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the stand-in did not end when its box was closed")
    check(status == 0, f"the stand-in ended with status {status}")
    saw("stand-in with unseen output: its report in a box, status 0 once it is closed")


CASES = {"window": window, "no-rom": no_rom, "launch": launch, "bios": bios,
         "missing-emulator": missing_emulator, "language": language}


def main():
    parser = case_arguments(__doc__.split("\n\n")[0], [*CASES, "standin"])
    parser.add_argument("--recorder", type=Path,
                        help="the fake emulator, put in the working folder")
    parser.add_argument("--translations", type=Path, default=SOURCE / "translations")
    parser.add_argument("--lconvert", type=Path, help="Qt's lconvert, to read Qt's translations")
    arguments = parser.parse_args()
    case = arguments.case

    def body(scratch, processes):
        build = arguments.build.resolve()
        prefix, folder, env = prepare(arguments, scratch, processes)
        if arguments.recorder and case != "missing-emulator":
            shutil.copy(arguments.recorder, folder / "vexlun2.exe")
        speak(LANGUAGE if case == "language" else "en", env, scratch)
        if case == "window":
            env.update(WATCHED)
        with session(env, arguments.session, scratch):
            if case == "standin":
                return standin(build / "vexlun2.exe", folder, env, processes)
            launcher = Launcher(processes, build / "kovrane.exe", folder, env, scratch,
                                arguments.session)
            CASES[case](launcher, folder, build, prefix, arguments)

    return run_case(case, body)


if __name__ == "__main__":
    sys.exit(main())

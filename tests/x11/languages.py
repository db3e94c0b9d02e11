#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts the launcher on an X display of its own (Xvfb) once per language, with
LANG set to a locale of that language, and works it with the translation's own
keys: the Start key opens the error box, titled in that language, and the Load
ROM key the file dialog, titled in that language. The caption stays the same in
every language. C.UTF-8 is English.

    languages.py KOVRANE TRANSLATIONS [LANGUAGE...] [--screenshots FOLDER]

TRANSLATIONS is the folder of kovrane_LANGUAGE.ts, where the expected texts
and keys come from; without languages named, every one there. --screenshots
keeps the window as it started in each language as
FOLDER/screenshot-LANGUAGE.png, once every check has passed. The locales are
made with localedef (Debian's locales package) for LOCPATH.
"""

import argparse
import os
import subprocess
import sys
from pathlib import Path

from harness.cases import run_cases
from harness.display import map_letters, start_xvfb, visible_windows, window_title
from harness.layout import TITLE, TOP
from harness.locales import key, locale_for, make_locales, translations
from harness.processes import Failure, check, run, run_checks, saw, wait_for
from harness.screen import colours, save

TIME_LIMIT = 240  # seconds for the whole run; each wait has its own, shorter limit


def press(window, pressed, what, answered):
    """Presses the key on the window until answered() says it was taken, at most three times,
    and returns that answer: a key pressed as the launcher comes up may go before it reads
    keys. The letters the keyboard has no key for have theirs (map_letters())."""
    for attempt in range(3):
        if attempt:
            saw(f"{pressed} pressed again: nothing after the press before")
        run("xdotool", "windowfocus", "--sync", str(window))
        run("xdotool", "key", pressed)
        try:
            return wait_for(what, answered, timeout=5)
        except Failure:
            pass
    raise Failure(f"timed out waiting for {what}")


def language_case(language, texts, kovrane, env, scratch, processes, screenshots):
    """texts maps an English text (and its disambiguation) to the one expected."""
    map_letters(env["DISPLAY"], [texts(shortcut)[-1].lower() for shortcut in (
        ("Alt+S", "Start"), ("Alt+A", "Load ROM"), ("Alt+X", "Exit"))])
    stderr = open(scratch / f"kovrane-{language}.stderr", "w+")
    launcher = processes.start([kovrane], cwd=scratch, stderr=stderr, stdout=subprocess.DEVNULL,
                               env=env)

    def shown(other_than=()):
        if launcher.poll() is not None:
            stderr.seek(0)
            raise Failure(f"kovrane ended with status {launcher.returncode}: "
                          f"{stderr.read().strip()}")
        return [w for w in visible_windows(launcher.pid) if w not in other_than]

    window = wait_for("the launcher's window", lambda: (found := shown()) and len(found) == 1
                      and found[0])
    check(window_title(window) == [TITLE], f"title is {window_title(window)}, not {TITLE!r}")
    shot = scratch / f"screenshot-{language}.png"

    def painted():
        run("import", "-window", str(window), str(shot))
        return colours(shot, TOP) > 1000

    wait_for("the window to be painted", painted)

    keys = [(("&Start", None), ("Alt+S", "Start"), "Error")]
    load_rom = texts(("Alt+A", "Load ROM"))
    if load_rom != texts(("Alt+A", "About")):  # English: shared with About, so it moves the focus
        keys.append((("Lo&ad ROM", None), ("Alt+A", "Load ROM"), "Load a ROM"))
    for text, shortcut, title in keys:
        expected = texts((title, None))
        pressed = key(texts(shortcut))
        opened = press(window, pressed, f"{pressed} to open {expected!r}", lambda: shown([window]))
        check(len(opened) == 1 and window_title(opened[0]) == [expected],
              f"{pressed} opened {[window_title(w) for w in opened]}, not {expected!r}")
        run("xdotool", "windowfocus", "--sync", str(opened[0]))
        run("xdotool", "key", "Escape")
        wait_for(f"{expected!r} to close", lambda: not shown([window]))
        saw(f"{language}: {pressed} ({texts(text)!r}) opened {expected!r}")

    press(window, key(texts(("Alt+X", "Exit"))), f"{texts(('E&xit', None))!r}'s key to end kovrane",
          lambda: launcher.poll() is not None)
    status = launcher.returncode
    check(status == 0, f"{language}: kovrane ended with status {status}")
    stderr.seek(0)
    output = stderr.read()
    check(output == "", f"{language}: kovrane printed: {output}")
    saw(f"{language}: {texts(('E&xit', None))!r}'s key ended kovrane with status 0, silently")
    if screenshots and language != "en":  # English is the README's screenshot.png
        save(shot, screenshots / shot.name)


def test(arguments, scratch, processes):
    unset = ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE")
    env = {key: value for key, value in os.environ.items()
           if key not in unset and not key.startswith("LC_")}
    runtime = scratch / "runtime"
    runtime.mkdir(mode=0o700)
    env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(scratch / "config"),
               LOCPATH=str(scratch / "locales"))
    env["DISPLAY"] = start_xvfb(processes, scratch / "xvfb.log")
    os.environ["DISPLAY"] = env["DISPLAY"]  # for the X tools

    cases = {"en": ("C.UTF-8", lambda text: text[0])}
    for language in arguments.languages:
        found = translations(arguments.translations / f"kovrane_{language}.ts")
        cases[language] = (locale_for(language), lambda text, found=found: found[text])
    make_locales([name for name, _ in cases.values() if name != "C.UTF-8"], scratch / "locales")

    def case(language, name, texts):
        return lambda: language_case(language, texts, arguments.kovrane, dict(env, LANG=name),
                                     scratch, processes, arguments.screenshots)

    return run_cases({language: case(language, name, texts)
                      for language, (name, texts) in cases.items()})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("kovrane", type=Path)
    parser.add_argument("translations", type=Path)
    parser.add_argument("languages", nargs="*")
    parser.add_argument("--screenshots", type=Path)
    arguments = parser.parse_args()
    arguments.kovrane = str(arguments.kovrane.resolve())
    arguments.translations = arguments.translations.resolve()
    arguments.languages = arguments.languages or sorted(
        ts.stem[len("kovrane_"):] for ts in arguments.translations.glob("kovrane_*.ts"))
    if arguments.screenshots:
        arguments.screenshots = arguments.screenshots.resolve()

    status = run_checks("languages", TIME_LIMIT, lambda scratch, processes: test(
        arguments, scratch, processes))
    if status == 0:
        print("languages: all checks passed")
    return status


if __name__ == "__main__":
    sys.exit(main())

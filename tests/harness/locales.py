# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The translations' texts and keys, and locales made for them (Debian's locales
package has the sources localedef makes them from)."""

import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from harness.processes import check

SUPPORTED = Path("/usr/share/i18n/SUPPORTED")


def translations(ts):
    """The file's translations by (source, disambiguation)."""
    found = {}
    for message in ElementTree.parse(ts).getroot().iter("message"):
        comment = message.find("comment")
        found[(message.find("source").text, comment.text if comment is not None else None)] = \
            message.find("translation").text
    return found


def locale_for(language):
    """A UTF-8 locale of the language: its own country's where there is one (de_DE, not de_AT)."""
    names = [line.split()[0] for line in SUPPORTED.read_text().splitlines()
             if line.endswith(" UTF-8")]
    for name in [f"{language}.UTF-8", f"{language}_{language.upper()}.UTF-8"]:
        if name in names:
            return name
    candidates = [name for name in names if name.startswith(language + "_")]
    check(candidates, f"no locale of {language!r} in {SUPPORTED}")
    return candidates[0]


def make_locales(names, folder):
    """The locales made in a folder, for LOCPATH."""
    folder.mkdir()
    runs = [(name, subprocess.Popen(["localedef", "-i", name.split(".")[0], "-f", "UTF-8",
                                     str(folder / name)], stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True)) for name in names]
    for name, process in runs:
        output, _ = process.communicate(timeout=120)
        check(process.returncode == 0, f"localedef {name} failed: {output.strip()}")


def key(shortcut):
    """xdotool's name of a shortcut's key, as in "Alt+R"."""
    modifier, letter = shortcut.split("+")
    check(modifier == "Alt" and len(letter) == 1,
          f"the shortcut {shortcut!r} is not Alt and a letter")
    return "alt+" + (letter.lower() if letter.isascii() else f"U{ord(letter.lower()):04X}")

#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The languages the docs name, against the build's one list of them
(translations/CMakeLists.txt): the README's sentence and the Windows README's
name every language, in the list's order; docs/translating.md shows each
language's screenshot, under that language's name, and every one of them is
in docs/.

    languages.py SOURCE "CODE NAME"...
"""

import re
import sys
from pathlib import Path

from harness.cases import run_cases
from harness.processes import check, run_checks, saw

TIME_LIMIT = 30  # seconds


def enumeration(text, pattern, last_word):
    """The names of the list that pattern's group holds: "A, B, C LAST_WORD D"."""
    found = re.search(pattern, text, re.DOTALL)
    check(found, f"no sentence matching {pattern!r}")
    listed = " ".join(found.group(1).split())
    return re.split(rf",\s*|\s+{last_word}\s+", listed)


def named_in_order(document, pattern, last_word):
    def case(source, languages):
        names = enumeration((source / document).read_text(), pattern, last_word)
        check(names == list(languages.values()),
              f"{document} names {names}, the build has {list(languages.values())}")
        saw(f"{document}: {', '.join(names)}")
    return case


def screenshots(source, languages):
    document = source / "docs/translating.md"
    shown = {}
    for name, code in re.findall(r"\[(?:The window in )?([^]:]+)[^]]*\]\(screenshot-(\w+)\.png\)",
                                 document.read_text()):
        shown[code] = name
    check(shown == languages, f"docs/translating.md shows {shown}, the build has {languages}")
    for code in languages:
        picture = source / f"docs/screenshot-{code}.png"
        check(picture.is_file(), f"no {picture}")
    saw(f"docs/translating.md: a screenshot of each of {len(shown)} languages")


CASES = {
    "README": named_in_order(
        "README.md", r"The launcher speaks English, (.+?), in the language", "and"),
    "Windows README": named_in_order(
        "docs/windows-readme.txt.in", r"display language when it is (.+?),\s+and English otherwise",
        "or"),
    "translating.md's screenshots": screenshots,
}


def main():
    source = Path(sys.argv[1])
    languages = dict(pair.split(" ", 1) for pair in sys.argv[2:])
    return run_checks("docs-languages", TIME_LIMIT,
                      lambda scratch, processes: run_cases(CASES, source, languages))


if __name__ == "__main__":
    sys.exit(main())

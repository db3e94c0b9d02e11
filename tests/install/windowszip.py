#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Windows zips hold, as scripts/windows.sh packs them in BUILD:
their files in order, the programs as built, our licence, a README that says
where the source is, and notices that name every part the linker took code
from, each with a licence text. The parts are read from the program's link
map (PROGRAM.exe.map): each archive of the Windows Qt (its modules and
plugins), each member of them that is a file of a third-party part of Qt's
source (as Qt's qt_attribution.json files, read by qtattributionsscanner,
say), and each archive from elsewhere (MinGW-w64's and GCC's runtimes).

    windowszip.py BUILD SOURCE VERSION
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

SCANNER = "/usr/lib/qt6/libexec/qtattributionsscanner"

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)
    return condition


def archives_in_map(map_file, build):
    """{archive: {member, ...}} for every archive(member) the map names, but
    our own in the build folder."""
    taken = {}
    pattern = r"(?:^|\s)(/[^\s()]+\.a)\(([^()\s]+)\)"
    for archive, member in re.findall(pattern, map_file.read_text()):
        path = os.path.realpath(archive)
        if not path.startswith(str(build) + "/"):
            taken.setdefault(path, set()).add(member)
    return taken


def qt_parts(source):
    """Each third-party part of Qt's source as (name, the files it holds)."""
    with tempfile.TemporaryDirectory() as scratch:
        output = Path(scratch, "parts.json")
        subprocess.run([SCANNER, "--output-format", "json", "--silent", "-o", str(output),
                        str(source / "src")], check=True)
        parts = json.loads(output.read_text())
    found = []
    for part in parts:
        folder = Path(os.path.realpath(part["Path"]))
        names = (part.get("Files") or "").split()
        if names:
            files = {Path(os.path.realpath(folder / name)) for name in names}
        else:
            files = {Path(root, name) for root, _, names in os.walk(folder) for name in names}
        # A part whose record names no licence text (in Qt 6.4 the public
        # domain ones) has its licence's name as its text.
        named_text = part.get("LicenseFile") or part.get("LicenseFiles") or part.get("LicenseId")
        found.append((part["Name"], folder, files, None if named_text else part.get("License")))
    return found


def parts_of_members(members, parts):
    """{part: {member, ...}}: the parts each linked object may have been
    compiled from, by its file name (name.cpp.obj from name.cpp). Where parts
    nest, the innermost; where unrelated parts hold a file of that name, any
    of them, as a set of names."""
    named = {}
    for name, folder, files, _ in parts:
        for file in files:
            named.setdefault(file.name, []).append((folder, name))
    result = {}
    for member in members:
        holders = named.get(member.removesuffix(".obj"), [])
        inner = frozenset(name for folder, name in holders
                          if not any(other != folder and other.is_relative_to(folder)
                                     for other, _ in holders))
        if inner:
            result.setdefault(inner, set()).add(member)
    return result


def contents(notices):
    """The notices' table of contents, [(title, licence)], and the text under
    each of its headings, in that order."""
    toc, _, rest = notices.partition("\nContents\n\n")[2].partition("\n\n\n")
    entries = re.findall(r"^ *\d+\. (.*) \[(.*)\]$", toc, re.M)
    starts = []
    for number, (title, _) in enumerate(entries, 1):
        heading = f"{number}. {title}\n"
        start = rest.find(heading, starts[-1] if starts else 0)
        if start < 0 or not (start == 0 or rest[start - 3:start] == "\n\n\n"):
            return entries, []
        starts.append(start)
    return entries, [rest[start:end] for start, end in zip(starts, starts[1:] + [len(rest)])]


def check_zip(zip_path, names, program, build, source, version, qt, parts):
    print(f"case: {zip_path.name}")
    with zipfile.ZipFile(zip_path) as archive:
        check(archive.namelist() == names, f"its files, in order: {' '.join(archive.namelist())}")
        files = {name: archive.read(name) for name in archive.namelist()}
    check(files.get(program) == (build / program).read_bytes(), f"{program} as built")
    licence = (source / "LICENSE").read_bytes().replace(b"\n", b"\r\n")
    check(files.get("LICENSE.txt") == licence, "LICENSE.txt is LICENSE, with Windows' line ends")

    readme = files.get("README.txt", b"").decode()
    package, _, qt_version = (qt / "source-package").read_text().strip().partition("_")
    for name in (f"kovrane-{version}.tar.xz", f"kovrane-{version}-windows-x64-qt-source.tar.xz",
                 f"{package} {qt_version}"):
        check(name in " ".join(readme.split()), f"README.txt names the source: {name}")
    # The Qt build script and the folder of its patches, as the source has them.
    named = {Path(path) for path in re.findall(r"\b(scripts/[\w./-]*\w/?)", readme)}
    check(any((source / path).is_file() and "qt6-base" in (source / path).read_text()
              for path in named),
          "README.txt names the script that builds the Windows Qt: "
          + " ".join(sorted(map(str, named))))
    check(any(list((source / path).glob("*.patch")) for path in named if (source / path).is_dir()),
          "README.txt names the folder of the Qt patches")

    notices = files.get("NOTICES.txt", b"").decode().replace("\r\n", "\n")
    entries, sections = contents(notices)
    titles = [title for title, _ in entries]
    check(len(entries) == len(sections) and entries,
          f"NOTICES.txt: {len(entries)} entries in its contents, {len(sections)} sections")
    textless = {name: licence for name, _, _, licence in parts if licence}
    for (title, licence), section in zip(entries, sections):
        text = section.partition("\n\n")[2]
        statement = next((textless[name] for name in textless if title.startswith(name)), None)
        if statement:
            check(licence == statement and len(text.split()) >= 5,
                  f"{title[:60]}: its licence as Qt's record names it, {statement}, "
                  "with its statement")
        else:
            check(len(text.split()) >= 20,
                  f"{title[:60]}: a licence text, {len(text.split())} words")

    taken = archives_in_map(build / f"{program}.map", build)
    qt_archives = {path: members for path, members in taken.items() if path.startswith(f"{qt}/")}
    for path in sorted(qt_archives):
        module = re.fullmatch(r"lib/libQt6(\w+)\.a|plugins/\w+/lib(\w+)\.a",
                              path[len(str(qt)) + 1:])
        if module and not (module[1] or "").startswith("Bundled"):
            title = f"Qt {module[1]}" if module[1] else f"{module[2]} plugin"
            check(any(title in entry for entry in titles),
                  f"the linked {Path(path).name} is named: {title}")
    linked_parts = parts_of_members(set().union(*qt_archives.values()), parts)
    for names, members in sorted(linked_parts.items(), key=lambda item: sorted(item[0])):
        check(any(entry.startswith(name) for entry in titles for name in names),
              f"{' or '.join(sorted(names))}, linked from {len(members)} object(s) such as "
              f"{sorted(members)[0]}, has its notice")
    for path in sorted(set(taken) - set(qt_archives)):
        name = Path(path).name
        check(any(re.search(rf"[ :,]{re.escape(name)}\b", entry) for entry in titles),
              f"{name}, linked from {path}, is named with its Debian package")
    return entries


def main():
    build, source, version = Path(sys.argv[1]).resolve(), Path(sys.argv[2]), sys.argv[3]
    cache = (build / "CMakeCache.txt").read_text()
    qt = Path(re.search(r"^Qt6_DIR:PATH=(.*)/lib/cmake/Qt6$", cache, re.M)[1]).resolve()
    parts = qt_parts(qt / "source")
    stem = f"kovrane-{version}-windows-x64"
    entries = check_zip(build / f"{stem}.zip",
                        ["kovrane.exe", "README.txt", "LICENSE.txt", "NOTICES.txt"],
                        "kovrane.exe", build, source, version, qt, parts)
    print("kovrane.exe's notices:")
    for number, (title, licence) in enumerate(entries, 1):
        print(f"  {number}. {title} [{licence}]")
    check_zip(build / f"{stem}-standin.zip",
              ["vexlun2.exe", "sample.rom", "sample.bin",
               "README.txt", "LICENSE.txt", "NOTICES.txt"],
              "vexlun2.exe", build, source, version, qt, parts)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


main()

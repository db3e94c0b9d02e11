#!/usr/bin/python3
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a test program on Qt's Wayland platform, on a headless sway of its own.

    underwayland.py PROGRAM [ARGUMENT...]

sway runs as nobody (it refuses root) with a runtime folder of its own, as in
the Wayland window test. The program runs as the caller, with its own
environment, and reaches the compositor by the socket's full path, so it needs
no access to nobody's runtime folder as its own. Its exit status is returned;
the compositor is stopped by its process group's id, whatever happens.
"""

import os
import sys

from harness.processes import run_checks
from harness.sway import Session

TIME_LIMIT = 100  # seconds for the whole run


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2

    def body(scratch, processes):
        scratch.chmod(0o755)  # for nobody
        session = Session(scratch, processes)
        session.start_compositor("none")
        env = dict(os.environ, QT_QPA_PLATFORM="wayland",
                   WAYLAND_DISPLAY=str(session.runtime / session.env["WAYLAND_DISPLAY"]))
        env.pop("DISPLAY", None)
        print(f"sway on {env['WAYLAND_DISPLAY']}", flush=True)
        return processes.start(sys.argv[1:], env=env).wait()

    return run_checks("underwayland", TIME_LIMIT, body)


if __name__ == "__main__":
    sys.exit(main())

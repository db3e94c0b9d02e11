# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Named cases: each run and reported on its own, so that one that fails hides
none of the others; the run fails if any did.

    status = run_cases({"the title": title, "the keys": keys}, fixture)

Each case is called with the arguments given, in the order of the table; a
Failure ends that case alone, reported as "FAIL: NAME: what was seen" on
standard error, and the next case runs. Stopped (the run's time limit) ends
the whole run. after(), if given, runs after every case, whatever happened.
"""

import sys

from harness.processes import Failure, Stopped


def run_cases(cases, *arguments, after=None):
    """Runs every case; 0 when all passed, else 1, with one line naming those that failed."""
    failed = []
    for name, case in cases.items():
        print(f"case: {name}", flush=True)
        try:
            case(*arguments)
        except Stopped:
            raise
        except Failure as failure:
            print(f"FAIL: {name}: {failure}", file=sys.stderr, flush=True)
            failed.append(name)
        finally:
            if after:
                after()
    if failed:
        print(f"{len(failed)} of {len(cases)} cases failed: {', '.join(failed)}",
              file=sys.stderr, flush=True)
        return 1
    print(f"all {len(cases)} cases passed", flush=True)
    return 0

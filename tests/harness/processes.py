# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Processes, checks and waits: what every test of the harness is made of.

A check that fails raises Failure, whose message says what was seen; saw()
prints what a passed check saw. Everything a test starts runs in a process
group of its own (Processes), stopped by its id whatever happens.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path


class Failure(Exception):
    pass


class Stopped(Failure):
    """The whole run stopped (its time limit, or from outside): no further case runs."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def saw(what):
    print("ok:", what, flush=True)


# The sanitizer build runs the same waits on a launcher several times slower.
TIME_SCALE = float(os.environ.get("KOVRANE_TEST_TIME_SCALE", "1"))


def wait_for(what, probe, timeout=15, interval=0.1):
    """Returns probe()'s first true answer, polling every interval seconds until
    the timeout (scaled by TIME_SCALE)."""
    deadline = time.monotonic() + timeout * TIME_SCALE
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


def run(*argv, env=None, timeout=30):
    """A tool's standard output; a Failure when it fails."""
    result = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def read_environment(path):
    """The variables in a file of NAME=VALUE lines, as env and the fake emulator write them."""
    return dict(line.split("=", 1) for line in Path(path).read_text().splitlines() if "=" in line)


class StartedLauncher:
    """A launcher's process (process), its standard error kept in a file (stderr)."""

    def output(self):
        self.stderr.seek(0)
        return self.stderr.read()

    def running(self):
        if self.process.poll() is not None:
            raise Failure(f"kovrane ended with status {self.process.returncode}: "
                          f"{self.output()[-2000:].strip()}")
        return True


class Processes:
    """Starts processes each in a group of its own and stops the groups, by id, on exit."""

    def __init__(self):
        self.started = []

    def __enter__(self):
        return self

    def start(self, argv, **options):
        process = subprocess.Popen(argv, start_new_session=True, **options)
        self.started.append(process)
        return process

    def __exit__(self, *exc):
        for process in reversed(self.started):
            for sig in (signal.SIGTERM, signal.SIGKILL):
                try:
                    os.killpg(process.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    process.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    pass


def start_reporting(processes, argv, log, env=None):
    """Starts a server that writes what to connect to on a descriptor, and reads it."""
    reader, writer = os.pipe()
    argv = [arg.replace("{fd}", str(writer)) for arg in argv]
    with open(log, "w") as output:
        processes.start(argv, pass_fds=(writer,), env=env, stdout=output, stderr=output)
    os.close(writer)
    answer = b""
    with os.fdopen(reader, "rb") as pipe:
        while not answer.endswith(b"\n"):
            ready, _, _ = select.select([pipe], [], [], 15)
            chunk = os.read(pipe.fileno(), 256) if ready else b""
            check(chunk, f"{argv[0]} did not start: {Path(log).read_text().strip()}")
            answer += chunk
    return answer.decode().strip()


def stop(reason):
    def handler(*_):
        raise Stopped(reason)

    return handler


def run_checks(name, time_limit, body):
    """Runs body(scratch, processes) within time_limit seconds, with a scratch folder of its
    own, and stops every process it started whatever happens. Returns the exit status:
    1 after a failed check, else what body returned (0 for nothing)."""
    signal.signal(signal.SIGTERM, stop("stopped from outside"))
    signal.signal(signal.SIGALRM, stop(f"not done within {time_limit} s"))
    signal.alarm(time_limit)
    scratch = Path(tempfile.mkdtemp(prefix=f"kovrane-{name}-")).resolve()
    try:
        with Processes() as processes:
            try:
                return body(scratch, processes) or 0
            finally:
                # Nothing may cut short stopping what was started.
                signal.alarm(0)
                signal.signal(signal.SIGTERM, signal.SIG_IGN)
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

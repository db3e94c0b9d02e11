# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A headless sway of the tests' own, and the tools that talk to it, all as nobody:
sway refuses to run as root."""

import json
import shutil
import socket
import struct
import time

from harness.display import start_accessibility_bus, start_session_bus
from harness.processes import Failure, run, wait_for

AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


class Session:
    """The compositor and the tools that talk to it, in a scratch folder nobody can reach."""

    def __init__(self, scratch, processes):
        self.scratch = scratch
        self.processes = processes
        self.runtime = self.folder("runtime", 0o700)
        self.env = {"PATH": "/usr/bin:/bin", "HOME": str(self.folder("home")),
                    "LANG": "C.UTF-8", "XDG_RUNTIME_DIR": str(self.runtime)}

    def folder(self, name, mode=0o755):
        path = self.scratch / name
        path.mkdir(mode=mode)
        shutil.chown(path, "nobody", "nogroup")
        return path

    def start_compositor(self, app_id):
        """sway, with the windows of that app id (a pattern) floating; when it started."""
        config = self.scratch / "sway.config"
        config.write_text("xwayland disable\n"
                          f'for_window [app_id="{app_id}"] floating enable\n')
        log = open(self.scratch / "sway.log", "w")
        self.compositor = self.processes.start(
            AS_NOBODY + ["sway", "--config", str(config)], stdout=log, stderr=log,
            env=dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                     WLR_RENDERER="pixman"))
        started = time.monotonic()

        def sockets():
            if self.compositor.poll() is not None:
                raise Failure(f"sway ended with status {self.compositor.returncode}: "
                              f"{(self.scratch / 'sway.log').read_text().strip()}")
            # sway picks the display's name itself.
            display = [p.name for p in self.runtime.glob("wayland-*") if p.is_socket()]
            ipc = [str(p) for p in self.runtime.glob("sway-ipc.*.sock")]
            return (display[0], ipc[0]) if len(display) == 1 and len(ipc) == 1 else None

        display, ipc = wait_for("sway's sockets", sockets)
        self.env.update(WAYLAND_DISPLAY=display, SWAYSOCK=ipc)
        return started

    def start_bus(self):
        """A session bus of nobody's own, on which Qt serves AT-SPI, with AT-SPI's bus."""
        self.env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(
            self.processes, self.scratch / "dbus.log", env=self.env, argv_prefix=AS_NOBODY)
        start_accessibility_bus(self.env, AS_NOBODY)

    def tool(self, *argv):
        return run(*AS_NOBODY, *argv, env=self.env)

    def windows(self, pid):
        """The client's windows in the compositor's tree, by pid."""
        found = []

        def walk(node):
            if node.get("pid") == pid:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.tool("swaymsg", "--raw", "-t", "get_tree")))
        return found

    def keys(self, *options):
        # The compositor takes the new virtual keyboard's keymap only after a pause:
        # without one, the first key is lost.
        self.tool("wtype", "-s", "300", *options)

    def screenshot(self, window, name):
        x = window["rect"]["x"] + window["window_rect"]["x"]
        y = window["rect"]["y"] + window["window_rect"]["y"]
        shot = self.scratch / "shots" / name
        self.tool("grim", "-g", f"{x},{y} 330x500", str(shot))
        return shot


class SwayIpc:
    """One connection to sway's IPC socket (i3's protocol)."""

    RUN_COMMAND, SUBSCRIBE, GET_TREE = 0, 2, 4

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)

    def send(self, kind, payload=""):
        data = payload.encode()
        self.sock.sendall(b"i3-ipc" + struct.pack("=II", len(data), kind) + data)

    def receive(self):
        length, _ = struct.unpack("=II", self.read(14)[6:])
        return json.loads(self.read(length))

    def ask(self, kind, payload=""):
        self.send(kind, payload)
        return self.receive()

    def read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise Failure("sway closed its IPC connection")
            data += chunk
        return data

    def command(self, text):
        replies = self.ask(self.RUN_COMMAND, text)
        if not all(reply.get("success") for reply in replies):
            raise Failure(f"sway refused {text!r}: {replies}")

    def mapped(self, pid):
        """Whether a window of that process is in the compositor's tree."""
        def walk(node):
            return node.get("pid") == pid or any(
                walk(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
        return walk(self.ask(self.GET_TREE))

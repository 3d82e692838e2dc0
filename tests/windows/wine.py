# SPDX-License-Identifier: GPL-3.0-or-later
"""A Wine session for the Windows checks: a prefix of its own inside the check's folder, one
wineserver kept running for the whole check (Wine's first start takes seconds, every later
program a fraction of one), and all of it gone when the session ends: the server stopped,
its socket folder (in a wine-* folder of the temporary folder, as Debian's Wine keeps it) and
the prefix removed.

Programs' output goes through files, not pipes: the helpers Wine starts beside the first
program (services, explorer) stay until the server ends and would hold a pipe open."""
import glob
import os
import shutil
import subprocess
import tempfile


LANGUAGE_VARIABLES = ("LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES", "LC_CTYPE")


class Wine:
    def __init__(self, folder, wine=None, display=None):
        self.wine = wine or shutil.which("wine") or "/usr/lib/wine/wine64"
        self.server = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
        self.prefix = os.path.join(folder, "wine-prefix")
        # No Mono or Gecko to offer, no menu entries mirrored into the home, UTF-8 arguments,
        # and English unless a program is given a LANGUAGE.
        self.env = {k: v for k, v in os.environ.items() if k not in LANGUAGE_VARIABLES}
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", LC_ALL="C.UTF-8",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        self.env.pop("DISPLAY", None)
        if display:
            # The X display windows show on: Wine's desktop takes it as the session boots.
            self.env["DISPLAY"] = display

    def __enter__(self):
        os.makedirs(self.prefix)
        # The server's folder is named after the prefix's device and inode.
        st = os.stat(self.prefix)
        self.socket_name = f"server-{st.st_dev:x}-{st.st_ino:x}"
        subprocess.run([self.server, "-p"], env=self.env, check=True)
        try:
            self.run("wineboot", "--init", timeout=300)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *_):
        subprocess.run([self.server, "-k"], env=self.env, stderr=subprocess.DEVNULL)
        # Until the server has ended, with the programs it kept (at once where none runs).
        subprocess.run([self.server, "-w"], env=self.env, timeout=120)
        for folder in self._socket_folders():
            shutil.rmtree(folder, ignore_errors=True)
            try:
                os.rmdir(os.path.dirname(folder))  # only if no other session has one there
            except OSError:
                pass
        shutil.rmtree(self.prefix, ignore_errors=True)

    def _socket_folders(self):
        return [f for root in {tempfile.gettempdir(), "/tmp"}
                for f in glob.glob(os.path.join(root, ".wine-*", self.socket_name))
                + glob.glob(os.path.join(root, "wine-*", self.socket_name))]

    def run(self, *args, cwd=None, timeout=120, env=None):
        """A Windows program with its arguments, and variables beside the session's: (exit
        status, stdout, stderr) as bytes."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            p = subprocess.run([self.wine, *args], cwd=cwd, env=dict(self.env, **(env or {})),
                               stdout=out, stderr=err, stdin=subprocess.DEVNULL, timeout=timeout)
            out.seek(0)
            err.seek(0)
            return p.returncode, out.read(), err.read()

    def path(self, unix_path):
        """The Windows name of a file of this machine (drive Z: is the root)."""
        return "Z:" + os.path.abspath(unix_path).replace("/", "\\")

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

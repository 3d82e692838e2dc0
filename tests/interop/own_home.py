# SPDX-License-Identifier: GPL-3.0-or-later
"""A home of the test's own: HOME and the XDG folders in a new temporary folder, so that the
user's ~/.gammurc or ~/.config cannot change what a test sees; removed again at the end."""
import contextlib
import os
import shutil
import tempfile

XDG = {"XDG_CONFIG_HOME": ".config", "XDG_DATA_HOME": ".local/share",
       "XDG_CACHE_HOME": ".cache", "XDG_STATE_HOME": ".local/state", "XDG_RUNTIME_DIR": "run"}


def environment(home):
    """os.environ with HOME and the XDG folders in `home`, each made."""
    env = dict(os.environ)
    env["HOME"] = home
    for name, folder in XDG.items():
        path = os.path.join(home, folder)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env.pop("XDG_CONFIG_DIRS", None)
    return env


@contextlib.contextmanager
def own_home(prefix):
    """A temporary folder whose 'home' is this process's HOME while the block runs; yields
    the folder, and removes it whatever happens."""
    folder = tempfile.mkdtemp(prefix=prefix)
    saved = dict(os.environ)
    try:
        home = os.path.join(folder, "user-home")
        os.mkdir(home)
        os.environ.clear()
        os.environ.update(environment(home))
        yield folder
    finally:
        os.environ.clear()
        os.environ.update(saved)
        shutil.rmtree(folder, ignore_errors=True)

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of the window against a floor program, on a private Xvfb display.

Runs the two programs in turn, RUNS times each after one unmeasured start of each, and
measures for every start the time from the process's start until the X server maps its
window (seen as a MapNotify on the root window, so neither program needs a hook) and the
process's peak resident memory (its rusage, read when it is stopped half a second later,
after its first paint). Prints the medians and the ratios against the floor.

usage: bench/startup.py PELMORA FLOOR [RUNS]"""
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

TIME_GOAL, MEMORY_GOAL = 1.2, 1.1


def start_xvfb():
    for n in range(90, 140):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            break
    server = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "800x600x24", "-noreset",
                               "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            return server, f":{n}", xdisplay.Display(f":{n}")
        except Exception:
            time.sleep(0.05)
    sys.exit(f"Xvfb did not start on :{n}")


def wait_for_map(x, timeout):
    end = time.perf_counter() + timeout
    while True:
        while x.pending_events():
            if x.next_event().type == X.MapNotify:
                return time.perf_counter()
        left = end - time.perf_counter()
        if left <= 0:
            return None
        select.select([x.fileno()], [], [], left)


def one_start(program, x, env, folder):
    while x.pending_events():
        x.next_event()
    started = time.perf_counter()
    process = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = wait_for_map(x, 10)
    time.sleep(0.5)
    process.send_signal(signal.SIGTERM)
    _, _, usage = os.wait4(process.pid, 0)
    if mapped is None:
        sys.exit(f"{program}: no window was mapped")
    return (mapped - started) * 1e3, usage.ru_maxrss / 1024  # ms, MiB


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    programs = {"pelmora": os.path.realpath(sys.argv[1]),
                "floor": os.path.realpath(sys.argv[2])}
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    server, name, x = start_xvfb()
    try:
        x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.sync()
        env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        env["DISPLAY"] = name
        figures = {key: [] for key in programs}
        with tempfile.TemporaryDirectory() as folder:
            for key, program in programs.items():  # warm the caches
                one_start(program, x, env, folder)
            for _ in range(runs):
                for key, program in programs.items():
                    figures[key].append(one_start(program, x, env, folder))
    finally:
        server.terminate()
        server.wait()
    medians = {key: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v))
               for key, v in figures.items()}
    print(f"{runs} starts each, medians:")
    print(f"{'':10} {'mapped':>10} {'peak memory':>12}")
    for key, (t, m) in medians.items():
        print(f"{key:10} {t:8.1f} ms {m:8.1f} MiB")
    time_ratio = medians["pelmora"][0] / medians["floor"][0]
    memory_ratio = medians["pelmora"][1] / medians["floor"][1]
    print(f"{'ratio':10} {time_ratio:9.2f}x {memory_ratio:11.2f}x")
    met = time_ratio <= TIME_GOAL and memory_ratio <= MEMORY_GOAL
    print(f"goal: at most {TIME_GOAL}x the time and {MEMORY_GOAL}x the memory: "
          + ("met" if met else "not met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

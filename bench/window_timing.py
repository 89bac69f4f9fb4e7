#!/usr/bin/env python3
"""The wizard's window timed as a whole process, side by side with a bare Qt
dialog of the same size, on the offscreen platform and under Xvfb.

    python3 bench/window_timing.py [--build build/default] [--runs 31] [--no-xvfb]

For each platform: start to first paint and peak memory of the wizard
(trelvo_window_probe start) against the bare dialog (trelvo_bare_dialog_probe,
a tree, a stacked widget and a page of 30 controls, sized like the sheet),
run in pairs, one after the other, the order swapped at each pair so that
neither always runs second. Each pair gives a ratio; the ratios' median is
the figure to quote (the machine may be shared: the pairs see the same
load, and the load average is printed with the figures). Then the first visit
of every page (visits) and OK to the project written (ok, pressed 1.5 s after
the first paint, as a user looking over the pages would). Wall times are
from the spawn to the end of the process, the in-process times from main()
to the first paint. The probes run in a folder of their own, with a
configuration folder of their own (XDG_CONFIG_HOME), so that a size kept by
an earlier run of the wizard does not change the sheet's size.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def run(argv, env, cwd):
    """Runs a probe: its output lines as a dict of lists, wall ms, peak RSS MB."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"{argv} ended with {child.returncode}:\n{out}")
    values = {}
    for line in out.splitlines():
        name, _, rest = line.partition(" ")
        values.setdefault(name, []).append(rest)
    if "error" in values:
        raise SystemExit(f"{argv}: {values['error']}")
    return values, wall, usage.ru_maxrss / 1024


def median(values):
    return statistics.median(values) if values else float("nan")


def load_text():
    one, five, _ = os.getloadavg()
    return f"load average {one:.1f} (5 min {five:.1f}) on {os.cpu_count()} CPUs"


def measure(build, platform, env, runs):
    window = os.path.join(build, "bench", "trelvo_window_probe")
    bare = os.path.join(build, "bench", "trelvo_bare_dialog_probe")
    folder = tempfile.mkdtemp(prefix="trelvo-window-timing-")
    env = dict(env, XDG_CONFIG_HOME=os.path.join(folder, "config"))
    try:
        first, _, _ = run([window, "start"], env, folder)  # writes the template folder
        width, height = first["sheet_size"][0].split("x")
        rows = {k: [] for k in ("wiz_wall", "bare_wall", "wiz_paint", "bare_paint", "wiz_rss", "bare_rss")}
        ratios = {k: [] for k in ("wall", "paint", "rss")}
        before = load_text()
        for pair in range(runs):
            def wizard():
                values, wall, rss = run([window, "start"], env, folder)
                return wall, float(values["start_to_first_paint"][0]), rss

            def dialog():
                values, wall, rss = run([bare, width, height], env, folder)
                return wall, float(values["start_to_first_paint"][0]), rss

            if pair % 2 == 0:
                w = wizard()
                b = dialog()
            else:
                b = dialog()
                w = wizard()
            for key, wv, bv in zip(("wall", "paint", "rss"), w, b):
                rows["wiz_" + key].append(wv)
                rows["bare_" + key].append(bv)
                ratios[key].append(wv / bv)
        m = {k: median(v) for k, v in rows.items()}
        r = {k: median(v) for k, v in ratios.items()}
        print(f"[{platform}] sheet {width}x{height}, {runs} pairs, medians; {before}, after: {load_text()}")
        print(f"  start to exit after first paint: wizard {m['wiz_wall']:.1f} ms, bare dialog {m['bare_wall']:.1f} ms,"
              f" ratio of the pairs {r['wall']:.3f}")
        print(f"  main() to first paint:           wizard {m['wiz_paint']:.1f} ms, bare dialog {m['bare_paint']:.1f} ms,"
              f" ratio of the pairs {r['paint']:.3f}")
        print(f"  peak memory:                     wizard {m['wiz_rss']:.1f} MB, bare dialog {m['bare_rss']:.1f} MB,"
              f" ratio of the pairs {r['rss']:.3f}")

        visits = {}
        longest = []
        for _ in range(runs):
            values, _, _ = run([window, "visits"], env, folder)
            for line in values.get("visit", []):
                ms, _, page = line.partition(" ")
                visits.setdefault(page, []).append(float(ms))
            longest.append(float(values["visit_longest"][0]))
        worst = max(visits, key=lambda page: median(visits[page]))
        print(f"  first visit of a page: median of the longest {median(longest):.1f} ms;"
              f" slowest page {worst} {median(visits[worst]):.1f} ms; {load_text()}")
        for page in visits:
            print(f"    {median(visits[page]):6.1f} ms  {page}")

        oks = {k: [] for k in ("ok_to_written", "ok_to_dialog_painted", "confirmed_to_written")}
        repaints = []
        for _ in range(runs):
            values, _, _ = run([window, "ok"], env, folder)
            if values.get("written") != ["1"]:
                raise SystemExit("the ok run wrote no project")
            for k in oks:
                oks[k].append(float(values[k][0]))
            repaints.append(int(values["sheet_paints_before_written"][0]))
        print(f"  OK to written (confirmation excluded): {median(oks['ok_to_written']):.1f} ms"
              f" (OK to dialog painted {median(oks['ok_to_dialog_painted']):.1f} ms,"
              f" confirmed to written {median(oks['confirmed_to_written']):.1f} ms);"
              f" sheet paints between the confirmation and the write: {max(repaints)} at most; {load_text()}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--no-xvfb", action="store_true")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    measure(args.build, "offscreen", dict(base, QT_QPA_PLATFORM="offscreen"), args.runs)
    if args.no_xvfb:
        return
    display = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        measure(args.build, "xcb under Xvfb", dict(base, QT_QPA_PLATFORM="xcb", DISPLAY=f":{display}"), args.runs)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()

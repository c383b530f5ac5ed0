#!/usr/bin/env python3
"""Busway's frames beside a peer's and beside the floor, measured in one run.

Runs, one after the other and round after round, on the same cores and the same display (an
Xvfb of 1280x720 of its own, Mesa's llvmpipe): Busway driving the test-drive scene, level 1 and
level 10 in rain; the floor program (three full-screen layers of lit, depth-tested shading);
the peer kart racer (Debian's supertuxkart) in a race driven by its own AI; and both games'
menus, for their memory. Every program gets the same swap-timestamp library preloaded
(libswap_shim.so), so every frame time is the interval between two swaps returning, whatever
the program logs of itself. Prints median, p95 and p99 for each case, the ratios against the
peer's race (median and p99), the multiple of the floor, the first non-blank frame and peak
memory of both games. See bench/frame-ratios/README.md.

    bench/frame-ratios/setup.sh          # once: the peer, Xvfb, the build
    bench/frame-ratios/frame_ratios.py   # about 3 minutes a round
"""

import argparse
import json
import os
import signal
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
BUSWAY_SETTINGS = '[ads]\nconsent = "not-required"\n[window]\nmax_fps = -1\n'
DROP_FRAMES = 30  # warm-up after each case's start of measuring

BUSWAY_DRIVES = [
    ("test-drive", ["--scene", "test-drive"], "drive-test-drive.txt"),
    ("level 1", ["--scene", "level", "--level", "1"], "drive-level1.txt"),
    ("level 10 in rain", ["--scene", "level", "--level", "10"], "drive-level10-rain.txt"),
]


def percentile(values, p):
    """Nearest rank, as tools/frame-report.py and bench_frames do."""
    if not values:
        return float("nan")
    v = sorted(values)
    rank = min(max(int(-(-p * len(v) // 1)), 1), len(v))
    return v[rank - 1]


def read_swaps(path):
    """The swap log: (swap times in ns, the first non-blank frame's time or None)."""
    swaps, nonblank = [], None
    try:
        lines = Path(path).read_text().splitlines()
    except FileNotFoundError:
        return swaps, nonblank
    for line in lines:
        if line.startswith("nonblank "):
            nonblank = int(line.split()[1])
        elif line.strip():
            swaps.append(int(line))
    return swaps, nonblank


def intervals_ms(swaps):
    return [(b - a) / 1e6 for a, b in zip(swaps, swaps[1:])]


def frames_after_mark(frame_log, mark="driving"):
    """How many frames Busway's frame log has after its '# mark MARK' line."""
    count, taking = 0, False
    for line in Path(frame_log).read_text().splitlines():
        if line == "# mark " + mark:
            taking = True
        elif taking and line and not line.startswith("#"):
            count += 1
    return count


class Display:
    """An Xvfb of its own, on the measured cores, so nothing else draws into it."""

    def __init__(self, cores, size):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["taskset", "-c", cores, "Xvfb", "-displayfd", str(write), "-screen", "0",
             size + "x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise SystemExit("frame_ratios: Xvfb did not start (is it installed? setup.sh)")
        self.name = ":" + number

    def close(self):
        self.proc.terminate()
        self.proc.wait()


class Runner:
    def __init__(self, args, display, work):
        self.args = args
        self.display = display
        self.work = work
        self.shim = Path(args.build) / "bench" / "libswap_shim.so"
        cores = len(args.cores.split(","))
        self.env = dict(os.environ, DISPLAY=display.name, LIBGL_ALWAYS_SOFTWARE="1",
                        GALLIUM_DRIVER="llvmpipe", LP_NUM_THREADS=str(cores),
                        SDL_AUDIODRIVER="dummy")
        self.env.pop("WAYLAND_DISPLAY", None)
        # The peer keeps its configuration and its cache of converted textures from run to
        # run (the first start converts every kart's textures, minutes on two cores): what a
        # player's second start is like.
        self.peer_home = Path(args.peer_home)
        self.peer_home.mkdir(parents=True, exist_ok=True)
        self.peer_env = dict(self.env, ALSOFT_DRIVERS="null", HOME=str(self.peer_home),
                             XDG_CONFIG_HOME=str(self.peer_home / "config"),
                             XDG_DATA_HOME=str(self.peer_home / "data"),
                             XDG_CACHE_HOME=str(self.peer_home / "cache"))

    def spawn(self, argv, env, out, stop_after=None):
        """Runs argv on the cores with the shim, to its end (or SIGTERM after stop_after s).

        Returns (start ns, exit status, peak resident MB, the swap log's path)."""
        swaps = out.with_suffix(".swaps")
        swaps.unlink(missing_ok=True)
        env = dict(env, LD_PRELOAD=str(self.shim), BUSWAY_SWAP_LOG=str(swaps))
        start = time.monotonic_ns()
        with open(out, "w") as log:
            proc = subprocess.Popen(["taskset", "-c", self.args.cores] + argv, env=env,
                                    stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
            def stop(sig):
                try:
                    os.killpg(proc.pid, sig)
                except ProcessLookupError:
                    pass  # already gone
            limit = stop_after if stop_after else self.args.timeout
            timer = threading.Timer(limit, stop, (signal.SIGTERM,))
            killer = threading.Timer(limit + 15, stop, (signal.SIGKILL,))
            timer.start()
            killer.start()
            _, status, usage = os.wait4(proc.pid, 0)
            timer.cancel()
            killer.cancel()
            proc.returncode = os.waitstatus_to_exitcode(status)
        return start, proc.returncode, usage.ru_maxrss / 1024.0, swaps

    def busway(self, label, scene_args, script, seconds=None):
        run = self.work / ("busway-" + label.replace(" ", "-"))
        shutil.rmtree(run, ignore_errors=True)
        (run / "data").mkdir(parents=True)
        (run / "settings.toml").write_text(BUSWAY_SETTINGS)
        argv = [str(Path(self.args.build) / "busway")] + scene_args + [
            "--data-dir", str(run / "data"), "--config", str(run / "settings.toml"),
            "--seconds", str(seconds or self.args.seconds)]
        if script:
            argv += ["--script", str(SOURCE / "bench" / "scripts" / script),
                     "--frame-log", str(run / "frames.log")]
        start, code, peak, swap_log = self.spawn(argv, self.env, run / "output.txt")
        swaps, nonblank = read_swaps(swap_log)
        frames = []
        if script and code == 0:
            # The frames after the script's mark are the last ones the program swapped.
            after = frames_after_mark(run / "frames.log")
            frames = intervals_ms(swaps[-(after + 1):])[DROP_FRAMES:] if after else []
        return {"code": code, "frames": frames, "peak_mb": peak,
                "first_s": (nonblank - start) / 1e9 if nonblank else None}

    def floor(self):
        out = self.work / "floor.txt"
        start, code, peak, swap_log = self.spawn(
            [str(Path(self.args.build) / "bench" / "frame_floor"), str(self.args.floor_seconds)],
            self.env, out)
        swaps, _ = read_swaps(swap_log)
        return {"code": code, "frames": intervals_ms(swaps)[DROP_FRAMES:], "peak_mb": peak,
                "first_s": None}

    def peer(self, race):
        out = self.work / ("peer-race.txt" if race else "peer-menu.txt")
        # Texture compression and the advanced pipeline (dynamic lights) off: with either, the
        # peer's start did not reach the race in 20 minutes on two cores of llvmpipe.
        argv = [self.args.peer, "--windowed",
                "--screensize=" + self.args.size, "--disable-texture-compression",
                "--disable-dynamic-lights"]
        if race:
            argv += ["--race-now", "--track=" + self.args.track, "--numkarts=4",
                     "--laps=99", "--profile-time=" + str(self.args.peer_seconds)]
        start, code, peak, swap_log = self.spawn(
            argv, self.peer_env, out, stop_after=None if race else self.args.menu_seconds)
        swaps, nonblank = read_swaps(swap_log)
        frames = []
        if race:
            # The race's frames: those after the track's load, the first wait of over a second
            # once its loading screen shows (a step of that screen takes well under one).
            gaps = intervals_ms(swaps)
            load = next((i for i, g in enumerate(gaps) if i >= 5 and g > 1000), None)
            begin = swaps[load + 1] if load is not None else 0
            frames = intervals_ms([s for s in swaps if s >= begin])[DROP_FRAMES:]
        return {"code": code, "frames": frames, "peak_mb": peak,
                "first_s": (nonblank - start) / 1e9 if nonblank else None}


def summary(runs):
    frames = [f for r in runs for f in r["frames"]]
    firsts = [r["first_s"] for r in runs if r["first_s"] is not None]
    peaks = [r["peak_mb"] for r in runs]
    return {"frames": len(frames), "median": percentile(frames, 0.5),
            "p95": percentile(frames, 0.95), "p99": percentile(frames, 0.99),
            "first_s": percentile(firsts, 0.5) if firsts else float("nan"),
            "peak_mb": max(peaks) if peaks else float("nan")}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=str(SOURCE / "build" / "release"),
                    help="the build with busway, bench/frame_floor and bench/libswap_shim.so")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--cores", default="0,1", help="taskset's list (default 0,1)")
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--seconds", type=float, default=25,
                    help="each Busway drive's whole run, start-up and intro included")
    ap.add_argument("--floor-seconds", type=float, default=12)
    ap.add_argument("--peer", default=shutil.which("supertuxkart") or "/usr/games/supertuxkart")
    ap.add_argument("--track", default="lighthouse")
    ap.add_argument("--peer-seconds", type=int, default=25, help="the race's --profile-time")
    ap.add_argument("--menu-seconds", type=float, default=15,
                    help="how long each game's menu runs before it is closed (its peak memory)")
    ap.add_argument("--peer-home", default=str(Path(os.environ.get(
        "XDG_CACHE_HOME", Path.home() / ".cache")) / "busway-frame-ratios" / "supertuxkart"))
    ap.add_argument("--timeout", type=float, default=600, help="a run that takes longer ends")
    ap.add_argument("--json", help="also write the summary and every run's figures here")
    ap.add_argument("--keep", action="store_true", help="keep the runs' folder (printed)")
    args = ap.parse_args(argv)
    build = Path(args.build)
    for need in [build / "busway", build / "bench" / "frame_floor",
                 build / "bench" / "libswap_shim.so"]:
        if not need.exists():
            raise SystemExit(f"frame_ratios: {need} is missing (bench/frame-ratios/setup.sh)")
    if not Path(args.peer).exists():
        raise SystemExit(f"frame_ratios: no peer at {args.peer} (bench/frame-ratios/setup.sh)")

    work = Path(tempfile.mkdtemp(prefix="busway-frame-ratios-"))
    display = Display(args.cores, args.size)
    runner = Runner(args, display, work)
    warm = runner.peer_home / "warm"
    if not warm.exists():
        print("warming the peer's texture cache (its first start; not measured)",
              file=sys.stderr, flush=True)
        r = runner.peer(race=True)
        report_run(-1, "peer race (warm-up)", r)
        if r["code"] == 0:
            warm.write_text("the first race ran; its cache is filled\n")
    cases = [label for label, _, _ in BUSWAY_DRIVES] + ["floor", "peer race", "Busway menu",
                                                         "peer menu"]
    runs = {c: [] for c in cases}
    try:
        for n in range(args.rounds):
            for label, scene_args, script in BUSWAY_DRIVES:
                runs[label].append(runner.busway(label, scene_args, script))
                report_run(n, label, runs[label][-1])
            runs["floor"].append(runner.floor())
            report_run(n, "floor", runs["floor"][-1])
            runs["peer race"].append(runner.peer(race=True))
            report_run(n, "peer race", runs["peer race"][-1])
            runs["Busway menu"].append(runner.busway("menu", [], None, args.menu_seconds))
            report_run(n, "Busway menu", runs["Busway menu"][-1])
            runs["peer menu"].append(runner.peer(race=False))
            report_run(n, "peer menu", runs["peer menu"][-1])
    finally:
        display.close()
        if args.keep:
            print(f"runs kept in {work}", file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)

    s = {c: summary(runs[c]) for c in cases}
    print_table(args, s, runs)
    if args.json:
        Path(args.json).write_text(json.dumps({"summary": s, "runs": runs}, indent=1))
    missing = [c for c in cases[:5] if not s[c]["frames"]]
    if missing:
        print("frame_ratios: no frames measured for " + ", ".join(missing) +
              " (run with --keep and read its output)", file=sys.stderr)
        return 1
    return 0


def report_run(n, label, r):
    first = f", first non-blank frame {r['first_s']:.3f} s" if r["first_s"] else ""
    median = percentile(r["frames"], 0.5)
    when = f"round {n + 1}" if n >= 0 else "before the rounds"
    print(f"{when}: {label}: exit {r['code']}, {len(r['frames'])} frames, median "
          f"{median:.1f} ms, peak {r['peak_mb']:.0f} MB{first}", file=sys.stderr, flush=True)


def print_table(args, s, runs):
    peer, floor = s["peer race"], s["floor"]
    print(f"\nframes on cores {args.cores}, Xvfb {args.size}, llvmpipe, {args.rounds} rounds "
          f"alternating; the frame is swap to swap, the first {DROP_FRAMES} of each run dropped\n")
    print(f"| case | frames | median / p95 / p99 ms | peer's median / p99 over it | "
          f"floor multiple |")
    print("|---|---|---|---|---|")
    for label, _, _ in BUSWAY_DRIVES:
        c = s[label]
        print(f"| {label} | {c['frames']} | {c['median']:.1f} / {c['p95']:.1f} / {c['p99']:.1f} "
              f"| {peer['median'] / c['median']:.1f}x / {peer['p99'] / c['p99']:.1f}x "
              f"| {c['median'] / floor['median']:.2f}x |")
    print(f"| floor | {floor['frames']} | {floor['median']:.1f} / {floor['p95']:.1f} / "
          f"{floor['p99']:.1f} | | 1x |")
    print(f"| peer race ({args.track}) | {peer['frames']} | {peer['median']:.1f} / "
          f"{peer['p95']:.1f} / {peer['p99']:.1f} | 1x | {peer['median'] / floor['median']:.2f}x |")
    for c in [label for label, _, _ in BUSWAY_DRIVES] + ["floor", "peer race"]:
        stalls = [f for r in runs[c] for f in r["frames"] if f > 1000]
        if stalls:
            print(f"{c}: {len(stalls)} frames over a second, the longest {max(stalls) / 1000:.1f} s")

    def first(cases):
        return percentile([r["first_s"] for c in cases for r in runs[c] if r["first_s"]], 0.5)
    ours = first([label for label, _, _ in BUSWAY_DRIVES] + ["Busway menu"])
    theirs = first(["peer race", "peer menu"])
    print(f"\nfirst non-blank frame (median of every run of each): Busway {ours:.3f} s, peer "
          f"{theirs:.3f} s: {theirs / ours:.1f}x sooner")
    bm, bl = s["Busway menu"]["peak_mb"], s["level 1"]["peak_mb"]
    pm, pr = s["peer menu"]["peak_mb"], peer["peak_mb"]
    print(f"peak memory, menu / driving (level 1; the peer's race): Busway {bm:.0f} / {bl:.0f} MB,"
          f" peer {pm:.0f} / {pr:.0f} MB: {pm / bm:.1f}x / {pr / bl:.1f}x leaner")
    b10 = s["level 10 in rain"]["peak_mb"]
    print(f"peak memory, level 10 in rain: {b10:.0f} MB ({pr / b10:.1f}x leaner than the race)")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

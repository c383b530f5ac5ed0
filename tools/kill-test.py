#!/usr/bin/env python3
"""Kills scripted play with SIGKILL, again and again, and checks that nothing stored or queued
is lost beyond the last second before each kill.

    tools/kill-test.py [RUNS] [--busway build/release/busway]

Every run shares one data folder. Its script stores a rising "Coin" and a key of its own, and
logs an analytics event after each write, for a collector that never answers, so the outbox is
never empty. Each run is killed at a random moment; one second before it the events file is
read. After the kill:
  - every event of that reading is in the outbox (once: none lost, none doubled);
  - the store opens undamaged, "Coin" holds at least the value stored before the last event
    of that reading, and every earlier run's own key is still there.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def event_names(path):
    names = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                p = line.find('"name":"k')
                if p >= 0:
                    names.append(line[p + 8:line.find('"', p + 8)])
    except FileNotFoundError:
        pass
    return names


def prefs(busway, data):
    out = subprocess.run([busway, "prefs", "list", "--data-dir", data], capture_output=True,
                         text=True, timeout=60)
    values = {}
    for line in out.stdout.splitlines():
        parts = line.split("\t")
        if len(parts) == 3:
            values[parts[0]] = parts[2]
    return out.returncode, values


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("runs", type=int, nargs="?", default=300)
    ap.add_argument("--busway", default=os.path.join(ROOT, "build/release/busway"))
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="busway-kill-")
    config = os.path.join(data, "settings.toml")
    with open(config, "w") as f:
        f.write('[backend]\ndependency_status = "available"\n'
                'analytics_collector = "http://127.0.0.1:9/collect"\n')
    events = os.path.join(data, "analytics.jsonl")
    outbox = os.path.join(data, "analytics_outbox.jsonl")
    lost_events = lost_values = doubled = damaged = not_killed = 0
    coin_floor = 0
    own_keys = []
    total_checked = 0
    checked = set()
    reported = set()  # keys found missing once are not counted again
    for run in range(1, args.runs + 1):
        script = os.path.join(data, "play.txt")
        with open(script, "w") as f:
            f.write("wait 0.05\nset-pref Run%d %d\n" % (run, run))
            for step in range(1, 400):
                f.write("set-pref Coin %d\n" % (run * 1000 + step))
                f.write("call Firebase FirebaseAnalyticsHandler.LogFirebaseEvent k%d_%d\n"
                        % (run, step))
                f.write("wait 0.1\n")
        # Headless frames are not paced: at 1/60 s a step the game clock runs hundreds of
        # times faster than the wall clock; this step keeps the two near each other.
        proc = subprocess.Popen([args.busway, "--headless", "--dt", "0.000002", "--data-dir", data,
                                 "--config", config, "--script", script],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        life = rng.uniform(1.3, 3.5)
        time.sleep(life - 1.0)
        before = event_names(events)
        time.sleep(1.0)
        if proc.poll() is not None:
            not_killed += 1
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        queued = event_names(outbox)
        queued_set = set(queued)
        mine = [n for n in before if n.startswith("k%d_" % run)]
        lost = [n for n in mine if n not in queued_set]
        checked.update(mine)
        lost_events += len(lost)
        doubled += len(queued) - len(queued_set)
        total_checked += len(mine)
        code, values = prefs(args.busway, data)
        with open(os.path.join(data, "busway.log"), errors="replace") as f:
            log = f.read()
        damaged = sum(1 for line in log.splitlines()
                      if "store: " in line and "is damaged" in line)
        if mine:
            step = max(int(n.split("_")[1]) for n in mine)
            coin_floor = max(coin_floor, run * 1000 + step)
            own_keys.append("Run%d" % run)
        coin = int(values.get("Coin", "0"))
        missing = [k for k in own_keys if k not in values and k not in reported]
        reported.update(missing)
        if code != 0 or coin < coin_floor or missing:
            coin_floor = min(coin_floor, coin)  # counted once, not again at every later run
            lost_values += 1
            print("run %d: Coin %d below %d, missing %s (prefs exit %d)"
                  % (run, coin, coin_floor, missing[:5], code))
        if lost:
            print("run %d: %d events lost from the outbox: %s" % (run, len(lost), lost[:5]))
        if run % 25 == 0:
            print("%d kills: %d events checked, outbox %d lines" % (run, total_checked,
                                                                     len(queued)))
            sys.stdout.flush()
    # Earlier runs' events wait too (up to the outbox bound of 10000).
    final = set(event_names(outbox))
    earlier_lost = len([n for n in checked if n not in final]) if len(checked) < 10000 else 0
    lost_events += earlier_lost
    print("kills: %d (runs that ended before their kill: %d)" % (args.runs, not_killed))
    print("events written more than 1 s before a kill: %d; lost from the outbox: %d; doubled: %d"
          % (total_checked, lost_events, doubled))
    print("runs after which a stored value older than 1 s was missing: %d" % lost_values)
    print("store found damaged at a launch: %d" % damaged)
    print("data folder: %s" % data)
    return 0 if lost_events == 0 and lost_values == 0 and doubled == 0 and damaged == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

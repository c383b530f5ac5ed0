#!/usr/bin/env python3
"""Sums up a busway frame log (busway --frame-log FILE, docs/frame-log.md).

    tools/frame-report.py FILE [--after MARK] [--skip N] [--column NAME] [--json]

Prints the count, median, p95, p99 and worst of the present-to-present interval (or another
column), the median of each phase, and the worst ten frames with their phases. --after MARK
takes only the frames after the first "# mark MARK" line (written by the script command
frame-log-mark); --skip N drops the first N of the frames taken (warm-up).
"""
import argparse
import json
import sys

COLUMNS = ["frame", "real_s", "interval_ms", "update_ms", "physics_ms", "render_ms",
           "present_ms", "wait_ms"]


def read_log(path, after=None):
    frames, taking, errors = [], after is None, []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            if line.startswith("#"):
                if after is not None and line == "# mark " + after:
                    taking = True
                continue
            parts = line.split()
            if len(parts) < len(COLUMNS):
                errors.append(f"{path}:{number}: expected {len(COLUMNS)} numbers, found "
                              f"{len(parts)}")
                continue
            try:
                values = [float(p) for p in parts[:len(COLUMNS)]]
            except ValueError:
                errors.append(f"{path}:{number}: not a number in '{line}'")
                continue
            if taking:
                frames.append(dict(zip(COLUMNS, values)))
    if after is not None and not taking:
        errors.append(f"{path}: no '# mark {after}' line")
    return frames, errors


def percentile(values, p):
    """Nearest-rank percentile of values (p from 0 to 100)."""
    if not values:
        return 0.0
    ordered = sorted(values)
    rank = max(1, min(len(ordered), int(-(-p * len(ordered) // 100))))
    return ordered[rank - 1]


def summary(frames, column="interval_ms"):
    values = [f[column] for f in frames]
    result = {
        "frames": len(frames),
        "median": percentile(values, 50),
        "p95": percentile(values, 95),
        "p99": percentile(values, 99),
        "worst": max(values) if values else 0.0,
        "phases_median": {c: percentile([f[c] for f in frames], 50) for c in COLUMNS[3:]},
        "worst_ten": sorted(frames, key=lambda f: f[column], reverse=True)[:10],
    }
    if frames:
        span = frames[-1]["real_s"] - frames[0]["real_s"]
        result["fps"] = (len(frames) - 1) / span if span > 0 else 0.0
    return result


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("file")
    ap.add_argument("--after", help="only frames after the line '# mark AFTER'")
    ap.add_argument("--skip", type=int, default=0, help="drop the first N frames taken")
    ap.add_argument("--column", default="interval_ms", choices=COLUMNS[2:])
    ap.add_argument("--json", action="store_true", help="print the figures as JSON")
    args = ap.parse_args(argv)
    try:
        frames, errors = read_log(args.file, args.after)
    except OSError as e:
        print(f"frame-report: {e}", file=sys.stderr)
        return 2
    for e in errors:
        print(f"frame-report: {e}", file=sys.stderr)
    if args.after is not None and errors and not frames:
        return 2
    frames = frames[args.skip:]
    if not frames:
        print(f"frame-report: {args.file}: no frames", file=sys.stderr)
        return 2
    s = summary(frames, args.column)
    if args.json:
        print(json.dumps(s, indent=1))
        return 0
    print(f"{s['frames']} frames, {s.get('fps', 0):.1f} fps  ({args.column})")
    print(f"median {s['median']:.2f} ms  p95 {s['p95']:.2f} ms  p99 {s['p99']:.2f} ms  "
          f"worst {s['worst']:.2f} ms")
    print("phase medians: " + "  ".join(
        f"{c[:-3]} {v:.2f}" for c, v in s["phases_median"].items()))
    print("worst ten:")
    print("  frame     real_s  interval  update  physics  render  present    wait")
    for f in s["worst_ten"]:
        print(f"  {int(f['frame']):5d}  {f['real_s']:9.3f}  {f['interval_ms']:8.2f}  "
              f"{f['update_ms']:6.2f}  {f['physics_ms']:7.2f}  {f['render_ms']:6.2f}  "
              f"{f['present_ms']:7.2f}  {f['wait_ms']:6.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Peak memory of the headless host over a session's history.

Runs build-bench/bin/headless-host on a fresh copy of the staged host root, in
one process per figure, and reports its peak resident memory (the kernel's
maximum resident set size of the process):

  cycles N  N times: create a lander, step once, delete it (each with a name of
            its own, its trace recording as a script has it by default);
  loads N   N loads of the benchmark world of 1,000 vessels (at rest).

Memory that follows the live world gives the same peak for 2,000 cycles as for
20,000, and for 4 loads as for 40.

  bench/memory_growth.py [--build build-bench] [--cycles 2000 20000] [--loads 4 40]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

TIME = "/usr/bin/time"  # GNU time


def peak_kib(host, root, script, tmp):
    """Runs the host on a script; its peak resident memory in KiB.

    Measured by GNU time, a small process of its own that starts the host: a
    process that this one forked would count this one's memory as its own
    before it turned into the host."""
    report = os.path.join(tmp, "peak.txt")
    run = subprocess.run([TIME, "-f", "%M", "-o", report, host, "--root", root, script],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"{script} failed: {run.stderr}")
    with open(report) as f:
        return int(f.read().split()[-1])


def cycles_script(n):
    lines = []
    for i in range(n):
        lines += [f"create C{i} Vandor", "step", f"delete C{i}"]
    return "\n".join(lines) + "\n"


def loads_script(n):
    return "scenario Scenarios/bench.scn\n" * n


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--cycles", type=int, nargs="*", default=[2000, 20000])
    ap.add_argument("--loads", type=int, nargs="*", default=[4, 40])
    ap.add_argument("--json", action="store_true", help="the figures as one JSON object, MiB")
    args = ap.parse_args()

    host = os.path.join(args.build, "bin", "headless-host")
    maker = os.path.join(args.build, "bin", "bench_scenario")
    staged = os.path.join(args.build, "hostroot")
    for p in (host, maker, staged, TIME):
        if not os.path.exists(p):
            sys.exit(f"{p} is missing: build the bench preset first (cmake --workflow --preset bench)"
                     + (" and install GNU time (apt-get install time)" if p == TIME else ""))

    with tempfile.TemporaryDirectory(prefix="memory-growth-") as tmp:
        root = os.path.join(tmp, "root")
        shutil.copytree(staged, root)
        subprocess.run([maker, "1000", os.path.join(root, "Scenarios", "bench.scn")], check=True)
        figures = {}
        for what, counts, make in (("cycles", args.cycles, cycles_script), ("loads", args.loads, loads_script)):
            for n in counts:
                script = os.path.join(tmp, f"{what}_{n}.txt")
                with open(script, "w") as f:
                    f.write(make(n))
                kib = peak_kib(host, root, script, tmp)
                figures[f"{what}_{n}"] = kib / 1024
                if not args.json:
                    print(f"{what} {n:>6}  peak {kib / 1024:8.1f} MiB")
        if args.json:
            print(json.dumps(figures))


if __name__ == "__main__":
    main()

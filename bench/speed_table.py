#!/usr/bin/env python3
"""Measures the host's speed and memory and writes the tables of docs/speed.md.

Runs, from an optimised build (the bench preset):

  build-bench/bin/host_bench     CPU time of a step, a load, a save, a teardown
  build-bench/bin/pickup_bench   the crew pickup's walk and scans
  bench/callgrind_step.py        instructions and cache misses of a step, and of
                                 a load, a save, a teardown (valgrind)
  bench/memory_growth.py         peak memory over a session's history

and puts what they measured, with the date, the machine and each command,
between the markers of docs/speed.md, in place of what stood there. The
tables are never written by hand.

  bench/speed_table.py [--build build-bench] [--doc docs/speed.md] [--print]
"""
import argparse
import datetime
import json
import os
import platform
import re
import subprocess
import sys

BEGIN = "<!-- speed tables: written by bench/speed_table.py -->"
END = "<!-- end of the speed tables -->"


def run(cmd, shown):
    """Runs a command; its standard output. `shown` is the command as the tables name it."""
    print("running:", shown, file=sys.stderr)
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"{shown} failed:\n{done.stderr}")
    return done.stdout


# Each benchmark is run this many times, the runs of all of them shuffled
# together, and the median is shown: the machine is shared, and a run that
# another process slowed down counts for no more than one of nine.
REPETITIONS = ["--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true"]


def benchmarks(build, program, pattern):
    shown = f"build-bench/bin/{program} --benchmark_filter='{pattern}' " + " ".join(REPETITIONS)
    out = run([os.path.join(build, "bin", program), f"--benchmark_filter={pattern}", "--benchmark_format=json",
               *REPETITIONS], shown)
    found = {}
    for b in json.loads(out)["benchmarks"]:
        if "error_occurred" in b and b["error_occurred"]:
            sys.exit(f"{program}: {b['name']}: {b.get('error_message')}")
        if b.get("aggregate_name") == "median":
            found[b["run_name"]] = b
    return found


def ms(b):
    """CPU time of one iteration, ms."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["cpu_time"] * scale


def us(b):
    return ms(b) * 1e3


def shown(b):
    """CPU time of one iteration, in ms or, below 0.1 ms, in us, to three places."""
    t = ms(b)
    return f"{t:.3g} ms" if t >= 0.1 else f"{t * 1e3:.3g} us"


def callgrind(here, build, *args):
    cmd = [sys.executable, os.path.join(here, "callgrind_step.py"), "--build", build, "--json", *args]
    return json.loads(run(cmd, "bench/callgrind_step.py " + " ".join(args)))


def k(n):
    """Instructions as 3.01 M, 300 k, 950."""
    if n >= 1e6:
        return f"{n / 1e6:.3g} M"
    if n >= 1e4:
        return f"{n / 1e3:.3g} k"
    return f"{n:,.0f}"


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else float("nan")
    return f"{model}, {os.cpu_count()} processors, load average {load:.1f} at the start"


def tables(here, build):
    date = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    lines = [BEGIN, "", f"Measured on {date} by `bench/speed_table.py` on {machine()}.", ""]

    # The moving world through the run guard, both sizes in one run.
    moving = benchmarks(build, "host_bench", "BM_MovingStep")
    resting = benchmarks(build, "host_bench", "BM_Step/")
    phases = benchmarks(build, "host_bench", "BM_Load|BM_Save|BM_Teardown")

    def step(world, n, trace):
        name = ("BM_MovingStep" if world is moving else "BM_Step") + f"/vessels:{n}/trace:{trace}"
        return world[name]

    lines += ["One step of the moving world (drifting, tumbling, one dust devil in three burning its drive)",
              "at dt 0.1 through the run guard, as `step` and `run` take it; CPU time of both sizes from one",
              "run of `build-bench/bin/host_bench --benchmark_filter='BM_MovingStep'`, each the median of nine",
              "repetitions shuffled among each other:", "",
              "| CPU time a step | 1,000 vessels | 10,000 | 10,000 / 1,000 |", "|---|---:|---:|---:|"]
    for trace in (0, 1):
        a, b = step(moving, 1000, trace), step(moving, 10000, trace)
        lines.append(f"| trace {'on' if trace else 'off'} | {ms(a):.3f} ms ({0.1 / ms(a) * 1e3:,.0f}x real time) "
                     f"| {ms(b):.2f} ms ({0.1 / ms(b) * 1e3:,.0f}x) | {ms(b) / ms(a):.1f}x |")
    lines.append("")

    cg = {}
    for n, steps in ((1000, "6"), (10000, "3")):
        for trace in ("off", "on"):
            cg[(n, trace)] = callgrind(here, build, "--vessels", str(n), "--steps", steps, "--trace", trace,
                                       "--cache")
    lines += ["Instructions and simulated cache misses (48 KB first-level data cache, 1 MB last level) of",
              "the same step, the run guard counted, the average of 6 steps (3 at 10,000) after a first one;",
              "`bench/callgrind_step.py --vessels N --steps S --trace off|on --cache`:", "",
              "| a step of the moving world | 1,000 vessels | 10,000 | 10,000 / 1,000 |", "|---|---:|---:|---:|"]
    for trace in ("off", "on"):
        a, b = cg[(1000, trace)], cg[(10000, trace)]
        lines.append(f"| instructions, trace {trace} | {k(a['total'])} | {k(b['total'])} "
                     f"| {b['total'] / a['total']:.1f}x |")
        lines.append(f"| per vessel, trace {trace} | {a['per_vessel']:,.0f} | {b['per_vessel']:,.0f} | |")
        lines.append(f"| last-level misses per vessel, trace {trace} | {a['ll_misses_per_vessel']:.2f} "
                     f"| {b['ll_misses_per_vessel']:.2f} | |")
        lines.append(f"| first-level misses per vessel, trace {trace} | {a['d1_misses_per_vessel']:.2f} "
                     f"| {b['d1_misses_per_vessel']:.2f} | |")
        lines.append(f"| module work with its host calls, trace {trace} | {k(a['module_inclusive'])} "
                     f"| {k(b['module_inclusive'])} | {b['module_inclusive'] / a['module_inclusive']:.1f}x |")
        lines.append(f"| of which the pickup scans: own work + host queries, trace {trace} "
                     f"| {k(a['pickup_own'])} + {k(a['pickup_host'])} | {k(b['pickup_own'])} + "
                     f"{k(b['pickup_host'])} | |")
    lines.append("")

    lines += ["The world at rest (nothing moves; the dust devils' columns on), one step outside the run guard,",
              "`build-bench/bin/host_bench --benchmark_filter='BM_Step/'`:", "",
              "| CPU time a step | 100 vessels | 1,000 | 10,000 |", "|---|---:|---:|---:|"]
    for trace in (0, 1):
        cells = [f"{shown(step(resting, n, trace))} ({0.1 / ms(step(resting, n, trace)) * 1e3:,.0f}x)"
                 for n in (100, 1000, 10000)]
        lines.append(f"| trace {'on' if trace else 'off'} | " + " | ".join(cells) + " |")
    lines.append("")

    ph = {(p, n): callgrind(here, build, "--world", "rest", "--vessels", str(n), "--phase", p)
          for p in ("load", "save", "teardown") for n in (1000, 10000)}
    lines += ["Loading, saving and tearing down the world at rest: instructions from",
              "`bench/callgrind_step.py --world rest --vessels N --phase load|save|teardown`, CPU time from",
              "`build-bench/bin/host_bench --benchmark_filter='BM_Load|BM_Save|BM_Teardown'`:", "",
              "| | 1,000 vessels | 10,000 | 10,000 / 1,000 |", "|---|---:|---:|---:|"]
    names = {"load": "BM_Load", "save": "BM_Save", "teardown": "BM_Teardown"}
    for p in ("load", "save", "teardown"):
        a, b = ph[(p, 1000)]["total"], ph[(p, 10000)]["total"]
        ta, tb = ms(phases[f"{names[p]}/1000"]), ms(phases[f"{names[p]}/10000"])
        lines.append(f"| {p}: instructions | {k(a)} | {k(b)} | {b / a:.1f}x |")
        lines.append(f"| {p}: CPU time | {ta:.2f} ms | {tb:.1f} ms | {tb / ta:.1f}x |")
    lines.append("")

    pick = benchmarks(build, "pickup_bench", ".")
    lines += ["The crew pickup, `build-bench/bin/pickup_bench`: the walk of the vessel list (made again only",
              "when the list has changed), the check that tells whether it has, and one ship's scan:", "",
              "| CPU time | 100 vessels | 1,000 | 10,000 |", "|---|---:|---:|---:|"]
    rows = [("the walk of the vessel list, 100 crew figures", "BM_PickupWalk/vessels:{n}/figures:100"),
            ("the check of the list, unchanged", "BM_PickupCheck/vessels:{n}/figures:100"),
            ("one ship's scan, no crew figures", "BM_PickupScan/vessels:{n}/figures:0/trace:0"),
            ("one ship's scan, 100 crew figures far away", "BM_PickupScan/vessels:{n}/figures:100/trace:0")]
    for title, pattern in rows:
        if pattern.format(n=100) not in pick:
            continue
        lines.append(f"| {title} | " + " | ".join(f"{us(pick[pattern.format(n=n)]):.3g} us"
                                                for n in (100, 1000, 10000)) + " |")
    lines.append("")

    mem = json.loads(run([sys.executable, os.path.join(here, "memory_growth.py"), "--build", build, "--json"],
                         "bench/memory_growth.py"))
    lines += ["Peak memory of `headless-host` over a session's history, `bench/memory_growth.py` (create a",
              "lander, step, delete it, N times; or load the world of 1,000 vessels N times):", "",
              "| peak resident memory | | | growth |", "|---|---:|---:|---:|",
              f"| create, step, delete | 2,000 times: {mem['cycles_2000']:.1f} MiB | 20,000 times: "
              f"{mem['cycles_20000']:.1f} MiB | {mem['cycles_20000'] - mem['cycles_2000']:+.1f} MiB |",
              f"| load 1,000 vessels | 4 times: {mem['loads_4']:.1f} MiB | 40 times: {mem['loads_40']:.1f} MiB "
              f"| {mem['loads_40'] - mem['loads_4']:+.1f} MiB |", "", END]
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--doc", default=os.path.join(os.path.dirname(here), "docs", "speed.md"))
    ap.add_argument("--print", action="store_true", help="print the tables instead of writing them")
    args = ap.parse_args()
    text = tables(here, args.build)
    if args.print:
        print(text)
        return
    with open(args.doc, encoding="utf-8") as f:
        doc = f.read()
    pattern = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END), re.S)
    if not pattern.search(doc):
        sys.exit(f"{args.doc} has no place for the tables: it needs the lines\n{BEGIN}\n{END}")
    with open(args.doc, "w", encoding="utf-8") as f:
        f.write(pattern.sub(lambda _: text, doc))
    print(f"wrote the tables of {args.doc}", file=sys.stderr)


if __name__ == "__main__":
    main()

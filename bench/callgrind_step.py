#!/usr/bin/env python3
"""Instruction counts (and cache misses) of one time step of the headless host, under callgrind.

Runs build-bench/bin/headless-host on a fresh copy of the staged host root with
the benchmark world of N vessels (moving, or at rest with --world rest),
collects only inside the `step` command's guarded run (the run guard and
World::Step; or, with --phase, only inside loading, saving or tearing down that
world), and splits the instructions of an average step into:

  host    the host's own work, the host calls that modules make included;
  module  code in the module files (Modules/*.dll) and the C and C++ library
          calls that module code makes directly;
  module, inclusive
          everything the host's calls into module code cost (the callbacks),
          the host calls the modules make inside them and the trace included:
          what the modules' work costs the step;
  pickup  the crew pickup scans (AirlockChannel::DetectEntry, with the walk of
          the vessel list that the scans of a step share): their own work and
          the host queries they make (the part they cannot avoid).

With --cache, callgrind also simulates the caches (a 48 KB, 12-way first-level
data cache and a 1 MB, 16-way last level, 64-byte lines) and the report gives
the misses per step and per vessel and step. Instruction and miss counts do not
depend on the load of the machine, unlike times.

  bench/callgrind_step.py [--build build-bench] [--vessels 1000] [--steps 6]
                          [--world moving|rest] [--trace on|off|default]
                          [--phase step|load|save|teardown] [--cache] [--keep FILE]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from collections import defaultdict

# The scan, and the walk of the host's vessel list that it shares with every
# other ship's scan of the step.
PICKUP = "AirlockChannel::DetectEntry"
PICKUP_PARTS = (PICKUP, "CrewVesselList::")
STRING = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"
# The host function inside which each phase is collected; a step is the run
# guard's, which holds World::Step.
PHASES = {
    "step": "host::GuardedRun::Step(host::World&, long, host::Progress*, " + STRING + "*)",
    "load": f"host::World::LoadScenario({STRING} const&, {STRING}*)",
    "save": f"host::World::SaveScenario({STRING} const&, {STRING}*)",
    "teardown": "host::World::~World()",
}
# The cache the miss counts are simulated for.
CACHE = ["--cache-sim=yes", "--D1=49152,12,64", "--LL=1048576,16,64"]


def kind_of(obj):
    """host, module or lib, by the object file a function lives in."""
    base = os.path.basename(obj)
    if "/Modules/" in obj and base.lower().endswith(".dll"):
        return "module"
    if base.startswith("libhostcore") or base == "headless-host":
        return "host"
    return "lib"


def parse(path):
    """Self costs per (object, function) and every call arc with its inclusive
    costs, each a list in the order of the file's events."""
    events = []
    self_cost = defaultdict(lambda: [0] * len(events))
    arcs = []  # (caller obj, caller fn, callee obj, callee fn, inclusive costs)
    ob = fn = cob = cfn = None
    pending_call = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            c = line[0]
            if c.isdigit() or c in "+-*":
                parts = line.split()
                costs = [int(x) for x in parts[1:]] + [0] * (len(events) - len(parts) + 1)
                if pending_call:
                    arcs.append((ob, fn, cob if cob is not None else ob, cfn, costs))
                    pending_call = False
                    cob = cfn = None
                else:
                    mine = self_cost[(ob, fn)]
                    for i, x in enumerate(costs):
                        mine[i] += x
            elif line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith("ob="):
                ob = line[3:]
            elif line.startswith("fn="):
                fn = line[3:]
                cob = cfn = None
            elif line.startswith("cob="):
                cob = line[4:]
            elif line.startswith("cfn="):
                cfn = line[4:]
            elif line.startswith("calls="):
                pending_call = True
    return events, self_cost, arcs


def report(path, steps, vessels, what, as_json=False):
    events, self_cost, arcs = parse(path)
    ir = events.index("Ir")
    total = sum(c[ir] for c in self_cost.values())
    module_by_obj = defaultdict(int)
    for (obj, _), cost in self_cost.items():
        if kind_of(obj) == "module":
            module_by_obj[os.path.basename(obj)] += cost[ir]
    for caller_obj, _, callee_obj, _, cost in arcs:
        if kind_of(caller_obj) == "module" and kind_of(callee_obj) == "lib":
            module_by_obj[os.path.basename(caller_obj)] += cost[ir]
    module = sum(module_by_obj.values())
    host = total - module
    # The host's calls into module code, with all they cost. A callback that
    # makes a vessel runs that vessel's class setup inside it, which is then
    # counted twice; a step of the benchmark worlds makes none.
    inclusive_by_obj = defaultdict(int)
    for caller_obj, _, callee_obj, _, cost in arcs:
        if kind_of(caller_obj) != "module" and kind_of(callee_obj) == "module":
            inclusive_by_obj[os.path.basename(callee_obj)] += cost[ir]
    inclusive = sum(inclusive_by_obj.values())

    # Calls into the scan from outside it, and the scan's own calls into the host.
    pickup_total = sum(cost[ir] for _, caller, _, callee, cost in arcs
                       if callee and callee.startswith(PICKUP) and not (caller or "").startswith(PICKUP))
    pickup_host = sum(cost[ir] for caller_obj, caller, callee_obj, _, cost in arcs
                      if (caller or "").startswith(PICKUP_PARTS) and kind_of(caller_obj) == "module"
                      and kind_of(callee_obj) == "host")
    pickup_own = pickup_total - pickup_host

    per = lambda n: n / steps
    each = lambda n: n / steps / vessels
    if as_json:
        sums = [sum(c[i] for c in self_cost.values()) for i in range(len(events))]
        get = lambda *names: sum(sums[events.index(n)] for n in names if n in events)
        figures = {"total": per(total), "per_vessel": each(total), "host": per(host), "module": per(module),
                   "module_inclusive": per(inclusive), "pickup": per(pickup_total),
                   "pickup_own": per(pickup_own), "pickup_host": per(pickup_host)}
        if "D1mr" in events:
            figures["d1_misses_per_vessel"] = each(get("D1mr", "D1mw"))
            figures["ll_misses_per_vessel"] = each(get("DLmr", "DLmw", "ILmr"))
        print(json.dumps(figures))
        return
    print(f"instructions per {what}" + (f" (average of {steps} steps)" if steps > 1 else ""))
    print(f"  total          {per(total):14,.0f}   {each(total):8,.0f} per vessel")
    print(f"  host           {per(host):14,.0f}")
    print(f"  module         {per(module):14,.0f}")
    for obj, cost in sorted(module_by_obj.items()):
        print(f"    {obj:<12} {per(cost):14,.0f}")
    print(f"  module, inclusive of its host calls {per(inclusive):,.0f}")
    for obj, cost in sorted(inclusive_by_obj.items()):
        print(f"    {obj:<12} {per(cost):14,.0f}")
    print(f"  pickup scan    {per(pickup_total):14,.0f}")
    print(f"    own work     {per(pickup_own):14,.0f}")
    print(f"    host queries {per(pickup_host):14,.0f}")
    if pickup_host:
        print(f"    own / queries {pickup_own / pickup_host:13.2f}")
    if "D1mr" in events:
        sums = [sum(c[i] for c in self_cost.values()) for i in range(len(events))]
        get = lambda *names: sum(sums[events.index(n)] for n in names if n in events)
        d1 = get("D1mr", "D1mw")
        ll = get("DLmr", "DLmw", "ILmr")
        print("cache misses (48 KB D1, 1 MB last level)")
        print(f"  first-level data {per(d1):14,.0f}   {each(d1):8.2f} per vessel")
        print(f"  last level       {per(ll):14,.0f}   {each(ll):8.2f} per vessel")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--vessels", type=int, default=1000)
    ap.add_argument("--steps", type=int, default=6)
    ap.add_argument("--world", choices=["moving", "rest"], default="moving")
    ap.add_argument("--trace", choices=["on", "off", "default"], default="default")
    ap.add_argument("--phase", choices=sorted(PHASES), default="step")
    ap.add_argument("--cache", action="store_true", help="simulate the caches and count the misses")
    ap.add_argument("--keep", help="keep the callgrind output in this file")
    ap.add_argument("--json", action="store_true", help="the figures as one JSON object")
    args = ap.parse_args()

    host = os.path.join(args.build, "bin", "headless-host")
    maker = os.path.join(args.build, "bin", "bench_scenario")
    staged = os.path.join(args.build, "hostroot")
    for p in (host, maker, staged):
        if not os.path.exists(p):
            sys.exit(f"{p} is missing: build the bench preset first (cmake --workflow --preset bench)")
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is missing (apt-get install valgrind)")

    with tempfile.TemporaryDirectory(prefix="callgrind-step-") as tmp:
        root = os.path.join(tmp, "root")
        shutil.copytree(staged, root)
        world = ["--moving"] if args.world == "moving" else []
        subprocess.run([maker, *world, str(args.vessels), os.path.join(root, "Scenarios", "bench.scn")],
                       check=True)
        out = args.keep or os.path.join(tmp, "callgrind.out")
        commands = ["scenario Scenarios/bench.scn"]
        if args.trace != "default":
            commands.append("trace " + args.trace)
        if args.phase == "step":
            # One step first, counted apart: the crew's first walk of the
            # vessel list and whatever else a world does once after its load.
            commands += ["step", f"step {args.steps}"]
        elif args.phase == "save":
            commands.append("save Scenarios/bench_saved.scn")
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--collect-atstart=no",
               f"--toggle-collect={PHASES[args.phase]}", "--compress-strings=no", "--compress-pos=no"]
        if args.phase == "step":
            # A part of the profile after each guarded run: the first step's,
            # then the counted steps'.
            cmd.append(f"--dump-after={PHASES['step']}")
        if args.cache:
            cmd += CACHE
        cmd += [host, "--root", root]
        for c in commands:
            cmd += ["-e", c]
        run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(run.stderr)
        if not args.json:
            print(f"{args.vessels} vessels, {args.world} world, trace {args.trace}, dt 0.1")
        steps = args.steps if args.phase == "step" else 1
        report(out + ".2" if args.phase == "step" else out, steps, args.vessels, args.phase, args.json)


if __name__ == "__main__":
    main()

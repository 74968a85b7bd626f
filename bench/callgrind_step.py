#!/usr/bin/env python3
"""Instruction counts of one time step of the headless host, under callgrind.

Runs build-bench/bin/headless-host on a fresh copy of the staged host root with
the benchmark world of N vessels, collects only inside World::Step (or, with
--phase, only inside loading, saving or tearing down that world), and splits
the instructions of an average step into:

  host    the host's own work, the host calls that modules make included;
  module  code in the module files (Modules/*.dll) and the C and C++ library
          calls that module code makes directly;
  pickup  the crew pickup scans (AirlockChannel::DetectEntry, with the walk of
          the vessel list that the scans of a step share): their own work and
          the host queries they make (the part they cannot avoid).

Instruction counts do not depend on the load of the machine, unlike times.

  bench/callgrind_step.py [--build build-bench] [--vessels 1000] [--steps 6]
                          [--trace on|off|default] [--phase step|load|save|teardown]
"""
import argparse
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
# The host function inside which each phase is collected.
PHASES = {
    "step": "host::World::Step(int)",
    "load": f"host::World::LoadScenario({STRING} const&, {STRING}*)",
    "save": f"host::World::SaveScenario({STRING} const&, {STRING}*)",
    "teardown": "host::World::~World()",
}


def kind_of(obj):
    """host, module or lib, by the object file a function lives in."""
    base = os.path.basename(obj)
    if "/Modules/" in obj and base.lower().endswith(".dll"):
        return "module"
    if base.startswith("libhostcore") or base == "headless-host":
        return "host"
    return "lib"


def parse(path):
    """Self cost per (object, function) and every call arc with its inclusive cost."""
    self_cost = defaultdict(int)
    arcs = []  # (caller obj, caller fn, callee obj, callee fn, inclusive)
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
                if len(parts) < 2:
                    continue
                cost = int(parts[1])
                if pending_call:
                    arcs.append((ob, fn, cob if cob is not None else ob, cfn, cost))
                    pending_call = False
                    cob = cfn = None
                else:
                    self_cost[(ob, fn)] += cost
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
    return self_cost, arcs


def report(path, steps, what):
    self_cost, arcs = parse(path)
    total = sum(self_cost.values())
    module_by_obj = defaultdict(int)
    for (obj, _), cost in self_cost.items():
        if kind_of(obj) == "module":
            module_by_obj[os.path.basename(obj)] += cost
    for caller_obj, _, callee_obj, _, cost in arcs:
        if kind_of(caller_obj) == "module" and kind_of(callee_obj) == "lib":
            module_by_obj[os.path.basename(caller_obj)] += cost
    module = sum(module_by_obj.values())
    host = total - module

    # Calls into the scan from outside it, and the scan's own calls into the host.
    pickup_total = sum(cost for _, caller, _, callee, cost in arcs
                       if callee and callee.startswith(PICKUP) and not (caller or "").startswith(PICKUP))
    pickup_host = sum(cost for caller_obj, caller, callee_obj, _, cost in arcs
                      if (caller or "").startswith(PICKUP_PARTS) and kind_of(caller_obj) == "module"
                      and kind_of(callee_obj) == "host")
    pickup_own = pickup_total - pickup_host

    per = lambda n: n / steps
    print(f"instructions per {what}" + (f" (average of {steps} steps)" if steps > 1 else ""))
    print(f"  total          {per(total):14,.0f}")
    print(f"  host           {per(host):14,.0f}")
    print(f"  module         {per(module):14,.0f}")
    for obj, cost in sorted(module_by_obj.items()):
        print(f"    {obj:<12} {per(cost):14,.0f}")
    print(f"  pickup scan    {per(pickup_total):14,.0f}")
    print(f"    own work     {per(pickup_own):14,.0f}")
    print(f"    host queries {per(pickup_host):14,.0f}")
    if pickup_host:
        print(f"    own / queries {pickup_own / pickup_host:13.2f}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--vessels", type=int, default=1000)
    ap.add_argument("--steps", type=int, default=6)
    ap.add_argument("--trace", choices=["on", "off", "default"], default="default")
    ap.add_argument("--phase", choices=sorted(PHASES), default="step")
    ap.add_argument("--keep", help="keep the callgrind output in this file")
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
        subprocess.run([maker, str(args.vessels), os.path.join(root, "Scenarios", "bench.scn")], check=True)
        out = args.keep or os.path.join(tmp, "callgrind.out")
        commands = ["scenario Scenarios/bench.scn"]
        if args.trace != "default":
            commands.append("trace " + args.trace)
        if args.phase == "step":
            commands.append(f"step {args.steps}")
        elif args.phase == "save":
            commands.append("save Scenarios/bench_saved.scn")
        cmd = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--collect-atstart=no",
               f"--toggle-collect={PHASES[args.phase]}", "--compress-strings=no", "--compress-pos=no",
               host, "--root", root]
        for c in commands:
            cmd += ["-e", c]
        run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(run.stderr)
        print(f"{args.vessels} vessels, trace {args.trace}, dt 0.1")
        steps = args.steps if args.phase == "step" else 1
        report(out, steps, args.phase)


if __name__ == "__main__":
    main()

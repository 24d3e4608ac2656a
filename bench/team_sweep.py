#!/usr/bin/python3
"""The default team against one thread, row by row, on pinned cores.

    /usr/bin/python3 bench/team_sweep.py [--cores 2,3] [--busy N] [--build DIR]
        [--json FILE] BENCH[:FILTER] ...

runs each benchmark of the build pinned to the cores (taskset), its rows
interleaved and repeated five times (ZV_BENCH_QUICK shortens each), and
prints for every job and size the medians of one thread and of the default
team and their ratio (team / one; above 1 the team lost). --busy N keeps N
of the same cores busy meanwhile (scripts/busy). A row's team is its
argument "one:1" / "one:0", or else its last argument (1 one thread, 0 the
team); categorical's countcats rows are paired the same way.
"""
import argparse
import json
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile

QUICK = "1"
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def split_row(name):
    """(job, team) of a benchmark name: team 1 one thread, 0 the team."""
    parts = [p for p in name.split("/") if not re.match(r"^(real_time|min_time:.*|min_warmup_time:.*|iterations:.*)$", p)]
    for k, p in enumerate(parts):
        if p.startswith("one:"):
            return "/".join(parts[:k] + parts[k + 1:]), int(p[4:])
    if len(parts) >= 3 and parts[-1] in ("0", "1"):
        return "/".join(parts[:-1]), int(parts[-1])
    return None, None


def run_bench(binary, flt, cores, busy, reps):
    env = dict(os.environ, ZV_BENCH_QUICK=QUICK)
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    cmd = ["taskset", "-c", cores, binary, "--benchmark_enable_random_interleaving=true",
           f"--benchmark_repetitions={reps}", "--benchmark_out_format=json", f"--benchmark_out={path}",
           "--benchmark_format=console"]
    if flt:
        cmd.append(f"--benchmark_filter={flt}")
    spinner = None
    if busy:
        spinner = subprocess.Popen(["taskset", "-c", cores, os.path.join(ROOT, "scripts", "busy"), str(busy), "3600"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL)
    finally:
        if spinner:
            os.killpg(spinner.pid, signal.SIGTERM)
            spinner.wait()
    with open(path) as f:
        data = json.load(f)
    os.unlink(path)
    return data["benchmarks"]


def medians(rows):
    """{(job, team): median real time in ms} from the repetitions."""
    times = {}
    for r in rows:
        if r.get("run_type") != "iteration":
            continue
        job, team = split_row(r["run_name"])
        if job is None:
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]
        times.setdefault((job, team), []).append(r["real_time"] * scale)
    return {k: statistics.median(v) for k, v in times.items()}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cores", default=None, help="taskset list; all the process's cores by default")
    p.add_argument("--busy", type=int, default=0)
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--reps", type=int, default=5)
    p.add_argument("--json", default=None, help="also write the medians here")
    p.add_argument("--quick", default="1", help="ZV_BENCH_QUICK: 1, or the seconds of each row's runs (0.1)")
    p.add_argument("benches", nargs="+")
    a = p.parse_args()
    global QUICK
    QUICK = a.quick
    cores = a.cores or ",".join(str(c) for c in sorted(os.sched_getaffinity(0)))
    result = {}
    for wanted in a.benches:
        name, _, flt = wanted.partition(":")
        m = medians(run_bench(os.path.join(a.build, "bench", name), flt, cores, a.busy, a.reps))
        for (job, team), t in m.items():
            result.setdefault(f"{name}:{job}", {})[team] = t
    print(f"# cores {cores}, busy {a.busy}: ms one thread, ms team, team/one")
    for job, t in result.items():
        if 0 in t and 1 in t:
            print(f"{job:60s} {t[1]:10.3f} {t[0]:10.3f} {t[0] / t[1]:6.2f}{'  <' if t[0] > t[1] * 1.05 else ''}")
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"cores": cores, "busy": a.busy, "rows": result}, f, indent=1)


if __name__ == "__main__":
    sys.exit(main())

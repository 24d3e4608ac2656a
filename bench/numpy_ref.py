#!/usr/bin/env python3
"""numpy's time for the jobs the benchmarks in bench/ measure, on the same data.

Run with the system Python that has numpy (python3-numpy; measuring only):
    /usr/bin/python3 bench/numpy_ref.py [group ...]
Each group prints one line per case in the benchmarks' own unit.
"""
import sys
import timeit

import numpy as np

GROUPS = {}


def group(name):
    def register(fn):
        GROUPS[name] = fn
        return fn
    return register


def best_of(fn, repeat=5):
    """Seconds per call: the best of `repeat` batches of at least 0.2 s each."""
    timer = timeit.Timer(fn)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=repeat, number=number)) / number


@group("table")
def table_rows():
    """t(idx,:) of table_bench: each column gathered by a random index vector
    as long as the table (numpy has no sparse type: that column is left out)."""
    rng = np.random.default_rng(1)
    for n in (100_000, 1_000_000, 10_000_000):
        idx = rng.integers(0, n, n)
        columns = {
            "double": rng.integers(0, 1_000_000, n).astype(np.float64),
            "int32": rng.integers(0, 1_000_000, n).astype(np.int32),
            "string": np.array(["s%d" % v for v in rng.integers(0, 100_000_000, n)], dtype=object),
        }
        for name, col in columns.items():
            t = best_of(lambda: col[idx])
            print(f"table rows {name:>6} n={n:>8}: {t / n * 1e9:8.2f} ns per row")
        t = best_of(lambda: [c[idx] for c in columns.values()])
        print(f"table rows  three n={n:>8}: {t / n * 1e9:8.2f} ns per row")


if __name__ == "__main__":
    for name in sys.argv[1:] or list(GROUPS):
        GROUPS[name]()

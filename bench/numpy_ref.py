#!/usr/bin/python3
"""numpy's time for the jobs of the benchmarks in bench/ (ns per element).

    /usr/bin/python3 bench/numpy_ref.py [job ...]

Each job is a function below, registered in JOBS under its name; with no
argument every job runs. numpy is for measuring only: nothing in the build
or the tests uses it.
"""
import sys
import timeit

import numpy as np


def per_element(stmt, n, number):
    best = min(timeit.repeat(stmt, number=number, repeat=5))
    return best / number / n * 1e9


# ---- issorted (bench/issorted_bench) ------------------------------------------------
# np.all(x[1:] >= x[:-1]) on the data of each job, every element read.

def issorted():
    for n in (10**5, 10**6, 10**7):
        rep = 20 if n < 10**7 else 5
        x = np.arange(n, dtype=np.float64)
        print(f"issorted double column n={n}: {per_element(lambda: np.all(x[1:] >= x[:-1]), n, rep):.3f} ns")
        m = np.arange(n, dtype=np.float64).reshape((1000, n // 1000), order='F')
        print(f"issorted double rows (1000 rows) n={n}: "
              f"{per_element(lambda: np.all(m[:, 1:] >= m[:, :-1]), n, rep):.3f} ns")
        z = np.arange(n) + 0.5j * np.arange(n)
        # numpy orders complex values by real then imaginary part; issorted's
        # 'auto' orders by magnitude then angle, so this is for scale only.
        print(f"issorted complex column n={n}: {per_element(lambda: np.all(z[1:] >= z[:-1]), n, rep):.3f} ns")
    for n in (10**5, 10**6):
        s = np.array(['item%08d' % k for k in range(n)])
        print(f"issorted string column n={n}: {per_element(lambda: np.all(s[1:] >= s[:-1]), n, 5):.3f} ns")


# ---- table rows (bench/table_bench) -------------------------------------------------
# t(idx,:) gathers every variable by a random index vector as long as the
# table; numpy gathers each column alone (it has no sparse type, so that
# variable is left out). Per row, int64 indices given.

def table():
    rng = np.random.default_rng(1)
    for n in (10**5, 10**6, 10**7):
        rep = 20 if n < 10**7 else 3
        idx = rng.integers(0, n, n)
        columns = {
            'double': rng.integers(0, 1_000_000, n).astype(np.float64),
            'int32': rng.integers(0, 1_000_000, n).astype(np.int32),
            'string': np.array(['s%d' % v for v in rng.integers(0, 100_000_000, n)], dtype=object),
        }
        for name, col in columns.items():
            print(f"table rows {name} n={n}: {per_element(lambda: col[idx], n, rep):.3f} ns")


JOBS = {'issorted': issorted}
JOBS['table'] = table


def main(names):
    for name in names or JOBS:
        JOBS[name]()


if __name__ == '__main__':
    main(sys.argv[1:])

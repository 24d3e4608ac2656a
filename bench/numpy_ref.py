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


def issorted_sparse():
    # scipy.sparse has no sortedness test: numpy's check of a dense vector
    # holding the same stored values, for scale.
    for n in (10**5, 10**6, 10**7):
        rep = 20 if n < 10**7 else 5
        x = np.arange(1, n + 1, dtype=np.float64)
        print(f"issorted sparse column n={n}: dense twin {per_element(lambda: np.all(x[1:] >= x[:-1]), n, rep):.3f} ns")
        z = x * (1 + 0.5j)
        print(f"issorted sparse complex column n={n}: dense twin "
              f"{per_element(lambda: np.all(z[1:] >= z[:-1]), n, rep):.3f} ns")
        m = np.repeat(np.arange(1, n // 10 + 1, dtype=np.float64)[None, :], 10, axis=0)
        print(f"issorted sparse wide rows (10 rows) n={n}: dense twin "
              f"{per_element(lambda: np.all(m[:, 1:] >= m[:, :-1]), n, rep):.3f} ns")


JOBS = {'issorted': issorted, 'issorted_sparse': issorted_sparse}


def main(names):
    for name in names or JOBS:
        JOBS[name]()


if __name__ == '__main__':
    main(sys.argv[1:])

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


# ---- rearranging (bench/shape_bench) -------------------------------------------------
# Fortran-ordered arrays, so numpy moves the elements the way the column-major
# builtins do; a job numpy answers with a view is timed as that view made
# contiguous (the copy the builtin returns), reshape also as the view itself.

def counting(*shape):
    n = 1
    for x in shape:
        n *= x
    return np.arange(1, n + 1, dtype=np.float64).reshape(shape, order='F')


def shape():
    a = counting(1000, 1000, 10)
    print(f"permute [3 1 2] 1000x1000x10: "
          f"{per_element(lambda: np.transpose(a, (2, 0, 1)).copy(order='F'), 10**7, 3):.2f} ns")
    a = counting(4000, 4000)
    print(f"rot90 4000x4000: {per_element(lambda: np.rot90(a).copy(order='F'), 16 * 10**6, 3):.2f} ns")
    a = counting(1000, 1000)
    print(f"repmat [4 4] 1000x1000 (np.tile): {per_element(lambda: np.tile(a, (4, 4)), 16 * 10**6, 3):.2f} ns")
    v = counting(1, 10**7)
    print(f"circshift 3 of 1x1e7 (np.roll): {per_element(lambda: np.roll(v, 3, axis=1), 10**7, 3):.2f} ns")
    m = counting(1000, 10000)
    print(f"circshift [3 7] of 1000x10000 (np.roll): "
          f"{per_element(lambda: np.roll(m, (3, 7), axis=(0, 1)), 10**7, 3):.2f} ns")
    print(f"reshape 1x1e7 to 10000x1000: view "
          f"{per_element(lambda: v.reshape((10000, 1000), order='F'), 10**7, 1000):.4f} ns, copy "
          f"{per_element(lambda: v.reshape((10000, 1000), order='F').copy(order='F'), 10**7, 3):.2f} ns")
    r = counting(1, 10**6)
    print(f"repelem 3 of 1x1e6 (np.repeat): {per_element(lambda: np.repeat(r, 3, axis=1), 3 * 10**6, 3):.2f} ns")
    for n in (3 * 10**6, 10**7, 16 * 10**6):
        s = np.ones(n)
        print(f"copy of {n} doubles: {per_element(lambda: s.copy(), n, 3):.2f} ns")


# ---- text (bench/text_bench) ------------------------------------------------------------
# string of doubles: np.char.mod('%g', a) writes the same texts, a.astype(str) the
# shortest ones; str2double: a unicode array of '%.15g' texts .astype(np.float64);
# char of a cell of char rows: np.array(rows, dtype='S'), rows padded to the longest.

def text():
    import random
    rng = np.random.default_rng(1)
    for n in (1000, 10**6):
        a = rng.uniform(-1e6, 1e6, n)
        rep = 3 if n > 1000 else 200
        print(f"string of double n={n}: np.char.mod %g {per_element(lambda: np.char.mod('%g', a), n, rep):.1f} ns,"
              f" astype(str) {per_element(lambda: a.astype(str), n, rep):.1f} ns")
        s = np.array(['%.15g' % x for x in a])
        print(f"str2double n={n}: astype(float64) {per_element(lambda: s.astype(np.float64), n, rep):.1f} ns")
    random.seed(2)
    for n in (1000, 10**5):
        rows = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(1, 16)))
                for _ in range(n)]
        rep = 20 if n > 1000 else 500
        print(f"char of cell n={n}: np.array(dtype='S') {per_element(lambda: np.array(rows, dtype='S'), n, rep):.1f} ns")


JOBS = {'issorted': issorted, 'shape': shape, 'table': table, 'text': text}


def main(names):
    for name in names or JOBS:
        JOBS[name]()


if __name__ == '__main__':
    main(sys.argv[1:])

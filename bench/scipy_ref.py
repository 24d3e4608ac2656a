#!/usr/bin/python3
"""scipy.sparse's time for the jobs of bench/sparse_assign_bench (ns per stored
entry of the result), and for the sparse reads of bench/indexing_bench.

    /usr/bin/python3 bench/scipy_ref.py [nnz ...]
    /usr/bin/python3 bench/scipy_ref.py read [count ...]

A is a csc_matrix of 1000 rows and nnz/100 columns with 100 stored entries per
column, as in the benchmark. scipy changes A in place and a second run of the
same statement finds every position stored already, so each job is timed on a
fresh copy of A, the copy's own time taken off. scipy is for measuring only:
nothing in the build or the tests uses it.
"""
import sys
import timeit
import warnings

import numpy as np
import scipy.sparse as sp

warnings.simplefilter("ignore", sp.SparseEfficiencyWarning)

ROWS = 1000
PER_COLUMN = 100


def target(nnz):
    cols = nnz // PER_COLUMN
    rng = np.random.default_rng(5)
    rows = np.sort(np.argsort(rng.random((cols, ROWS)), axis=1)[:, :PER_COLUMN], axis=1).ravel()
    indptr = np.arange(0, cols + 1, dtype=np.int64) * PER_COLUMN
    data = 1.0 + (np.arange(nnz) % 97)
    return sp.csc_matrix((data, rows, indptr), shape=(ROWS, cols))


def best(stmt, number):
    return min(timeit.repeat(stmt, number=number, repeat=3)) / number


def job(name, a, change, number):
    """change(b) assigns into b, a fresh copy of a; returns ns per stored entry."""
    def copy_only():
        a.copy()

    def copy_and_change():
        b = a.copy()
        change(b)
        return b

    result = copy_and_change()
    t = best(copy_and_change, number) - best(copy_only, number)
    print(f"{name} nnz={a.nnz}: {t * 1e3:.2f} ms, {t / result.nnz * 1e9:.3f} ns per stored entry")


def run(nnz):
    number = 5 if nnz <= 10**6 else 1
    a = target(nnz)
    cols = a.shape[1]
    rng = np.random.default_rng(3)
    # A(idx) = v: nnz/10 random linear positions (repeats kept) as (row, column) pairs.
    n = nnz // 10
    p = rng.integers(0, ROWS * cols, n)
    r, c = p % ROWS, p // ROWS
    v = np.arange(1, n + 1, dtype=np.float64)

    def positions(b):
        b[r, c] = v
    job("A(idx) = v", a, positions, number)

    # A(:,cols) = B: a tenth of the columns, B dense (and B sparse).
    sel = np.random.default_rng(4).permutation(cols)[: cols // 10]
    bd = np.arange(1, ROWS * len(sel) + 1, dtype=np.float64).reshape((ROWS, len(sel)), order='F')

    def columns(b):
        b[:, sel] = bd
    job("A(:,cols) = B dense", a, columns, number)
    bs = target(len(sel) * PER_COLUMN)

    def columns_sparse(b):
        b[:, sel] = bs
    job("A(:,cols) = B sparse", a, columns_sparse, number)

    # A(rows,:) = B: ten rows, B dense.
    rsel = np.random.default_rng(6).permutation(ROWS)[:10]
    br = np.arange(1, 10 * cols + 1, dtype=np.float64).reshape((10, cols), order='F')

    def rows(b):
        b[rsel, :] = br
    job("A(rows,:) = B dense", a, rows, number)

    # A(i,j) = s.
    def element(b):
        b[499, cols // 2 - 1] = 7.0
    job("A(i,j) = s", a, element, number)

    # A(:,c) = []: scipy has no deletion; the other columns taken out.
    keep = np.delete(np.arange(cols), cols // 2 - 1)

    def delete(b):
        return b[:, keep]
    t = best(lambda: delete(a), number)
    print(f"A(:,c) = [] as A[:, keep] nnz={a.nnz}: {t * 1e3:.2f} ms, {t / delete(a).nnz * 1e9:.3f} ns per stored entry")

    # A(1:2:end,:) = []: the other rows taken out.
    keep_rows = np.arange(1, ROWS, 2)

    def delete_rows(b):
        return b[keep_rows, :]
    t = best(lambda: delete_rows(a), number)
    print(f"A(r,:) = [] as A[keep, :] nnz={a.nnz}: {t * 1e3:.2f} ms, "
          f"{t / delete_rows(a).nnz * 1e9:.3f} ns per stored entry")


# B = A(:,cols) of bench/indexing_bench: A 1e6-by-1e6 with 1e6 stored values
# at random places, cols `count` random columns (repeats kept); ns per
# selected column.
def read_columns(count):
    n = 10**6
    rng = np.random.default_rng(9)
    a = sp.csc_matrix((np.arange(1.0, n + 1), (rng.integers(0, n, n), rng.integers(0, n, n))), shape=(n, n))
    a.sum_duplicates()
    cols = np.random.default_rng(7).integers(0, n, count)
    number = 5 if count <= 10**6 else 1
    t = best(lambda: a[:, cols], number)
    print(f"A(:,cols) read count={count}: {t * 1e3:.2f} ms, {t / count * 1e9:.1f} ns per selected column")


if __name__ == "__main__":
    if sys.argv[1:2] == ["read"]:
        for count in [int(x) for x in sys.argv[2:]] or [10**5, 10**6, 10**7]:
            read_columns(count)
    else:
        for nnz in [int(x) for x in sys.argv[1:]] or [10**5, 10**6, 10**7]:
            run(nnz)

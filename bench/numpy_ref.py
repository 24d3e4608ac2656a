#!/usr/bin/python3
"""numpy's time for the jobs of bench/shape_bench (ns per result element).

    /usr/bin/python3 bench/numpy_ref.py

Arrays are Fortran-ordered so that numpy moves the elements the way the
column-major builtins do; every job that numpy can answer with a view is
timed as that view made contiguous (the copy the builtin returns).
"""
import timeit

import numpy as np


def per_element(stmt, n, number=3):
    best = min(timeit.repeat(stmt, number=number, repeat=5))
    return best / number / n * 1e9


def counting(*shape):
    n = 1
    for x in shape:
        n *= x
    return np.asfortranarray(np.arange(1, n + 1, dtype=np.float64).reshape(shape, order='F'))


def main():
    a = counting(1000, 1000, 10)
    print(f"permute [3 1 2] 1000x1000x10: "
          f"{per_element(lambda: np.transpose(a, (2, 0, 1)).copy(order='F'), 10**7):.2f} ns")
    a = counting(4000, 4000)
    print(f"rot90 4000x4000: {per_element(lambda: np.rot90(a).copy(order='F'), 16 * 10**6):.2f} ns")
    a = counting(1000, 1000)
    print(f"repmat [4 4] 1000x1000 (np.tile): {per_element(lambda: np.tile(a, (4, 4)), 16 * 10**6):.2f} ns")
    v = counting(1, 10**7)
    print(f"circshift 3 of 1x1e7 (np.roll): {per_element(lambda: np.roll(v, 3, axis=1), 10**7):.2f} ns")
    m = counting(1000, 10000)
    print(f"circshift [3 7] of 1000x10000 (np.roll): "
          f"{per_element(lambda: np.roll(m, (3, 7), axis=(0, 1)), 10**7):.2f} ns")
    print(f"reshape 1x1e7 to 10000x1000: view {per_element(lambda: v.reshape((10000, 1000), order='F'), 10**7, 1000):.4f} ns,"
          f" copy {per_element(lambda: v.reshape((10000, 1000), order='F').copy(order='F'), 10**7):.2f} ns")
    r = counting(1, 10**6)
    print(f"repelem 3 of 1x1e6 (np.repeat): {per_element(lambda: np.repeat(r, 3, axis=1), 3 * 10**6):.2f} ns")
    for n in (3 * 10**6, 10**7, 16 * 10**6):
        s = np.ones(n)
        print(f"copy of {n} doubles: {per_element(lambda: s.copy(), n):.2f} ns")


if __name__ == '__main__':
    main()

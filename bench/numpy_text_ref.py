#!/usr/bin/python3
"""numpy's time for the jobs of bench/text_bench (ns per element).

    /usr/bin/python3 bench/numpy_text_ref.py

string of doubles:   np.char.mod('%g', a) (the same texts) and a.astype(str)
str2double:          a unicode array of '%.15g' texts .astype(np.float64)
char of a cell:      np.array(list of str, dtype='S') (rows padded to the longest)
"""
import random
import timeit

import numpy as np


def per_element(stmt, n, number):
    best = min(timeit.repeat(stmt, number=number, repeat=5))
    return best / number / n * 1e9


def main():
    rng = np.random.default_rng(1)
    for n in (1000, 1000000):
        a = rng.uniform(-1e6, 1e6, n)
        rep = 3 if n > 1000 else 200
        print(f"string of double n={n}: np.char.mod %g {per_element(lambda: np.char.mod('%g', a), n, rep):.1f} ns,"
              f" astype(str) {per_element(lambda: a.astype(str), n, rep):.1f} ns")
        s = np.array(['%.15g' % x for x in a])
        print(f"str2double n={n}: astype(float64) {per_element(lambda: s.astype(np.float64), n, rep):.1f} ns")
    random.seed(2)
    for n in (1000, 100000):
        rows = [''.join(random.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(random.randint(1, 16)))
                for _ in range(n)]
        rep = 20 if n > 1000 else 500
        print(f"char of cell n={n}: np.array(dtype='S') {per_element(lambda: np.array(rows, dtype='S'), n, rep):.1f} ns")


if __name__ == '__main__':
    main()

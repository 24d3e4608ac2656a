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


# ---- table assignment (bench/table_bench) ----------------------------------------------
# t(idx,k) = v writes n/10 random rows of one variable, t(:,k) = v the whole
# variable, t(rows,:) = [] drops every tenth row of a two-variable table; numpy
# does the same on its columns (an int8 column given doubles converts them).
# The builtins also copy the written variable, which a shared table needs.

def table_assign():
    rng = np.random.default_rng(3)
    for n in (10**5, 10**6, 10**7):
        rep = 20 if n < 10**7 else 3
        m = n // 10
        idx = rng.integers(0, n, m)
        v = rng.random(m) * 100
        whole = rng.random(n) * 100
        gone = np.arange(0, n, 10)
        for name, dtype in (('double', np.float64), ('int8', np.int8)):
            col = rng.integers(0, 100, n).astype(dtype)
            other = rng.random(n)

            def rows():
                col[idx] = v

            def column():
                col[:] = whole
            print(f"table assign rows {name} n={n}: {per_element(rows, m, rep):.3f} ns,"
                  f" column {per_element(column, n, rep):.3f} ns,"
                  f" delete {per_element(lambda: (np.delete(other, gone), np.delete(col, gone)), n, rep):.3f} ns")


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


# ---- sort (bench/sort_bench) ----------------------------------------------------------
# np.sort for B, np.argsort(kind='stable') with the take for [B, I], and
# np.sort(axis=0) of a 1000-row matrix stored by columns, on data of the same
# kinds as the benchmark's (numpy runs on one thread).

def sort():
    rng = np.random.default_rng(42)
    for n in (10**5, 10**6, 10**7):
        rep = 10 if n < 10**7 else 2
        x = rng.standard_normal(n)
        print(f"sort double vector n={n}: {per_element(lambda: np.sort(x), n, rep):.3f} ns")
        print(f"sort double vector [B,I] n={n}: "
              f"{per_element(lambda: x.take(np.argsort(x, kind='stable')), n, rep):.3f} ns")
        m = np.asfortranarray(x.reshape((1000, n // 1000), order='F'))
        print(f"sort double columns (1000 rows) n={n}: {per_element(lambda: np.sort(m, axis=0), n, rep):.3f} ns")
        print(f"sort double columns [B,I] n={n}: "
              f"{per_element(lambda: np.take_along_axis(m, np.argsort(m, axis=0, kind='stable'), axis=0), n, rep):.3f} ns")
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        k = rng.integers(-2**31, 2**31, n, dtype=np.int32)
        print(f"sort int32 vector n={n}: {per_element(lambda: np.sort(k), n, rep):.3f} ns")
        print(f"sort int32 vector [B,I] n={n}: "
              f"{per_element(lambda: k.take(np.argsort(k, kind='stable')), n, rep):.3f} ns")
        w = rng.integers(-2**63, 2**63 - 1, n, dtype=np.int64, endpoint=True)
        print(f"sort int64 vector n={n}: {per_element(lambda: np.sort(w), n, rep):.3f} ns")
        print(f"sort int64 vector [B,I] n={n}: "
              f"{per_element(lambda: w.take(np.argsort(w, kind='stable')), n, rep):.3f} ns")
        # numpy orders complex values by real then imaginary part (sort's
        # 'real'); the benchmark's default orders by modulus and angle.
        z = rng.standard_normal(n) + 1j * rng.standard_normal(n)
        print(f"sort complex vector n={n}: {per_element(lambda: np.sort(z), n, rep):.3f} ns")
        print(f"sort complex vector [B,I] n={n}: "
              f"{per_element(lambda: z.take(np.argsort(z, kind='stable')), n, rep):.3f} ns")
    for n in (10**5, 10**6):
        s = np.array(['item%08d' % v for v in rng.integers(0, 10**8, n)])
        print(f"sort string vector n={n}: {per_element(lambda: np.sort(s), n, 3):.3f} ns")
        print(f"sort string vector [B,I] n={n}: "
              f"{per_element(lambda: s.take(np.argsort(s, kind='stable')), n, 3):.3f} ns")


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


# ---- concatenation (bench/concat_bench) ------------------------------------------
# hstack/vstack/concatenate of the same Fortran-ordered arrays; ns per result element.

def concat():
    n = 10**7
    a = np.arange(n, dtype=np.float64).reshape((1, n))
    print(f"[A, B] rows 1x1e7: hstack {per_element(lambda: np.hstack((a, a)), 2 * n, 5):.3f} ns")
    print(f"[A; B] rows 1x1e7: vstack {per_element(lambda: np.vstack((a, a)), 2 * n, 5):.3f} ns")
    m = np.asfortranarray(np.arange(n, dtype=np.float64).reshape((1000, n // 1000), order='F'))
    print(f"[A, B] 1000x1e4: concatenate axis 1 {per_element(lambda: np.concatenate((m, m), axis=1), 2 * n, 5):.3f} ns")
    c = np.asfortranarray(np.arange(n, dtype=np.float64).reshape((n // 1000, 1000), order='F'))
    print(f"[A; B] 1e4x1000: concatenate axis 0 {per_element(lambda: np.concatenate((c, c), axis=0), 2 * n, 5):.3f} ns")
    i8 = np.asfortranarray((np.arange(n) % 100).astype(np.int8).reshape((1000, n // 1000), order='F'))
    print(f"[int8, double] 1000x1e4: concatenate(dtype=int8, casting='unsafe') "
          f"{per_element(lambda: np.concatenate((i8, m), axis=1, dtype=np.int8, casting='unsafe'), 2 * n, 5):.3f} ns")
    small = [np.asfortranarray(np.ones((10, 10))) for _ in range(1000)]
    print(f"1000 operands 10x10: hstack {per_element(lambda: np.hstack(small), 10**5, 200):.3f} ns")
    print(f"cat(3, A, B) 1000x1e4: stack axis 2 "
          f"{per_element(lambda: np.stack((m, m), axis=2), 2 * n, 5):.3f} ns")
# ---- indexing (bench/indexing_bench) -------------------------------------------------
# a[idx] and a[idx] = v with idx a random vector as long as a (numpy takes
# 0-based int64 subscripts as given; the builtin reads doubles), a[mask] with
# about half the mask true, per selected element, and a[:, cols] on a
# Fortran-ordered 1000-row a, half its columns in random order.

def indexing():
    rng = np.random.default_rng(7)
    for n in (10**5, 10**6, 10**7):
        rep = 20 if n < 10**7 else 3
        a = np.arange(1, n + 1, dtype=np.float64)
        idx = rng.integers(0, n, n)
        print(f"A(idx) n={n}: {per_element(lambda: a[idx], n, rep):.3f} ns")
        v = np.arange(1, n + 1, dtype=np.float64)

        def put():
            a[idx] = v
        print(f"A(idx) = v n={n}: {per_element(put, n, rep):.3f} ns")
        mask = rng.integers(0, 2, n).astype(bool)
        print(f"A(mask) n={n}: {per_element(lambda: a[mask], int(mask.sum()), rep):.3f} ns")
        m = np.asfortranarray(a.reshape((1000, n // 1000), order='F'))
        cols = rng.integers(0, n // 1000, n // 2000)
        print(f"A(:,cols) n={n}: {per_element(lambda: m[:, cols], 1000 * (n // 2000), rep):.3f} ns")


# ---- conversion (bench/convert_bench) -------------------------------------------------
# astype on random data of the benchmark's kinds (numpy neither rounds nor
# saturates, so its integer conversions do less than the builtins).

def convert():
    rng = np.random.default_rng(1)
    for n in (1000, 10**5, 10**6, 10**7):
        rep = 3 if n >= 10**7 else (20 if n >= 10**6 else 2000)
        x = rng.uniform(-300.0, 300.0, n)
        k = rng.integers(-2**31, 2**31, n, dtype=np.int32)
        print(f"int32(double) n={n}: {per_element(lambda: x.astype(np.int32), n, rep):.3f} ns")
        print(f"uint8(double) n={n}: {per_element(lambda: x.astype(np.uint8), n, rep):.3f} ns")
        print(f"double(int32) n={n}: {per_element(lambda: k.astype(np.float64), n, rep):.3f} ns")
        print(f"logical(double) n={n}: {per_element(lambda: x.astype(bool), n, rep):.3f} ns")


# ---- number texts (bench/number_text_bench) -------------------------------------------
# num2str of a column: np.char.mod with the same conversion ('%.10g' is the
# default precision the data gets, 10 digits), and Python's '%g' % x loop;
# mat2str: np.array2string with 15 significant digits (its own layout, for
# scale); compose('%d'): np.char.mod('%d'); dec2hex: np.char.mod('%X') and
# Python's format(x, 'X') loop, and np.base_repr, one element at a time.

def number_text():
    rng = np.random.default_rng(1)
    for n in (1000, 10**6):
        rep = 3 if n > 1000 else 100
        a = rng.uniform(-1e6, 1e6, n)
        k = rng.integers(0, 2**31, n)
        lst, ks = a.tolist(), k.tolist()
        print(f"num2str default n={n}: np.char.mod %.10g {per_element(lambda: np.char.mod('%.10g', a), n, rep):.1f} ns,"
              f" '%g' loop {per_element(lambda: ['%g' % x for x in lst], n, rep):.1f} ns")
        print(f"num2str %10.4f n={n}: np.char.mod {per_element(lambda: np.char.mod('%10.4f', a), n, rep):.1f} ns,"
              f" loop {per_element(lambda: ['%10.4f' % x for x in lst], n, rep):.1f} ns")
        print(f"mat2str n={n}: np.array2string {per_element(lambda: np.array2string(a, precision=15, threshold=n + 1, max_line_width=2**62), n, 1 if n > 1000 else rep):.1f} ns")
        print(f"compose %d n={n}: np.char.mod %d {per_element(lambda: np.char.mod('%d', k), n, rep):.1f} ns")
        print(f"dec2hex n={n}: np.char.mod %X {per_element(lambda: np.char.mod('%X', k), n, rep):.1f} ns,"
              f" format(x, 'X') loop {per_element(lambda: [format(x, 'X') for x in ks], n, rep):.1f} ns,"
              f" np.base_repr loop {per_element(lambda: [np.base_repr(x, 16) for x in ks], n, 1 if n > 1000 else rep):.1f} ns")


JOBS = {'concat': concat, 'issorted': issorted, 'issorted_sparse': issorted_sparse, 'shape': shape, 'sort': sort,
        'table': table, 'text': text, 'number_text': number_text}
JOBS.update({'indexing': indexing, 'convert': convert, 'table_assign': table_assign})


# ---- generators and cells (bench/generators_bench) -----------------------------------
# np.arange, np.linspace, np.logspace, np.meshgrid; a list comprehension of len()
# over 1e6 objects for cellfun(@numel, C); an object array filled from the
# elements for num2cell; np.split with a copy of each block for mat2cell.

def generators():
    n = 10**7
    print(f"colon 0:0.5:5e6-0.5 (1e7): np.arange {per_element(lambda: np.arange(0, 5e6, 0.5), n, 5):.3f} ns")
    print(f"colon int32 1:1e7: np.arange int32 {per_element(lambda: np.arange(1, n + 1, dtype=np.int32), n, 5):.3f} ns")
    print(f"linspace 1e7: np.linspace {per_element(lambda: np.linspace(0, 1, n), n, 5):.3f} ns")
    print(f"logspace 1e6: np.logspace {per_element(lambda: np.logspace(0, 3, 10**6), 10**6, 5):.3f} ns")
    x = np.arange(1, 3001, dtype=np.float64)
    print(f"meshgrid 3000 (X and Y): np.meshgrid copies "
          f"{per_element(lambda: [a.copy(order='F') for a in np.meshgrid(x, x)], 2 * 3000 * 3000, 3):.3f} ns")
    objs = [np.array([float(k)]) for k in range(10**6)]
    print(f"cellfun numel 1e6: [a.size for a] {per_element(lambda: np.array([a.size for a in objs], dtype=np.float64), 10**6, 3):.1f} ns")
    v = np.arange(1, 10**6 + 1, dtype=np.float64)

    def to_cells():
        c = np.empty(v.size, dtype=object)
        c[:] = list(v.reshape(-1, 1))
        return c
    print(f"num2cell 1e6: object array of 1-element arrays {per_element(to_cells, 10**6, 3):.1f} ns")
    a = np.ones((1000, 1000), order='F')

    def blocks():
        return [[b.copy(order='F') for b in np.split(r, 100, axis=1)] for r in np.split(a, 100, axis=0)]
    print(f"mat2cell 1000x1000 into 10x10 blocks: np.split and copies {per_element(blocks, 10**6, 3):.1f} ns")
    col = np.ones(10**6)
    print(f"mat2cell 1e6 into scalars: np.split and copies "
          f"{per_element(lambda: [b.copy() for b in np.split(col, 10**6)], 10**6, 3):.1f} ns")


JOBS['generators'] = generators


# ---- text functions (bench/text_bench) -------------------------------------------------
# 1e6 texts of 20 lower-case letters: contains as np.char.find(a, 'xyz') >= 0,
# replace as np.char.replace and as str.replace over a list, strtrim of texts with two blanks at each end as
# np.char.strip, upper as np.char.upper, strcat with '_x' as np.char.add.

def text_functions():
    import random
    random.seed(4)
    n = 10**6
    letters = 'abcdefghijklmnopqrstuvwxyz'
    a = np.array([''.join(random.choice(letters) for _ in range(20)) for _ in range(n)])
    b = np.array(['  ' + ''.join(random.choice(letters) for _ in range(16)) + '  ' for _ in range(n)])
    print(f"contains n={n}: np.char.find >= 0 {per_element(lambda: np.char.find(a, 'xyz') >= 0, n, 3):.1f} ns")
    print(f"replace n={n}: np.char.replace {per_element(lambda: np.char.replace(a, 'ab', 'XY'), n, 3):.1f} ns")
    texts = a.tolist()
    print(f"replace n={n}: str.replace in a list comprehension "
          f"{per_element(lambda: [t.replace('ab', 'XY') for t in texts], n, 3):.1f} ns")
    print(f"strtrim n={n}: np.char.strip {per_element(lambda: np.char.strip(b), n, 3):.1f} ns")
    print(f"upper n={n}: np.char.upper {per_element(lambda: np.char.upper(a), n, 3):.1f} ns")
    print(f"strcat n={n}: np.char.add {per_element(lambda: np.char.add(a, '_x'), n, 3):.1f} ns")


JOBS['text_functions'] = text_functions


# ---- text rows (bench/text_bench, bench/number_text_bench) -----------------------------
# The survey's numbers k = (1:n)*7919, x = k - 1000003*double(int64(k/1000003 - 0.5))
# and their texts ('%d' of each, as string(x) writes them, made before the
# clock starts): strjoin(s, ',') as ','.join, pad(s, 12) as s.ljust(12) over the
# list, compose('%d', x) as '%d' % v over the list of floats; char of a cell of
# rows of 1 to 16 letters as np.array(rows, dtype='S').

def text_rows():
    import random
    random.seed(2)
    letters = 'abcdefghijklmnopqrstuvwxyz'
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        k = np.arange(1, n + 1, dtype=np.float64) * 7919
        q = k / 1000003 - 0.5
        x = k - 1000003 * np.where(q >= 0, np.floor(q + 0.5), np.ceil(q - 0.5))
        xs = x.tolist()
        texts = ['%d' % v for v in xs]
        print(f"strjoin survey n={n}: ','.join {per_element(lambda: ','.join(texts), n, rep):.1f} ns")
        print(f"pad survey 12 n={n}: ljust(12) loop {per_element(lambda: [t.ljust(12) for t in texts], n, rep):.1f} ns")
        print(f"compose %d survey n={n}: '%d' % v loop {per_element(lambda: ['%d' % v for v in xs], n, rep):.1f} ns")
        del texts, xs
        rows = [''.join(random.choices(letters, k=random.randint(1, 16))) for _ in range(n)]
        print(f"char of cell n={n}: np.array(dtype='S') {per_element(lambda: np.array(rows, dtype='S'), n, rep):.1f} ns")


JOBS['text_rows'] = text_rows


# ---- unique (bench/unique_bench) -------------------------------------------------------
# np.unique with return_index and return_inverse on the same data: doubles
# drawn from n/10 values; rows of three int32 values from 0..99 (axis=0); the
# 1%-dense 1000-row matrix as the dense array numpy has for it. numpy has no
# stable order and no tolerance variant.

def unique():
    rng = np.random.default_rng(1)
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        x = rng.integers(0, n // 10, n).astype(np.float64)
        print(f"unique double n={n}: {per_element(lambda: np.unique(x, return_index=True, return_inverse=True), n, rep):.3f} ns")
        m = rng.integers(0, 100, (n // 3, 3)).astype(np.int32)
        print(f"unique rows int32 n={n}: "
              f"{per_element(lambda: np.unique(m, return_index=True, return_inverse=True, axis=0), n, rep):.3f} ns")
        d = np.zeros((1000, n // 1000), order='F')
        k = n // 100
        d[rng.integers(0, 1000, k), rng.integers(0, n // 1000, k)] = 1 + rng.integers(0, 999, k)
        flat = d.ravel(order='F')
        print(f"unique sparse-as-dense n={n}: "
              f"{per_element(lambda: np.unique(flat, return_index=True, return_inverse=True), n, rep):.3f} ns")


JOBS['unique'] = unique


# ---- sortrows (bench/sortrows_bench) --------------------------------------------------
# [B, I] = sortrows(A) of an n-by-3 matrix (column 1: 100 values, column 2: ten,
# column 3: normals): np.lexsort over the three columns (last key first) and
# the take of the rows. issortedrows has no numpy counterpart.

def sortrows():
    rng = np.random.default_rng(42)
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 1
        a = np.asfortranarray(np.column_stack((rng.integers(0, 100, n).astype(np.float64),
                                               rng.integers(0, 10, n).astype(np.float64),
                                               rng.standard_normal(n))))

        def job():
            i = np.lexsort((a[:, 2], a[:, 1], a[:, 0]))
            return a.take(i, axis=0), i + 1.0
        print(f"sortrows double n-by-3 [B,I] n={n}: {per_element(job, n, rep):.3f} ns per row")


JOBS['sortrows'] = sortrows

# ---- intersect (bench/intersect_bench) --------------------------------------------------
# [C, ia, ib] = intersect(A, B): np.intersect1d with return_indices=True on
# columns drawn from n/10 values (A and B seeded apart); strings 'item<k>';
# the sparse job gives numpy the dense twins of the two 1%-dense matrices.
# Per element of A.

def intersect():
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 1
        ga, gb = np.random.default_rng(1), np.random.default_rng(2)
        a = ga.integers(0, n // 10, n).astype(np.float64)
        b = gb.integers(0, n // 10, n).astype(np.float64)
        print(f"intersect double n={n}: "
              f"{per_element(lambda: np.intersect1d(a, b, return_indices=True), n, rep):.3f} ns")
        ai, bi = a.astype(np.int32), b.astype(np.int32)
        print(f"intersect int32 n={n}: "
              f"{per_element(lambda: np.intersect1d(ai, bi, return_indices=True), n, rep):.3f} ns")
        sa = np.array(['item%d' % k for k in ai])
        sb = np.array(['item%d' % k for k in bi])
        print(f"intersect string n={n}: "
              f"{per_element(lambda: np.intersect1d(sa, sb, return_indices=True), n, 1):.3f} ns")
        da, db = np.zeros(n), np.zeros(n)
        for d, g in ((da, ga), (db, gb)):
            d[g.integers(0, n, n // 100)] = g.integers(1, 1000, n // 100)
        print(f"intersect sparse 1% (dense twin) n={n}: "
              f"{per_element(lambda: np.intersect1d(da, db, return_indices=True), n, rep):.3f} ns")


JOBS['intersect'] = intersect


# ---- membership (bench/membership_bench) ------------------------------------------
# A of n values and B of n/10, both drawn from 0..n-1: np.isin (LIA) and the
# position of each found value in B (np.searchsorted on B's sorted distinct
# values with their first positions), for [LIA, LOCB] = ismember(A, B);
# np.setdiff1d with the first positions for [C, ia] = setdiff(A, B).

def membership():
    rng = np.random.default_rng(1)
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        for dtype in (np.float64, np.int32):
            a = rng.integers(0, n, n).astype(dtype)
            b = rng.integers(0, n, n // 10).astype(dtype)

            def ismember():
                lia = np.isin(a, b)
                u, first = np.unique(b, return_index=True)
                k = np.searchsorted(u, a[lia])
                locb = np.zeros(n)
                locb[lia] = first[k] + 1.0
                return lia, locb

            def setdiff():
                u, first = np.unique(a, return_index=True)
                keep = ~np.isin(u, b, assume_unique=False)
                return u[keep], first[keep] + 1.0
            name = 'double' if dtype == np.float64 else 'int32'
            print(f"ismember {name} n={n}: np.isin {per_element(lambda: np.isin(a, b), n, rep):.3f} ns, "
                  f"with LOCB {per_element(ismember, n, rep):.3f} ns")
            print(f"setdiff {name} n={n}: np.setdiff1d {per_element(lambda: np.setdiff1d(a, b), n, rep):.3f} ns, "
                  f"with ia {per_element(setdiff, n, rep):.3f} ns")


JOBS['membership'] = membership


# ---- ismissing with an indicator (bench/membership_bench) ----------------------------
# ismissing(X, indicators): np.isin(x, indicators), X of n values and m
# indicators, both drawn from 0..n-1.

def ismissing():
    rng = np.random.default_rng(1)
    for n, m in ((10**5, 10**4), (10**6, 10**5), (10**7, 10**6), (10**5, 10**5)):
        rep = 5 if n < 10**7 else 2
        for dtype in (np.float64, np.int32):
            x = rng.integers(0, n, n).astype(dtype)
            ind = rng.integers(0, n, m).astype(dtype)
            name = 'double' if dtype == np.float64 else 'int32'
            print(f"ismissing {name} n={n} m={m}: np.isin {per_element(lambda: np.isin(x, ind), n, rep):.3f} ns")


JOBS['ismissing'] = ismissing


# ---- categorical (bench/categorical_bench) -------------------------------------------
# categorical(x): np.unique with return_inverse on int32 and double data drawn
# from 100 values, and on a list of texts from 100 names (numpy's string
# array); categorical(x, valueset) with 1000 values: np.searchsorted of the
# sorted values and a check of the match; countcats: np.bincount of the codes.

def categorical():
    rng = np.random.default_rng(1)
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        for kind in (np.int32, np.float64):
            x = rng.integers(0, 100, n).astype(kind)
            print(f"categorical {np.dtype(kind).name} n={n}: "
                  f"{per_element(lambda: np.unique(x, return_inverse=True), n, rep):.3f} ns")
        x = rng.integers(0, 2000, n).astype(np.float64)
        vs = np.arange(1000, dtype=np.float64)

        def lookup():
            order = np.argsort(vs, kind='stable')
            s = vs[order]
            i = np.minimum(np.searchsorted(s, x), len(s) - 1)
            return np.where(s[i] == x, order[i] + 1, 0)
        print(f"categorical valueset 1000 n={n}: {per_element(lookup, n, rep):.3f} ns")
        codes = rng.integers(0, 101, n)
        print(f"countcats n={n}: {per_element(lambda: np.bincount(codes, minlength=101)[1:].astype(np.float64), n, rep):.3f} ns")
    for n in (10**5, 10**6):
        t = np.array(["name" + str(v) for v in rng.integers(0, 100, n)])
        print(f"categorical texts n={n}: {per_element(lambda: np.unique(t, return_inverse=True), n, 3):.3f} ns")


JOBS['categorical'] = categorical


# ---- discretize (bench/discretize_bench) -----------------------------------------------
# discretize(x, edges) with 100 edges: np.searchsorted (side='right') with the
# last edge closed and NaN outside; discretize(x, 10): np.histogram_bin_edges
# and the same search. Data: n values from 0 to 1000 in steps of 0.001.

def discretize():
    rng = np.random.default_rng(1)
    edges = np.arange(100) * 10.0

    def bins(x, e):
        k = np.searchsorted(e, x, side='right').astype(np.float64)
        k[x == e[-1]] = len(e) - 1
        k[(x < e[0]) | (x > e[-1])] = np.nan
        return k
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        for kind in (np.float64, np.int32):
            x = (rng.integers(0, 1000000, n) / 1000.0).astype(kind)
            print(f"discretize edges100 {np.dtype(kind).name} n={n}: {per_element(lambda: bins(x, edges), n, rep):.3f} ns")
            print(f"discretize count10 {np.dtype(kind).name} n={n}: "
                  f"{per_element(lambda: bins(x, np.histogram_bin_edges(x, 10)), n, rep):.3f} ns")


JOBS['discretize'] = discretize


# ---- setdiff (bench/setdiff_kernels_bench) ---------------------------------------------
# [C, ia] = setdiff(A, B): A of n whole values from 0..n/2, B of n/10 from the
# same range. np.setdiff1d alone gives C only; with positions, np.unique with
# return_index and np.isin. The sparse jobs: numpy has no sparse type, so the
# dense twin of the sparse operand (its stored values and one zero).

def setdiff():
    rng = np.random.default_rng(1)
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        a = rng.integers(0, n // 2, n).astype(np.float64)
        b = rng.integers(0, n // 2, n // 10).astype(np.float64)

        def with_positions(x=a, y=b):
            u, ia = np.unique(x, return_index=True)
            keep = ~np.isin(u, y)
            return u[keep], ia[keep] + 1.0
        print(f"setdiff double/double n={n}: np.setdiff1d {per_element(lambda: np.setdiff1d(a, b), n, rep):.3f} ns, "
              f"with positions {per_element(with_positions, n, rep):.3f} ns")
        a32 = a.astype(np.float32)
        print(f"setdiff single/double n={n}: np.setdiff1d {per_element(lambda: np.setdiff1d(a32, b), n, rep):.3f} ns, "
              f"with positions {per_element(lambda: with_positions(a32, b), n, rep):.3f} ns")
        stored = np.append(1 + rng.integers(0, n // 2, n // 10).astype(np.float64), 0.0)
        print(f"setdiff sparse/double n={n} (twin of {stored.size} values): "
              f"with positions {per_element(lambda: with_positions(stored, b), n, rep):.3f} ns")
        bs = np.append(1 + rng.integers(0, n // 2, n // 100).astype(np.float64), 0.0)
        print(f"setdiff double/sparse n={n}: with positions {per_element(lambda: with_positions(a, bs), n, rep):.3f} ns")


JOBS['setdiff'] = setdiff


# ---- union and setxor (bench/union_setxor_bench) -----------------------------------------
# A and B of n whole values each from n/10 values, B's range shifted by n/20 (the
# data of the benchmark); figures per element of A and B together.

def union_setxor_data(n, dtype):
    rng = np.random.default_rng(1)
    a = rng.integers(0, n // 10, n).astype(dtype)
    b = (n // 20 + rng.integers(0, n // 10, n)).astype(dtype)
    return a, b


def union_with_positions(a, b):
    # [C, ia, ib]: the first occurrence in [A; B], split at numel(A).
    c, first = np.unique(np.concatenate((a, b)), return_index=True)
    from_b = first >= a.size
    return c, first[~from_b] + 1.0, first[from_b] - a.size + 1.0


def union():
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        for dtype, label in ((np.float64, 'double'), (np.int32, 'int32')):
            a, b = union_setxor_data(n, dtype)
            print(f"union {label} n={n} per operand: np.union1d {per_element(lambda: np.union1d(a, b), 2 * n, rep):.3f} ns, "
                  f"with positions {per_element(lambda: union_with_positions(a, b), 2 * n, rep):.3f} ns")


JOBS['union'] = union


def setxor_with_positions(a, b):
    # [C, ia, ib]: the distinct values of each operand that the other lacks,
    # with their first positions, C sorted.
    ua, ia = np.unique(a, return_index=True)
    ub, ib = np.unique(b, return_index=True)
    keep_a = ~np.isin(ua, ub, assume_unique=True)
    keep_b = ~np.isin(ub, ua, assume_unique=True)
    return np.sort(np.concatenate((ua[keep_a], ub[keep_b]))), ia[keep_a] + 1.0, ib[keep_b] + 1.0


def setxor():
    for n in (10**5, 10**6, 10**7):
        rep = 5 if n < 10**7 else 2
        for dtype, label in ((np.float64, 'double'), (np.int32, 'int32')):
            a, b = union_setxor_data(n, dtype)
            print(f"setxor {label} n={n} per operand: np.setxor1d {per_element(lambda: np.setxor1d(a, b), 2 * n, rep):.3f} ns, "
                  f"with positions {per_element(lambda: setxor_with_positions(a, b), 2 * n, rep):.3f} ns")


JOBS['setxor'] = setxor



# ---- the survey's rows (generators_bench, convert_bench, issorted_bench, sort_bench) --------
# k = (1:n)*7919 and x = k - 1000003*double(int64(k/1000003 - 0.5)), int64
# rounding half away from zero; ms per call, one thread. The jobs: logspace
# (np.logspace(0, 1, n)), swapbytes (x.byteswap()), issorted of the sorted k
# (np.all(k[1:] >= k[:-1])), and sort of a cell of the texts of x (Python's
# sorted of a list of str, the list made outside the timing as the cell is).

def survey_data(n):
    k = np.arange(1, n + 1, dtype=np.float64) * 7919
    r = k / 1000003 - 0.5
    return k, k - 1000003 * np.where(r >= 0, np.floor(r + 0.5), np.ceil(r - 0.5))


def per_call_ms(stmt, number):
    return min(timeit.repeat(stmt, number=number, repeat=5)) / number * 1e3


def survey_numbers():
    for n in (10**5, 10**6, 10**7):
        rep = 20 if n < 10**7 else 3
        k, x = survey_data(n)
        print(f"logspace(0, 1, n) n={n}: np.logspace {per_call_ms(lambda: np.logspace(0, 1, n), rep):.3f} ms")
        print(f"swapbytes(x) n={n}: x.byteswap() {per_call_ms(lambda: x.byteswap(), rep):.3f} ms")
        print(f"issorted(k) n={n}: np.all(k[1:] >= k[:-1]) {per_call_ms(lambda: np.all(k[1:] >= k[:-1]), rep):.3f} ms")


def survey_texts():
    for n in (10**5, 10**6, 10**7):
        texts = [str(int(v)) for v in survey_data(n)[1]]
        number = 5 if n < 10**6 else 1
        best = min(timeit.repeat(lambda: sorted(texts), number=number, repeat=5 if n < 10**7 else 2))
        print(f"sort(cellstr(string(x))) n={n}: sorted(list) {best / number * 1e3:.1f} ms")


JOBS['survey_numbers'] = survey_numbers
JOBS['survey_texts'] = survey_texts

def main(names):
    for name in names or JOBS:
        JOBS[name]()


if __name__ == '__main__':
    main(sys.argv[1:])


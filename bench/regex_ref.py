#!/usr/bin/python3
"""Python's re on the jobs of bench/regex_bench (ns per byte or element).

    /usr/bin/python3 bench/regex_ref.py

regexp 'match':    re.findall(r'\\d+', text) over the same 10 MB text
regexp 'tokens':   re.findall(r'(\\w+)=(\\d+)', text)
regexprep cells:   [re.sub(r'\\d+', '#', s) for s in cells], 1e5 texts (also the
                   job of the cells after a call over the 10 MB text)
preservecase:      re.sub('ITEM', case-keeping function, text, flags=re.I)
split:             re.split(',', text) of 1e5, 1e6 and 1e7 fields (and str.split)
utf8:              'match', 'tokens' and the cells again with the words ïtém and nämé
                   (per byte of their UTF-8 text, per element)

    /usr/bin/python3 bench/regex_ref.py --calls match|tokens

one job, three calls in a row in ms, the first being the first of the
process (as with regex_bench --benchmark_repetitions=3 and one job).
"""
import re
import sys
import time
import timeit


def record_text(size, word="item"):
    parts, n, i = [], 0, 0
    while n < size:
        p = f"{word}{i % 1000}={i * 7919 % 100000}; "
        parts.append(p)
        n += len(p.encode())
        i += 1
    return ''.join(parts)


def best(stmt, number=1, repeat=3):
    return min(timeit.repeat(stmt, number=number, repeat=repeat)) / number


def keep_case(m):
    t = m.group(0)
    return 'THING' if t.isupper() else 'Thing' if t[:1].isupper() else 'thing'


def calls_in_a_row(text, name):
    pattern = {'match': r'\d+', 'tokens': r'(\w+)=(\d+)'}[name]
    times = []
    for _ in range(3):
        t0 = time.perf_counter()
        re.findall(pattern, text)
        times.append((time.perf_counter() - t0) * 1e3)
    print(f"regexp {name} 10MB calls: " + ", ".join(f"{t:.0f}" for t in times) + " ms")


def main():
    text = record_text(10_000_000)
    if sys.argv[1:2] == ['--calls']:
        calls_in_a_row(text, sys.argv[2])
        return
    n = len(text)
    digits, pairs = re.compile(r'\d+'), re.compile(r'(\w+)=(\d+)')
    print(f"regexp match 10MB:  {best(lambda: digits.findall(text)) / n * 1e9:.2f} ns/byte")
    print(f"regexp tokens 10MB: {best(lambda: pairs.findall(text)) / n * 1e9:.2f} ns/byte")
    cells = [f"name{i} value {i * 31 % 1000}" for i in range(100000)]
    print(f"regexprep 1e5 cells: {best(lambda: [digits.sub('#', s) for s in cells]) / 1e5 * 1e9:.1f} ns/element")
    print(f"preservecase 10MB:  {best(lambda: re.sub('ITEM', keep_case, text, flags=re.I)) / n * 1e9:.2f} ns/byte")
    utf = record_text(10_000_000, "ïtém")
    nb = len(utf.encode())
    print(f"regexp match utf8 10MB:  {best(lambda: digits.findall(utf)) / nb * 1e9:.2f} ns/byte")
    print(f"regexp tokens utf8 10MB: {best(lambda: pairs.findall(utf)) / nb * 1e9:.2f} ns/byte")
    cells = [f"nämé{i} value {i * 31 % 1000}" for i in range(100000)]
    print(f"regexprep utf8 1e5 cells: {best(lambda: [digits.sub('#', s) for s in cells]) / 1e5 * 1e9:.1f} ns/element")
    for n in (10**5, 10**6, 10**7):
        fields = ','.join(f"f{i % 10000}" for i in range(n))
        print(f"split {n:.0e} fields: re.split {best(lambda: re.split(',', fields)) / n * 1e9:.1f} ns/field,"
              f" str.split {best(lambda: fields.split(',')) / n * 1e9:.1f} ns/field")


if __name__ == '__main__':
    main()

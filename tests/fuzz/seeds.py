#!/usr/bin/env python3
"""Seed inputs of the fuzz target from the case tables.

Each case whose last statement calls a builtin, f(args), [a, b] = f(args) or
reads or assigns a subscript of a variable, A(args) and A(args) = v, becomes
one input: the name, the earlier statements as the prelude, and each argument
as zv text (the input format is in tests/fuzz/generate.hpp). The plug-in's tables are left
out: its functions are no builtins of the library.

usage: seeds.py TESTS_DIR OUT_DIR [NAME ...]   (names: the builtins to seed; all when none)
"""
import hashlib
import os
import re
import sys

ARG_EXPRESSION = 4  # generate.hpp: arg_expression
BLOCK_ASSIGN = 0x80  # call_check.cpp: the output byte of block's assignment form


def split_top(text, sep):
    """Splits at sep outside quotes and brackets."""
    parts, depth, quote, cur = [], 0, None, ""
    i = 0
    while i < len(text):
        c = text[i]
        if quote:
            cur += c
            if c == quote:
                if i + 1 < len(text) and text[i + 1] == quote:
                    cur += text[i + 1]
                    i += 1
                else:
                    quote = None
        elif c == '"' or (c == "'" and not (cur and (cur[-1].isalnum() or cur[-1] in "_)]}.'"))):
            quote = c
            cur += c
        elif c in "([{":
            depth += 1
            cur += c
        elif c in ")]}":
            depth -= 1
            cur += c
        elif c == sep and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += c
        i += 1
    parts.append(cur)
    return [p.strip() for p in parts]


def program_of(line):
    for mark in (" => ", " !! "):
        if mark in line:
            return line.split(mark, 1)[0].strip()
    for mark in (" =>", " !!"):
        if line.rstrip().endswith(mark):
            return line.rstrip()[: -len(mark)].strip()
    return None


def call_of(stmt):
    """(lhs count, head, argument texts, assigned value) of a call statement, or None."""
    lhs_count, value = 1, None
    m = re.match(r"^\[([\w\s,~]+)\]\s*=\s*(.*)$", stmt)
    if m:
        lhs_count = len([x for x in re.split(r"[\s,]+", m.group(1)) if x])
        stmt = m.group(2)
    else:
        m = re.match(r"^(\w+)\s*=\s*(?!=)(.*)$", stmt)
        if m:
            stmt = m.group(2)
        else:
            m = re.match(r"^(\w+)\s*\((.*)\)\s*=\s*(?!=)(.*)$", stmt)
            if m and split_top(m.group(2) + ")", ")")[-1] == "":
                return (0, m.group(1), split_top(m.group(2), ","), m.group(3))
    m = re.match(r"^([A-Za-z_]\w*)\s*\((.*)\)$", stmt)
    if not m:
        return None
    inner = m.group(2)
    # the outer parentheses must match each other
    depth = 0
    for c in inner:
        depth += c == "("
        depth -= c == ")"
        if depth < 0:
            return None
    args = [] if inner.strip() == "" else split_top(inner, ",")
    return (lhs_count, m.group(1), args, value)


def encode(name, prelude, args, slots):
    out = name.encode() + b"\n" + prelude.encode() + b"\n"
    out += bytes([len(args) % 6, slots])
    for a in args:
        out += bytes([ARG_EXPRESSION]) + a.encode() + b"\n"
    return out


def main():
    tests, out_dir = sys.argv[1], sys.argv[2]
    wanted = set(sys.argv[3:])
    os.makedirs(out_dir, exist_ok=True)
    count = 0
    for root, dirs, files in os.walk(tests):
        dirs[:] = sorted(d for d in dirs if d != "plugins")  # the plug-in's functions are no builtins of the library
        for f in sorted(files):
            if not f.endswith(".cases"):
                continue
            for line in open(os.path.join(root, f), encoding="utf-8", errors="surrogateescape"):
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                prog = program_of(line)
                if not prog:
                    continue
                stmts = [s for s in split_top(prog, ";") if s]
                if not stmts:
                    continue
                call = call_of(stmts[-1])
                if not call:
                    continue
                lhs, head, args, value = call
                prelude = "; ".join(stmts[:-1])
                assigned = re.findall(r"(?:^|;)\s*(\w+)\s*(?:\(.*?\))?\s*=(?!=)", prelude)
                if value is not None:  # A(subs) = v: block's assignment form
                    name, args, slots = "block", [head] + args + [value], BLOCK_ASSIGN
                elif head in assigned:  # A(subs): block reads
                    name, args, slots = "block", [head] + args, 1
                else:
                    name, slots = head, lhs
                if len(args) > 5 or (wanted and name not in wanted):
                    continue
                data = encode(name, prelude, args, slots)
                digest = hashlib.sha1(data).hexdigest()
                with open(os.path.join(out_dir, digest), "wb") as o:
                    o.write(data)
                count += 1
    print(f"{count} seeds in {out_dir}")


if __name__ == "__main__":
    main()

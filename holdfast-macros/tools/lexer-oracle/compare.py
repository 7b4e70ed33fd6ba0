#!/usr/bin/env python3
"""Compares the C++ lexer with rustc's own lexing of the same files.

    compare.py --lex-dump BUILD/lex_dump [--work DIR] [--verbose] [--positions] PATH...

PATH is a .rs file or a directory searched for .rs files. oracle.rs (a proc macro that
lexes with `str::parse::<proc_macro::TokenStream>()`) is built with the `rustc` on PATH
and invoked once per file; `lex_dump` dumps the same files. A file matches when both give
the same token trees, or both reject it. Prints one line per differing file and ends with
"N of M files identical (R rejected by both)"; exits 1 when any file differs.

--positions also compares every token's line and column. rustc only gives positions to
macro input, so each file is pasted into an invocation of `oracle::positions!`: that needs
files that lex (no shebang, no byte order mark).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def collect(paths):
    files = []
    for path in paths:
        if os.path.isdir(path):
            for root, _, names in os.walk(path):
                files += [os.path.join(root, n) for n in names if n.endswith(".rs")]
        else:
            files.append(path)
    return sorted(os.path.abspath(f) for f in files)


def write_driver(files, driver, positions):
    with open(driver, "w", encoding="utf-8") as f:
        for n, path in enumerate(files):
            if positions:
                with open(path, encoding="utf-8") as source:
                    f.write("oracle::positions!{%d\n%s\n}\n" % (n, source.read()))
            else:
                f.write("oracle::dump!{%d}\n" % n)


def run_oracle(files, work, positions):
    """Returns, per file, rustc's dump or 'ERROR <first message>'."""
    out_dir = os.path.join(work, "oracle")
    os.makedirs(out_dir, exist_ok=True)
    list_path = os.path.join(work, "files.txt")
    with open(list_path, "w") as f:
        f.write("\n".join(files) + "\n")
    driver = os.path.join(work, "driver.rs")
    write_driver(files, driver, positions)
    subprocess.run(["rustc", "--edition", "2021", "--crate-type", "proc-macro",
                    "--crate-name", "oracle", "-O", os.path.join(HERE, "oracle.rs"),
                    "--out-dir", work], check=True)
    env = dict(os.environ, LEXER_ORACLE_LIST=list_path, LEXER_ORACLE_OUT=out_dir)
    result = subprocess.run(["rustc", "--edition", "2021", "--crate-type", "lib",
                             "--emit", "metadata", "--extern",
                             "oracle=" + os.path.join(work, "liboracle.so"), driver,
                             "--out-dir", work],
                            env=env, capture_output=True, text=True)
    # Errors that rustc reports without failing the parse point at the invocation's line.
    reported = {}
    message = None
    if positions and result.returncode != 0:
        sys.exit("rustc rejected the pasted files:\n" + result.stderr[-3000:])
    for line in result.stderr.splitlines():
        m = re.match(r"error(\[E\d+\])?: (.*)", line)
        if m:
            message = m.group(2)
            continue
        m = re.match(r"\s*--> .*driver\.rs:(\d+):", line)
        if m and message is not None:
            reported.setdefault(int(m.group(1)) - 1, message)
            message = None
    dumps = []
    for n in range(len(files)):
        if n in reported:
            dumps.append("ERROR " + reported[n] + "\n")
            continue
        with open(os.path.join(out_dir, "%d.txt" % n)) as f:
            dumps.append(f.read())
    return dumps


def run_lex_dump(lex_dump, files, work, positions):
    out_dir = os.path.join(work, "lexer")
    os.makedirs(out_dir, exist_ok=True)
    flags = ["--positions"] if positions else []
    subprocess.run([lex_dump] + flags + ["--list", os.path.join(work, "files.txt"), out_dir],
                   check=True)
    dumps = []
    for n in range(len(files)):
        with open(os.path.join(out_dir, "%d.txt" % n), encoding="utf-8", errors="replace") as f:
            dumps.append(f.read())
    return dumps


def first_difference(a, b):
    a_lines, b_lines = a.splitlines(), b.splitlines()
    for i, (x, y) in enumerate(zip(a_lines, b_lines)):
        if x != y:
            return "token line %d: rustc %r, lexer %r" % (i + 1, x, y)
    return "rustc has %d token lines, lexer %d" % (len(a_lines), len(b_lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lex-dump", required=True)
    parser.add_argument("--work")
    parser.add_argument("--verbose", action="store_true",
                        help="also list files both reject, with both messages")
    parser.add_argument("--positions", action="store_true",
                        help="also compare token positions (files must lex)")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    files = collect(args.paths)
    work = args.work or tempfile.mkdtemp(prefix="lexer-oracle-")
    os.makedirs(work, exist_ok=True)
    expected = run_oracle(files, work, args.positions)
    actual = run_lex_dump(args.lex_dump, files, work, args.positions)
    same = rejected = 0
    for path, want, got in zip(files, expected, actual):
        want_error, got_error = want.startswith("ERROR"), got.startswith("ERROR")
        if want_error and got_error:
            same += 1
            rejected += 1
            if args.verbose:
                print("rejected %s\n  rustc: %s  lexer: %s" % (path, want[6:], got[6:]), end="")
        elif want == got:
            same += 1
        elif want_error or got_error:
            print("DIFF %s: rustc %s, lexer %s" % (
                path, want.strip() if want_error else "accepts",
                got.strip() if got_error else "accepts"))
        else:
            print("DIFF %s: %s" % (path, first_difference(want, got)))
    print("%d of %d files identical (%d rejected by both)" % (same, len(files), rejected))
    return 0 if same == len(files) else 1


if __name__ == "__main__":
    sys.exit(main())

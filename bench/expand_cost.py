#!/usr/bin/env python3
"""Per-item expansion cost of holdfast in a user's `cargo check`.

Generates crates of N items (structs and enums, tuple and named fields, generics, where
clauses, doc comments, `#[pin]` markers, some with `project_replace` and some with
`PinnedDrop` and a `#[pinned_drop]` impl) that differ only in the macros they use, and
measures `cargo check` of each (CARGO_INCREMENTAL=0, the macros at cargo's default
opt-level 0), alternating between them round after round in one run:

    plain      no macro (and no `#[pin]` markers)
    noop       a no-op attribute, `#[noop::noop]` (bench/noop)
    noop2      the two passes holdfast makes, at their least: `#[noop::noop]` then
               `#[derive(noop::Nothing)]`, a derive that generates nothing
    holdfast   `#[holdfast::holdfast]`
    syn        (--syn) a syn-based attribute (bench/synattr) that parses the item and
               requotes it with one small impl, built from Debian's packaged crates
    baseline   (--baseline DIR) `#[holdfast::holdfast]` of another holdfast checkout (say,
               an earlier commit), in a workspace of its own: before and after in one run
    expanded   (--expanded) holdfast's expansion written out (`RUSTC_BOOTSTRAP=1 rustc
               -Zunpretty=expanded`), with the `#[pin]` markers it leaves removed: what
               the generated code alone costs to check

Every crate is laid out alike: a `lib.rs` with the same crate attributes and one `mod` line
per module file, and the items in module files of `--module-items` each (50 by default: a
user's crate holds its items in modules, not in one file). The expanded crate is holdfast's
crate with each module file replaced by the expansion of that module, all the generated
code kept as the macro wrote it, its `#[allow(..)]` attributes included; the two differ
only by the macro, so "holdfast minus expanded" is the macro's own cost. Written out as one
file instead (about 9 MB at 2000 items), the expansion took several times as long to check
as holdfast's own crate: rustc pays a cost that grows with the file's size for each of the
thousands of spots in it that its lints look at in source text but pass over in macro
output (unnecessary parentheses around the generated types, and the like), even where the
lint is allowed. At 2000 items, files of 10 and of 50 items gave the expanded crate the
same time against holdfast's (0.83x), files of 200 already more (0.88x), one file 6x. The
crate attributes allow, in every crate, what rustc reports only in source text (unnecessary
parentheses and `unsafe` blocks of the generated code; the old lint names in its
allowances), and before timing anything the script checks that holdfast's crate and the
expanded crate give the same warnings (none), and stops if not: a warning in one only would
be timed as the macro's cost, or against it.

It prints the median check time (CPU time of cargo and rustc) of each crate and, per item,
each crate's cost over `plain`, holdfast's over `noop` and `noop2`, and (with --expanded)
the macro's own cost. A ratio is printed only over a figure that stands out of the noise
(twice the spread of the times it comes from).

    python3 bench/expand_cost.py [--items 2000] [--rounds 21] [--module-items 50] [--syn]
                                 [--expanded] [--baseline DIR] [--project DIR]
                                 [--scratch DIR]
"""

import argparse
import os
import re
import shutil
from collections import Counter
from pathlib import Path

from common import (PROJECT, clean_env, copy_crate, diagnostics, median, run, scratch_dir,
                    timed, use_debian_crates, write)

# Every crate's root, the same in all of them. Besides the items' own dead code, rustc
# reports in source text, but not in macro output, lints of the generated code: unnecessary
# parentheses (around the projected field types) and `unsafe` blocks, both in `unused`, and
# the lints that its allowances name by old names (renamed_and_removed_lints). Allowed in
# every crate, neither holdfast's crate nor its expansion written out warns.
PRELUDE = "#![allow(dead_code, unused, renamed_and_removed_lints)]\n"

# Items per module file, in every crate alike.
MODULE_ITEMS = 50


def item(i, variant):
    """Item `i` of the crate for `variant`: the attribute lines (with holdfast's arguments
    where the item uses some), the `#[pin]` markers where the variant's macro accepts them,
    and for a `PinnedDrop` item its drop impl."""
    kind = i % 8
    args = {4: "(project_replace)", 5: "(PinnedDrop)",
            2: f"(project = ChoiceProj{i}, project_ref = ChoiceProjRef{i})",
            6: f"(project = StateProj{i}, project_replace = StateOwn{i})"}.get(kind, "")
    attribute = {
        "plain": "",
        "noop": "#[noop::noop]\n",
        "noop2": "#[noop::noop]\n#[derive(noop::Nothing)]\n",
        "holdfast": f"#[holdfast::holdfast{args}]\n",
        "syn": "#[synattr::attr]\n",
    }[variant]
    p = "" if variant in ("plain", "noop") else "#[pin] "
    if kind == 0:
        return f"""
/// A generic struct with a where clause, number {i}.
/// Its documentation has two lines.
{attribute}pub struct Named{i}<T, U: Clone>
where
    T: Iterator<Item = U>,
{{
    /// The pinned field.
    {p}pub inner: T,
    pub count: usize,
    other: Option<U>,
}}
"""
    if kind == 1:
        return f"""
/// A tuple struct, number {i}.
{attribute}pub(crate) struct Tuple{i}<'a, T: ?Sized + 'a>({p}&'a T, u8, [u16; 4]);
"""
    if kind == 2:
        return f"""
/// An enum with every kind of variant, number {i}.
{attribute}pub enum Choice{i}<F, const N: usize>
where
    F: Copy + Default,
{{
    /// Named fields.
    Named {{ {p}future: F, array: [u8; N] }},
    Tuple({p}F, u16),
    Unit,
}}
"""
    if kind == 4:
        return f"""
/// A struct that is replaced in place, number {i}.
{attribute}pub struct Slot{i}<T: Default, E = ()> {{
    {p}value: T,
    error: Option<E>,
    /// Polled how often.
    polls: u32,
}}
"""
    if kind == 5:
        # The drop code: a `#[pinned_drop]` impl for holdfast; elsewhere the same method in
        # an inherent impl (under the no-op attribute for the no-op variants, since
        # `#[pinned_drop]` is one pass; the syn attribute reads only structs and enums).
        drop_attribute = {"holdfast": "#[holdfast::pinned_drop]\n",
                          "noop": "#[noop::noop]\n", "noop2": "#[noop::noop]\n"}.get(variant, "")
        trait = "PinnedDrop for " if variant == "holdfast" else ""
        return f"""
/// A struct with drop code on the pinned value, number {i}.
{attribute}pub struct Guard{i}<'a, T>
where
    T: Clone,
{{
    {p}inner: T,
    name: &'a str,
    released: core::cell::Cell<bool>,
}}

{drop_attribute}impl<T: Clone> {trait}Guard{i}<'_, T> {{
    fn drop(self: core::pin::Pin<&mut Self>) {{
        if !self.name.is_empty() {{
            self.released.set(true);
        }}
    }}
}}
"""
    if kind == 6:
        return f"""
/// A state machine, number {i}: replaced by its next state.
{attribute}enum State{i}<Fut, F> {{
    Incomplete {{
        {p}future: Fut,
        f: F,
    }},
    Complete,
}}
"""
    return f"""
/// A plain struct, number {i}.
{attribute}struct Plain{i} {{
    a: u8,
    b: String,
    c: Vec<(u32, i64)>,
}}
"""


def module_name(index):
    return f"m{index:03}"


def crate_files(variant, items, module_items):
    """The source files of the crate for `variant`, by path under `src/`: `lib.rs` declaring
    the modules, and each module file holding `module_items` consecutive items."""
    modules = range((items + module_items - 1) // module_items)
    files = {"lib.rs": PRELUDE + "".join(f"mod {module_name(m)};\n" for m in modules)}
    for m in modules:
        numbers = range(m * module_items, min(items, (m + 1) * module_items))
        files[f"{module_name(m)}.rs"] = "".join(item(i, variant) for i in numbers)
    return files


def write_crate(crate, files):
    # Module files of an earlier layout in a reused scratch directory go.
    shutil.rmtree(crate / "src", ignore_errors=True)
    for name, text in files.items():
        write(crate / "src" / name, text)


def set_up(scratch, project, items, module_items, with_syn):
    variants = ["plain", "noop", "noop2", "holdfast"] + (["syn"] if with_syn else [])
    members = ["noop"] + (["synattr"] if with_syn else []) + [f"items_{v}" for v in variants]
    if with_syn:
        use_debian_crates(scratch)
        copy_crate("synattr", scratch / "synattr")
    copy_crate("noop", scratch / "noop")
    deps = {
        "plain": "",
        "noop": 'noop = { path = "../noop" }\n',
        "noop2": 'noop = { path = "../noop" }\n',
        "holdfast": f'holdfast = {{ path = "{project / "holdfast"}" }}\n',
        "syn": 'synattr = { path = "../synattr" }\n',
    }
    for v in variants:
        crate = scratch / f"items_{v}"
        write(crate / "Cargo.toml",
              f'[package]\nname = "items_{v}"\nversion = "0.1.0"\nedition = "2021"\n\n'
              f"[dependencies]\n{deps[v]}")
        write_crate(crate, crate_files(v, items, module_items))
    return variants, members


def expansion_modules(expanded, modules):
    """The bodies of the modules `modules` in the pretty-printed expansion `expanded` of a
    crate laid out by `crate_files`. Outside them the pretty-printer writes only the crate's
    own attributes and the standard library's import; anything else (code that the macros
    put at the crate's root, or a layout this does not read) stops the benchmark rather
    than be dropped from the comparison."""
    found = {}
    rest = expanded
    for match in re.finditer(r"^mod (m\d+) \{\n(.*?)^\}\n", expanded, re.M | re.S):
        found[match.group(1)] = match.group(2)
        rest = rest.replace(match.group(0), "", 1)
    known = [r"#!\[allow\([^\]]*\)\]\n", r"#!\[feature\(prelude_import\)\]\n",
             r"#\[prelude_import\]\nuse [^;]*;\n", r"(#\[macro_use\]\n)?extern crate std;\n"]
    for pattern in known:
        rest = re.sub(pattern, "", rest)
    if list(found) != modules or rest.strip():
        raise SystemExit("the expansion is not laid out as expected: modules "
                         f"{list(found)[:3]}... of {modules[:3]}...; besides them: {rest[:500]!r}")
    return found


def write_expansion(scratch, project, items, module_items):
    """The holdfast crate's expansion, written out as the `items_expanded` crate: the same
    `lib.rs`, and each module file the expansion of holdfast's module file of that name."""
    env = dict(clean_env(), RUSTC_BOOTSTRAP="1", CARGO_INCREMENTAL="0")
    expanded = run(["cargo", "rustc", "-q", "-p", "items_holdfast", "--profile", "check", "--",
                    "-Zunpretty=expanded"], scratch, env)
    files = crate_files("holdfast", items, module_items)
    modules = [name[:-3] for name in files if name != "lib.rs"]
    bodies = expansion_modules(expanded, modules)
    crate = scratch / "items_expanded"
    write(crate / "Cargo.toml",
          '[package]\nname = "items_expanded"\nversion = "0.1.0"\nedition = "2021"\n\n'
          f'[dependencies]\nholdfast = {{ path = "{project / "holdfast"}" }}\n')
    for name, body in bodies.items():
        # What only the pretty-printer writes: the marker attributes that a derive leaves on
        # the fields for itself.
        files[f"{name}.rs"] = re.sub(r"#\[pin(\([^\]]*\))?\]\s*", "", body)
    write_crate(crate, files)


def check_warnings(workspace, env):
    """Says which crates warn (a warning is work that the check of that crate alone does),
    and stops if holdfast's crate and its expansion written out do not warn alike: the
    difference of their times would then be the diagnostics', not the macro's."""
    warned = {}
    for v, directory in workspace.items():
        # The crates are built: cargo replays the diagnostics that it kept of each.
        warned[v] = diagnostics(["cargo", "check", "-p", f"items_{v}", "--message-format",
                                 "short"], directory, env)
        if warned[v]:
            print(f"note: items_{v} gives {len(warned[v])} warnings, as: {warned[v][0]}")
    if "expanded" in warned and Counter(warned["holdfast"]) != Counter(warned["expanded"]):
        only = (Counter(warned["expanded"]) - Counter(warned["holdfast"])) or \
               (Counter(warned["holdfast"]) - Counter(warned["expanded"]))
        raise SystemExit("holdfast's crate and its expansion written out warn differently, "
                         f"so their times do not compare: {list(only.items())[:5]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--items", type=int, default=2000)
    parser.add_argument("--module-items", type=int, default=MODULE_ITEMS,
                        help=f"items per module file (default: {MODULE_ITEMS})")
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--syn", action="store_true",
                        help="measure the syn-based attribute too (Debian's packaged crates)")
    parser.add_argument("--expanded", action="store_true",
                        help="measure holdfast's expansion written out too")
    parser.add_argument("--baseline", type=Path,
                        help="another holdfast checkout to measure beside this one")
    parser.add_argument("--project", type=Path, default=PROJECT,
                        help="the holdfast checkout to measure (default: this one)")
    parser.add_argument("--scratch", help="scratch directory (default: $TMPDIR/holdfast-expand-cost)")
    args = parser.parse_args()
    project = args.project.resolve()
    scratch = scratch_dir(args.scratch, "holdfast-expand-cost")

    variants, members = set_up(scratch, project, args.items, args.module_items, args.syn)
    if args.expanded:
        members.append("items_expanded")
    write(scratch / "Cargo.toml",
          "[workspace]\nresolver = \"2\"\nmembers = [" + ", ".join(f'"{m}"' for m in members)
          + "]\n")
    env = dict(clean_env(), CARGO_INCREMENTAL="0")
    if args.expanded:
        # A placeholder first, so that the workspace is whole while the expansion is made.
        write(scratch / "items_expanded" / "Cargo.toml",
              '[package]\nname = "items_expanded"\nversion = "0.1.0"\nedition = "2021"\n')
        write_crate(scratch / "items_expanded", {"lib.rs": ""})
        write_expansion(scratch, project, args.items, args.module_items)
        variants.append("expanded")
    run(["cargo", "check", "--workspace"], scratch, env)
    workspace = {v: scratch for v in variants}
    if args.baseline:
        base = scratch / "baseline"
        crate = base / "items_baseline"
        write(base / "Cargo.toml", '[workspace]\nmembers = ["items_baseline"]\n')
        write(crate / "Cargo.toml",
              '[package]\nname = "items_baseline"\nversion = "0.1.0"\nedition = "2021"\n\n'
              f'[dependencies]\nholdfast = {{ path = "{args.baseline.resolve() / "holdfast"}" }}\n')
        write_crate(crate, crate_files("holdfast", args.items, args.module_items))
        run(["cargo", "check", "--workspace"], base, env)
        variants.append("baseline")
        workspace["baseline"] = base

    check_warnings(workspace, env)

    times = {v: [] for v in variants}
    for round_ in range(args.rounds):
        order = variants if round_ % 2 == 0 else list(reversed(variants))
        for v in order:
            source = workspace[v] / f"items_{v}" / "src" / "lib.rs"
            os.utime(source)
            # CPU time, not wall time: the check is one thread, and on a shared machine
            # its CPU time moves much less with the load.
            times[v].append(timed(["cargo", "check", "-p", f"items_{v}"], workspace[v], env)[1])

    report(times, args.items, args.rounds, project)


def spread(values):
    """The median absolute deviation: how far a crate's times stray round to round."""
    middle = median(values)
    return median([abs(value - middle) for value in values])


def report(times, n, rounds, project):
    variants = list(times)
    m = {v: median(times[v]) for v in variants}
    print(f"cargo check of {n} items, medians of {rounds} alternating rounds "
          f"(holdfast: {project})")
    for v in variants:
        print(f"  {v:<9} {m[v]:7.3f} s")
    per = {v: (m[v] - m["plain"]) / n * 1e6 for v in variants}
    # A per-item figure no larger than twice the spread of the two crates' times it comes
    # from is noise (the no-op attribute's usually is): a ratio over it says nothing.
    noise = {v: 2 * (spread(times[v]) + spread(times["plain"])) / n * 1e6 for v in variants}

    def against(value, v):
        if per[v] <= noise[v]:
            return f"   n/a (the {v} figure is within noise)"
        return f"{value / per[v]:7.2f}x"

    print("per item, over no macro:")
    for v in variants[1:]:
        print(f"  {v:<9} {per[v]:7.1f} us")
    print("per item, holdfast:")
    print(f"  over the no-op attribute        {per['holdfast'] - per['noop']:7.1f} us")
    print(f"  over two no-op passes           {per['holdfast'] - per['noop2']:7.1f} us")
    print(f"  against two no-op passes        {against(per['holdfast'], 'noop2')}")
    print(f"  against the no-op attribute     {against(per['holdfast'], 'noop')}")
    if "syn" in per:
        print(f"  syn attribute over the no-op    {per['syn'] - per['noop']:7.1f} us")
        print(f"  against the syn attribute       {against(per['holdfast'], 'syn')}")
    if "baseline" in per:
        print(f"  baseline over no macro          {per['baseline']:7.1f} us")
        print(f"  baseline against two no-op passes {against(per['baseline'], 'noop2')}")
        print(f"  this checkout against baseline  {against(per['holdfast'], 'baseline')}")
    if "expanded" in per:
        macro = per["holdfast"] - per["expanded"]
        print("per item, holdfast's own cost (its crate over its expansion written out):")
        print(f"  the macro's own cost            {macro:7.1f} us")
        print(f"  against two no-op passes        {against(macro, 'noop2')}")
        if "syn" in per:
            print(f"  against the syn attribute       {against(macro, 'syn')}")

if __name__ == "__main__":
    main()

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

It prints the median check time (CPU time of cargo and rustc) of each crate and, per item, each crate's cost over
`plain` and holdfast's over `noop` and `noop2`.

    python3 bench/expand_cost.py [--items 2000] [--rounds 21] [--syn] [--expanded]
                                 [--baseline DIR] [--project DIR] [--scratch DIR]
"""

import argparse
import os
import re
from pathlib import Path

from common import (PROJECT, clean_env, copy_crate, median, run, scratch_dir, timed,
                    use_debian_crates, write)

PRELUDE = "#![allow(dead_code, unused)]\n"

# The expansion written out names lints of other tools and old names in its allowances;
# rustc says nothing of those in macro output but warns of each in source text. Allowing
# the warning keeps the written-out crate to the same work.
EXPANDED_PRELUDE = "#![allow(renamed_and_removed_lints)]\n"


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


def crate_source(variant, items):
    return PRELUDE + "".join(item(i, variant) for i in range(items))


def set_up(scratch, project, items, with_syn):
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
        write(crate / "src" / "lib.rs", crate_source(v, items))
    return variants, members


def write_expansion(scratch, project):
    """The holdfast crate's expansion, written out as the `items_expanded` crate."""
    env = dict(clean_env(), RUSTC_BOOTSTRAP="1", CARGO_INCREMENTAL="0")
    expanded = run(["cargo", "rustc", "-q", "-p", "items_holdfast", "--profile", "check", "--",
                    "-Zunpretty=expanded"], scratch, env)
    # What only the pretty-printer writes: the prelude import and the marker attributes
    # that a derive leaves on the fields for itself.
    expanded = re.sub(r"#!\[feature\(prelude_import\)\]\n", "", expanded)
    expanded = re.sub(r"#\[prelude_import\]\nuse [^;]*;\n", "", expanded)
    expanded = re.sub(r"#\[macro_use\]\nextern crate std;\n", "", expanded)
    expanded = re.sub(r"#\[pin(\([^\]]*\))?\]\s*", "", expanded)
    crate = scratch / "items_expanded"
    write(crate / "Cargo.toml",
          '[package]\nname = "items_expanded"\nversion = "0.1.0"\nedition = "2021"\n\n'
          f'[dependencies]\nholdfast = {{ path = "{project / "holdfast"}" }}\n')
    write(crate / "src" / "lib.rs", EXPANDED_PRELUDE + expanded)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--items", type=int, default=2000)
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

    variants, members = set_up(scratch, project, args.items, args.syn)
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
        write(scratch / "items_expanded" / "src" / "lib.rs", "")
        write_expansion(scratch, project)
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
        write(crate / "src" / "lib.rs", crate_source("holdfast", args.items))
        run(["cargo", "check", "--workspace"], base, env)
        variants.append("baseline")
        workspace["baseline"] = base

    times = {v: [] for v in variants}
    for round_ in range(args.rounds):
        order = variants if round_ % 2 == 0 else list(reversed(variants))
        for v in order:
            source = workspace[v] / f"items_{v}" / "src" / "lib.rs"
            os.utime(source)
            # CPU time, not wall time: the check is one thread, and on a shared machine
            # its CPU time moves much less with the load.
            times[v].append(timed(["cargo", "check", "-p", f"items_{v}"], workspace[v], env)[1])

    n = args.items
    m = {v: median(times[v]) for v in variants}
    print(f"cargo check of {n} items, medians of {args.rounds} alternating rounds "
          f"(holdfast: {project})")
    for v in variants:
        print(f"  {v:<9} {m[v]:7.3f} s")
    per = {v: (m[v] - m["plain"]) / n * 1e6 for v in variants}
    print("per item, over no macro:")
    for v in variants[1:]:
        print(f"  {v:<9} {per[v]:7.1f} us")
    print("per item, holdfast:")
    print(f"  over the no-op attribute        {per['holdfast'] - per['noop']:7.1f} us")
    print(f"  over two no-op passes           {per['holdfast'] - per['noop2']:7.1f} us")
    print(f"  against two no-op passes        {per['holdfast'] / per['noop2']:7.2f}x")
    print(f"  against the no-op attribute     {per['holdfast'] / per['noop']:7.2f}x")
    if "syn" in per:
        print(f"  syn attribute over the no-op    {per['syn'] - per['noop']:7.1f} us")
        print(f"  against the syn attribute       {per['holdfast'] / per['syn']:7.2f}x")
    if "baseline" in per:
        print(f"  baseline over no macro          {per['baseline']:7.1f} us")
        print(f"  baseline against two no-op passes {per['baseline'] / per['noop2']:5.2f}x")
        print(f"  this checkout against baseline  {per['holdfast'] / per['baseline']:7.2f}x")
    if "expanded" in per:
        macro = per["holdfast"] - per["expanded"]
        print(f"  over its expansion written out  {macro:7.1f} us")
        print(f"  that, against two no-op passes  {macro / per['noop2']:7.2f}x")


if __name__ == "__main__":
    main()

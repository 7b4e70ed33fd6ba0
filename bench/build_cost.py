#!/usr/bin/env python3
"""Clean-build cost of holdfast against the usual syn + quote + proc-macro2 stack.

Each side is a one-item user crate in a scratch directory: one depends on holdfast (this
project, or the one given with --project), the other on a small syn-based attribute macro
(bench/synattr) built from Debian's packaged crates through cargo's source replacement.
Clean builds (`rm -rf target && cargo build`) alternate between the sides, round after
round, in three configurations: cargo's default jobs, `-j1`, and two cores
(`taskset -c 0,1 cargo build -j2`). One line per configuration: wall and CPU medians of
each side and their ratios (holdfast / syn).

    python3 bench/build_cost.py [--rounds 7] [--project DIR] [--scratch DIR]
"""

import argparse
import shutil
from pathlib import Path

from common import (PROJECT, copy_crate, median, run, scratch_dir, timed, use_debian_crates,
                    write)

CONFIGS = {
    "default": ["cargo", "build"],
    "j1": ["cargo", "build", "-j1"],
    "2cores": ["taskset", "-c", "0,1", "cargo", "build", "-j2"],
}
LABELS = {"default": "default jobs", "j1": "-j1", "2cores": "2 cores, -j2"}

ITEM = """
pub struct Item<T> {
    #[pin]
    pub future: T,
    pub polls: u32,
}
"""


def set_up(scratch, project):
    use_debian_crates(scratch)
    syn_side = scratch / "syn"
    copy_crate("synattr", syn_side / "synattr")
    write(syn_side / "Cargo.toml", '[workspace]\nmembers = ["synattr", "user"]\n')
    write(syn_side / "user" / "Cargo.toml",
          '[package]\nname = "user"\nversion = "0.1.0"\nedition = "2021"\n\n'
          '[dependencies]\nsynattr = { path = "../synattr" }\n')
    write(syn_side / "user" / "src" / "lib.rs", "#[synattr::attr]" + ITEM)

    holdfast_side = scratch / "holdfast"
    write(holdfast_side / "Cargo.toml",
          '[package]\nname = "user"\nversion = "0.1.0"\nedition = "2021"\n\n'
          f'[dependencies]\nholdfast = {{ path = "{project / "holdfast"}" }}\n\n'
          '[workspace]\n')
    write(holdfast_side / "src" / "lib.rs", "#[holdfast::holdfast]" + ITEM)
    sides = {"syn": syn_side, "holdfast": holdfast_side}
    for side in sides.values():
        run(["cargo", "generate-lockfile"], side)
    return sides


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--project", type=Path, default=PROJECT,
                        help="the holdfast checkout to measure (default: this one)")
    parser.add_argument("--scratch", help="scratch directory (default: $TMPDIR/holdfast-build-cost)")
    parser.add_argument("--configs", default=",".join(CONFIGS),
                        help="comma-separated subset of " + ", ".join(CONFIGS))
    args = parser.parse_args()
    configs = args.configs.split(",")
    scratch = scratch_dir(args.scratch, "holdfast-build-cost")
    sides = set_up(scratch, args.project.resolve())

    times = {(c, s): [] for c in configs for s in sides}
    for round_ in range(args.rounds):
        for config in configs:
            order = list(sides) if round_ % 2 == 0 else list(reversed(sides))
            for side in order:
                shutil.rmtree(sides[side] / "target", ignore_errors=True)
                times[config, side].append(timed(CONFIGS[config], sides[side]))
        print(f"round {round_ + 1}/{args.rounds} done", flush=True)

    print(f"clean build of a one-item crate, medians of {args.rounds} alternating rounds "
          f"(holdfast: {args.project.resolve()})")
    for config in configs:
        s_wall = median([w for w, _ in times[config, "syn"]])
        s_cpu = median([c for _, c in times[config, "syn"]])
        h_wall = median([w for w, _ in times[config, "holdfast"]])
        h_cpu = median([c for _, c in times[config, "holdfast"]])
        print(f"{LABELS[config]:<13} syn: wall {s_wall:6.2f} s  cpu {s_cpu:6.2f} s | "
              f"holdfast: wall {h_wall:6.2f} s  cpu {h_cpu:6.2f} s | "
              f"holdfast/syn: wall {h_wall / s_wall:5.2f}x  cpu {h_cpu / s_cpu:5.2f}x")


if __name__ == "__main__":
    main()

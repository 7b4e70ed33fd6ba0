#!/usr/bin/env python3
"""Clean-build cost of holdfast against the usual syn + quote + proc-macro2 stack.

Each side is a one-item user crate in a scratch directory: one depends on holdfast (this
project, or the one given with --project), the other on a small syn-based attribute macro
(bench/synattr) built from Debian's packaged crates through cargo's source replacement.
Clean builds (`rm -rf target && cargo build`) alternate between the sides, round after
round, in three configurations: cargo's default jobs, `-j1`, and two cores
(`taskset -c 0,1 cargo build -j2`). One line per configuration: wall and CPU medians of
each side and their ratios (holdfast / syn). With `--baseline DIR`, a third side builds
another holdfast checkout (say, an earlier commit), for a before and after in one run.

    python3 bench/build_cost.py [--rounds 7] [--project DIR] [--baseline DIR]
                                [--configs default,j1,2cores] [--scratch DIR]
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


def holdfast_side(directory, project):
    write(directory / "Cargo.toml",
          '[package]\nname = "user"\nversion = "0.1.0"\nedition = "2021"\n\n'
          f'[dependencies]\nholdfast = {{ path = "{project / "holdfast"}" }}\n\n'
          '[workspace]\n')
    write(directory / "src" / "lib.rs", "#[holdfast::holdfast]" + ITEM)
    return directory


def set_up(scratch, project, baseline):
    use_debian_crates(scratch)
    syn_side = scratch / "syn"
    copy_crate("synattr", syn_side / "synattr")
    write(syn_side / "Cargo.toml", '[workspace]\nmembers = ["synattr", "user"]\n')
    write(syn_side / "user" / "Cargo.toml",
          '[package]\nname = "user"\nversion = "0.1.0"\nedition = "2021"\n\n'
          '[dependencies]\nsynattr = { path = "../synattr" }\n')
    write(syn_side / "user" / "src" / "lib.rs", "#[synattr::attr]" + ITEM)

    sides = {"syn": syn_side, "holdfast": holdfast_side(scratch / "holdfast", project)}
    if baseline:
        sides["baseline"] = holdfast_side(scratch / "baseline", baseline)
    for side in sides.values():
        run(["cargo", "generate-lockfile"], side)
    return sides


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--project", type=Path, default=PROJECT,
                        help="the holdfast checkout to measure (default: this one)")
    parser.add_argument("--baseline", type=Path,
                        help="another holdfast checkout to build as a third side")
    parser.add_argument("--scratch", help="scratch directory (default: $TMPDIR/holdfast-build-cost)")
    parser.add_argument("--configs", default=",".join(CONFIGS),
                        help="comma-separated subset of " + ", ".join(CONFIGS))
    args = parser.parse_args()
    configs = args.configs.split(",")
    scratch = scratch_dir(args.scratch, "holdfast-build-cost")
    baseline = args.baseline.resolve() if args.baseline else None
    sides = set_up(scratch, args.project.resolve(), baseline)

    times = {(c, s): [] for c in configs for s in sides}
    for round_ in range(args.rounds):
        for config in configs:
            order = list(sides) if round_ % 2 == 0 else list(reversed(sides))
            for side in order:
                shutil.rmtree(sides[side] / "target", ignore_errors=True)
                times[config, side].append(timed(CONFIGS[config], sides[side]))
        print(f"round {round_ + 1}/{args.rounds} done", flush=True)

    print(f"clean build of a one-item crate, medians of {args.rounds} alternating rounds "
          f"(holdfast: {args.project.resolve()}" + (f"; baseline: {baseline}" if baseline else "")
          + ")")
    for config in configs:
        wall = {s: median([w for w, _ in times[config, s]]) for s in sides}
        cpu = {s: median([c for _, c in times[config, s]]) for s in sides}
        line = f"{LABELS[config]:<13} syn: wall {wall['syn']:6.2f} s  cpu {cpu['syn']:6.2f} s"
        for side in [s for s in sides if s != "syn"]:
            line += (f" | {side}: wall {wall[side]:6.2f} s  cpu {cpu[side]:6.2f} s"
                     f" = {wall[side] / wall['syn']:5.2f}x / {cpu[side] / cpu['syn']:5.2f}x syn")
        print(line)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Clean-build cost of holdfast against the usual syn + quote + proc-macro2 stack.

Each side is a one-item user crate in a scratch directory: one depends on holdfast (this
project, or the one given with --project), the other on a small syn-based attribute macro
(bench/synattr) built from Debian's packaged crates through cargo's source replacement.

The macro crates come to the user crate as a user receives them (`--source git`, the
default): each from a git repository in the scratch directory (a snapshot of the checkout's
files, uncommitted changes included), which cargo builds as it builds a registry crate,
without incremental compilation. `--source path` makes them path dependencies instead, which
cargo builds as local packages, incrementally: how holdfast's own developers build it, and
about 0.7 s more CPU for holdfast's build script and shim.
Clean builds (`rm -rf target && cargo build`) alternate between the sides, round after
round, in three configurations: cargo's default jobs, `-j1`, and two cores
(`taskset -c 0,1 cargo build -j2`). One line per configuration: wall and CPU medians of
each side and their ratios (holdfast / syn). With `--baseline DIR`, a third side builds
another holdfast checkout (say, an earlier commit), for a before and after in one run.

    python3 bench/build_cost.py [--rounds 7] [--project DIR] [--baseline DIR]
                                [--configs default,j1,2cores] [--scratch DIR]
                                [--source git|path]
"""

import argparse
import shutil
from pathlib import Path

from common import (BENCH, PROJECT, median, run, scratch_dir, snapshot_repository, timed,
                    use_debian_crates, write)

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


def dependency(name, crate_dir, repository, source):
    """The user crate's dependency line on the crate in `crate_dir`, part of `repository`."""
    if source == "path":
        return f'{name} = {{ path = "{crate_dir}" }}\n'
    return f'{name} = {{ git = "{repository.as_uri()}" }}\n'


def user_crate(directory, attribute, dependency_line):
    write(directory / "Cargo.toml",
          '[package]\nname = "user"\nversion = "0.1.0"\nedition = "2021"\n\n'
          f'[dependencies]\n{dependency_line}\n[workspace]\n')
    write(directory / "src" / "lib.rs", attribute + ITEM)
    return directory


def holdfast_side(scratch, name, project, source):
    repository = project
    if source == "git":
        repository = snapshot_repository(project, scratch / "repositories" / name)
    line = dependency("holdfast", repository / "holdfast", repository, source)
    return user_crate(scratch / name, "#[holdfast::holdfast]", line)


def set_up(scratch, project, baseline, source):
    use_debian_crates(scratch)
    repository = snapshot_repository(BENCH / "synattr", scratch / "repositories" / "synattr")
    line = dependency("synattr", repository, repository, source)
    sides = {"syn": user_crate(scratch / "syn", "#[synattr::attr]", line),
             "holdfast": holdfast_side(scratch, "holdfast", project, source)}
    if baseline:
        sides["baseline"] = holdfast_side(scratch, "baseline", baseline, source)
    for side in sides.values():
        shutil.rmtree(side / "target", ignore_errors=True)
        # Git dependencies are fetched (from the scratch directory) once, here.
        run(["cargo", "generate-lockfile", "--config", "net.offline=false"], side)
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
    parser.add_argument("--source", choices=["git", "path"], default="git",
                        help="how the user crate depends on the macro crates (see above)")
    args = parser.parse_args()
    configs = args.configs.split(",")
    scratch = scratch_dir(args.scratch, "holdfast-build-cost")
    baseline = args.baseline.resolve() if args.baseline else None
    sides = set_up(scratch, args.project.resolve(), baseline, args.source)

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
          + f"; dependencies by {args.source})")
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

"""What the benchmark scripts share: timing a command, medians, the scratch workspace of
the syn-based yardstick built from Debian's packaged crates."""

import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

BENCH = Path(__file__).resolve().parent
PROJECT = BENCH.parent

# Debian's packaged crates (librust-syn-dev, librust-quote-dev, librust-proc-macro2-dev):
# a directory source that replaces crates.io in the scratch directory only.
DEBIAN_REGISTRY = Path("/usr/share/cargo/registry")


def clean_env():
    """The environment for cargo: nothing that moves the target directory or sets jobs."""
    env = dict(os.environ)
    for name in ("CARGO_TARGET_DIR", "CARGO_BUILD_JOBS", "CARGO_BUILD_TARGET_DIR"):
        env.pop(name, None)
    # A temporary directory of the benchmark's own: on a shared machine, other programs'
    # files in /tmp have been seen to end up in cargo's probe of rustc.
    private = Path(os.environ.get("TMPDIR", "/tmp")) / f"holdfast-bench-tmp-{os.getpid()}"
    private.mkdir(parents=True, exist_ok=True)
    env["TMPDIR"] = str(private)
    return env


def timed(command, cwd, env=None, attempts=3):
    """Runs `command`; returns (wall seconds, CPU seconds of it and everything it waited for).

    A failed run is run again (up to `attempts` in all) and only a run that succeeds is
    timed: on a shared machine a build now and then fails for reasons of its own."""
    for attempt in range(attempts - 1):
        try:
            return timed_once(command, cwd, env)
        except SystemExit as failure:
            sys.stderr.write(f"{failure}; running it again\n")
    return timed_once(command, cwd, env)


def timed_once(command, cwd, env=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    # No standard input: cargo's `rustc -` probe would read whatever it is given.
    result = subprocess.run(command, cwd=cwd, env=env or clean_env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        raise SystemExit(f"failed: {' '.join(map(str, command))} (in {cwd})")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def run(command, cwd, env=None):
    result = subprocess.run(command, cwd=cwd, env=env or clean_env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.stderr.write(result.stdout.decode(errors="replace"))
        sys.stderr.write(result.stderr.decode(errors="replace"))
        raise SystemExit(f"failed: {' '.join(map(str, command))} (in {cwd})")
    return result.stdout.decode()


def diagnostics(command, cwd, env=None):
    """The warnings and errors that `command` (a cargo command with `--message-format short`)
    reports, each without its file and line, so that two crates' lists can be compared;
    cargo's summary lines left out."""
    result = subprocess.run(command, cwd=cwd, env=env or clean_env(), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = []
    for line in result.stderr.decode(errors="replace").splitlines():
        match = re.match(r"(?:\S+:\d+:\d+: )?((?:warning|error)\b.*)", line)
        if match and not re.search(r"generated \d+ warnings?|could not compile", line):
            found.append(match.group(1))
    return found


def median(values):
    return statistics.median(values)


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def use_debian_crates(scratch):
    """Cargo configuration of `scratch`: crates.io replaced by Debian's packaged crates."""
    if not (DEBIAN_REGISTRY / "syn-1.0.107").is_dir():
        raise SystemExit(f"{DEBIAN_REGISTRY} has no syn 1.0.107: apt-get install "
                         "librust-syn-dev librust-quote-dev librust-proc-macro2-dev")
    write(scratch / ".cargo" / "config.toml",
          '[source.crates-io]\nreplace-with = "debian"\n\n'
          f'[source.debian]\ndirectory = "{DEBIAN_REGISTRY}"\n\n'
          '[net]\noffline = true\n')


def copy_crate(name, destination):
    """Copies a crate of the bench folder (noop, synattr) into a scratch workspace."""
    if destination.exists():
        shutil.rmtree(destination)
    shutil.copytree(BENCH / name, destination)


def snapshot_repository(source, destination):
    """A git repository at `destination` with one commit of the files of `source` as they
    are now: the files git tracks there (uncommitted changes included) and untracked ones it
    does not ignore, or every file if `source` is not in a git work tree."""
    if destination.exists():
        shutil.rmtree(destination)
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=source, stdin=subprocess.DEVNULL, capture_output=True)
    if listed.returncode == 0:
        names = [n for n in listed.stdout.decode().split("\0") if n]
        for name in names:
            if (source / name).is_file():
                (destination / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source / name, destination / name)
    else:
        shutil.copytree(source, destination)
    git = ["git", "-c", "user.name=bench", "-c", "user.email=bench@localhost"]
    run(git + ["init", "-q"], destination)
    run(git + ["add", "-A"], destination)
    run(git + ["commit", "-q", "-m", "snapshot"], destination)
    return destination


def scratch_dir(given, default_name):
    path = Path(given) if given else Path(os.environ.get("TMPDIR", "/tmp")) / default_name
    path.mkdir(parents=True, exist_ok=True)
    return path.resolve()

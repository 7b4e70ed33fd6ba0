#!/usr/bin/env bash
# The crates as a user receives them: packages holdfast-macros and holdfast as they would be
# published (`cargo package`, offline), checks what the packages hold, then builds and runs
# a small user crate, and one that renames the dependency (`hf = { package = "holdfast" }`),
# against the unpacked packages, with the current Rust and with the oldest supported one. This is what shows that the `include` lists leave out nothing the
# build reads (build.rs, build_plan.rs, cxxflags.txt, every source under src/) and take in
# no test, benchmark or fuzzer.
#
#   bash scripts/package-check.sh
#
# No network is needed: holdfast-macros has no dependencies, holdfast depends only on it,
# and the user crate reaches both through `[patch]` entries that point at the unpacked
# packages. The oldest toolchain is Debian's (rustc 1.63, cargo 1.65 in /usr/bin), or the
# one in HOLDFAST_MSRV_BIN, as in scripts/test-all.sh. Scratch files go to a temporary
# directory that is removed at the end (kept, and named, with HOLDFAST_KEEP_SCRATCH=1).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

msrv_bin=${HOLDFAST_MSRV_BIN:-/usr/bin}
version=$(sed -n 's/^version = "\(.*\)"$/\1/p' Cargo.toml | head -n 1)
work=$(mktemp -d "${TMPDIR:-/tmp}/holdfast-package.XXXXXX")
if [[ ${HOLDFAST_KEEP_SCRATCH:-} == 1 ]]; then
    echo "scratch directory: $work"
else
    trap 'rm -rf "$work"' EXIT
fi

fail() {
    echo "error: $*" >&2
    exit 1
}

# --allow-dirty: what is checked is the packages' contents, which are the same for a
# working tree with uncommitted changes. --locked: packaging must not touch Cargo.lock.
cargo package --offline --locked --no-verify --allow-dirty --target-dir "$work/target" \
    -p holdfast-macros -p holdfast

mkdir -p "$work/crates"
for crate in holdfast-macros holdfast; do
    archive=$work/target/package/$crate-$version.crate
    [[ -f $archive ]] || fail "cargo package wrote no $archive"
    tar -xzf "$archive" -C "$work/crates"
    # The package's own paths, without the leading `<crate>-<version>/`.
    tar -tzf "$archive" | sed "s|^$crate-$version/||" | grep -v '/$' | sort >"$work/$crate.files"
    echo "$crate: $(wc -l <"$work/$crate.files") files"
done

# No file of the repository's tests, benchmarks, fuzzers or C++-only build.
check_nothing_of_the_tests() {
    local crate=$1 found
    found=$(grep -E '(^|/)(tests?|cpptests|testing|benches|bench|fuzz|cmake|tools)/|(^|/)CMakeLists\.txt$|(^|/)\.clang-format$|_(test|tests|bench|fuzz)\.(rs|cpp|hpp)$' \
        "$work/$crate.files" || true)
    [[ -z $found ]] || fail "the $crate package holds files that are not needed to build it:
$found"
}

check_has() {
    local crate=$1 path
    shift
    for path in "$@"; do
        grep -qxF "$path" "$work/$crate.files" || fail "the $crate package lacks $path"
    done
}

check_nothing_of_the_tests holdfast-macros
check_nothing_of_the_tests holdfast
check_has holdfast-macros Cargo.toml build.rs build_plan.rs cxxflags.txt src/lib.rs \
    README.md LICENSE-MIT LICENSE-APACHE
check_has holdfast Cargo.toml src/lib.rs README.md LICENSE-MIT LICENSE-APACHE
# Every source the build script may compile or include, on any platform (a header used
# only under MSVC would pass the build below but break the build there).
while IFS= read -r path; do
    check_has holdfast-macros "${path#holdfast-macros/}"
done < <(git ls-files -- holdfast-macros/src)
# The licence files of each package are those of the repository.
for crate in holdfast-macros holdfast; do
    for licence in LICENSE-MIT LICENSE-APACHE; do
        cmp -s "$licence" "$work/crates/$crate-$version/$licence" ||
            fail "$crate's $licence differs from the repository's $licence"
    done
done
# The dependency on holdfast-macros is pinned to the same version: the two are released
# together, and the generated code refers to holdfast's private items of that version.
grep -qxF "version = \"=$version\"" "$work/crates/holdfast-$version/Cargo.toml" ||
    fail "the holdfast package does not depend on holdfast-macros =$version"

# A user's crate, with the dependency line the README gives, patched to the unpacked
# packages. Its own [workspace] keeps it out of any workspace around the scratch directory.
mkdir -p "$work/user/src" "$work/user/examples"
cat >"$work/user/Cargo.toml" <<EOF
[package]
name = "holdfast-package-user"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
holdfast = "${version%.*}"

[patch.crates-io]
holdfast = { path = "../crates/holdfast-$version" }
holdfast-macros = { path = "../crates/holdfast-macros-$version" }

[workspace]
EOF
# The packaged worked example, built and run as the user's own example.
cp "$work/crates/holdfast-$version/examples/basic.rs" "$work/user/examples/basic.rs"
cat >"$work/user/src/main.rs" <<'EOF'
//! Each kind of generated code once, through the packaged crates.
use std::cell::Cell;
use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop, UnsafeUnpin};

#[holdfast(project_replace)]
struct Pair<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[holdfast(project = StateProj, project_ref = StateRef, project_replace = StateOwn)]
enum State<T> {
    Running(#[pin] T, u32),
    Done,
}

#[holdfast(PinnedDrop)]
struct Logged<'a, T> {
    #[pin]
    inner: T,
    drops: &'a Cell<u32>,
}

#[pinned_drop]
impl<T> PinnedDrop for Logged<'_, T> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        let _still_pinned: Pin<&mut T> = this.inner;
        this.drops.set(this.drops.get() + 1);
    }
}

#[holdfast(UnsafeUnpin)]
struct Chosen<T> {
    #[pin]
    inner: T,
}

// SAFETY: the only pinned field is `Unpin` wherever this impl holds.
unsafe impl<T: Unpin> UnsafeUnpin for Chosen<T> {}

fn is_unpin<T: Unpin>() {}

fn main() {
    let mut pair = Box::pin(Pair { pinned: 1u8, unpinned: String::from("a") });
    let this = pair.as_mut().project();
    let _: Pin<&mut u8> = this.pinned;
    this.unpinned.push('b');
    assert_eq!(pair.as_ref().project_ref().unpinned, "ab");
    let old = pair.as_mut().project_replace(Pair { pinned: 2, unpinned: String::from("c") });
    assert_eq!(old.unpinned, "ab");
    assert_eq!(*pair.as_ref().project_ref().pinned, 2);

    let mut state = Box::pin(State::Running(PhantomPinned, 0));
    if let StateProj::Running(_, polls) = state.as_mut().project() {
        *polls += 1;
    }
    assert!(matches!(state.as_ref().project_ref(), StateRef::Running(_, 1)));
    assert!(matches!(state.as_mut().project_replace(State::Done), StateOwn::Running(_, 1)));
    assert!(matches!(state.as_ref().project_ref(), StateRef::Done));

    let drops = Cell::new(0);
    drop(Box::pin(Logged { inner: PhantomPinned, drops: &drops }));
    assert_eq!(drops.get(), 1);

    is_unpin::<Pair<u8, PhantomPinned>>();
    is_unpin::<Chosen<u8>>();
    println!("holdfast {} package: ok", env!("CARGO_PKG_NAME"));
}
EOF
expected="holdfast holdfast-package-user package: ok"

# Builds and runs the user crate and the example with the cargo given, in a target
# directory of its own; a fresh Cargo.lock each time (each cargo writes its own version).
build_user() {
    local name=$1 cargo=$2 output
    shift 2
    echo "user crate with $name: $("$cargo" --version)"
    rm -f "$work/user/Cargo.lock"
    output=$("$cargo" run --offline --manifest-path "$work/user/Cargo.toml" \
        --target-dir "$work/target-$name" "$@")
    [[ $output == "$expected" ]] ||
        fail "the user crate built with $name printed '$output', not '$expected'"
    "$cargo" run --offline --manifest-path "$work/user/Cargo.toml" \
        --target-dir "$work/target-$name" --example basic "$@" >/dev/null
}

# A user who renamed the dependency in the manifest, as `crate = path` is for. It shares the
# target directory, so it costs its own crate only.
mkdir -p "$work/renamed/src"
cat >"$work/renamed/Cargo.toml" <<EOF
[package]
name = "holdfast-package-renamed"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
hf = { package = "holdfast", version = "${version%.*}" }

[patch.crates-io]
holdfast = { path = "../crates/holdfast-$version" }
holdfast-macros = { path = "../crates/holdfast-macros-$version" }

[workspace]
EOF
cat >"$work/renamed/src/main.rs" <<'EOF'
use std::pin::Pin;

#[hf::holdfast(crate = hf, PinnedDrop)]
struct Renamed {
    #[pin]
    pinned: u8,
}

#[hf::pinned_drop(crate = hf)]
impl PinnedDrop for Renamed {
    fn drop(self: Pin<&mut Self>) {
        println!("renamed package: ok {}", self.project().pinned);
    }
}

fn main() {
    drop(Box::pin(Renamed { pinned: 1 }));
}
EOF

build_renamed() {
    local name=$1 cargo=$2 output
    rm -f "$work/renamed/Cargo.lock"
    output=$("$cargo" run --offline --manifest-path "$work/renamed/Cargo.toml" \
        --target-dir "$work/target-$name")
    [[ $output == "renamed package: ok 1" ]] ||
        fail "the renamed user crate built with $name printed '$output'"
}

build_user current cargo
build_renamed current cargo
for tool in rustc cargo; do
    [[ -x $msrv_bin/$tool ]] || fail "$msrv_bin/$tool is missing (Debian: apt-get install rustc cargo)"
done
RUSTC=$msrv_bin/rustc build_user oldest-supported "$msrv_bin/cargo"
RUSTC=$msrv_bin/rustc build_renamed oldest-supported "$msrv_bin/cargo"
echo "packages checked: both build and run for a user with $(cargo --version | cut -d' ' -f1-2) and $("$msrv_bin/rustc" --version | cut -d' ' -f1-2)"

#!/usr/bin/env bash
# Every test of every layer: the C++ core on its own (unit tests, corpus round trip), then
# the Rust crates with the current toolchain (behaviour and diagnostics tests), then the
# same crates with the oldest Rust that holdfast supports, and a cross build for wasm32;
# then formatting and clippy, the packages as a user receives them and the documentation,
# the C++ tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# run of the coverage-guided fuzzer (when clang is installed). A failed stage does not stop
# the later ones, so one run shows every layer; the exit status is that of the first failure.
#
#   bash scripts/test-all.sh
#
# The oldest toolchain is Debian's (rustc 1.63, cargo 1.65 in /usr/bin); HOLDFAST_MSRV_BIN
# names another directory holding rustc, rustdoc and cargo. HOLDFAST_FUZZ_SECONDS sets how
# long each fuzz target runs (default 60); HOLDFAST_JOBS caps parallel builds and tests
# (default: every processor).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${HOLDFAST_JOBS:-$(nproc)}
msrv_bin=${HOLDFAST_MSRV_BIN:-/usr/bin}

# Cargo 1.65, the oldest supported, reads lock files up to version 3. Today's cargo keeps a
# version-3 file as it is (and writes version 3 for this workspace, rust-version = 1.63),
# but should one ever move it on, the oldest toolchain breaks: that fails the stage here,
# with the reason, instead of passing unnoticed.
check_lock_version() {
    local version
    version=$(sed -n 's/^version = \([0-9][0-9]*\)$/\1/p' Cargo.lock | head -n 1)
    if [[ $version != 3 ]]; then
        echo "error: Cargo.lock is at version ${version:-(none)}, but must stay at version 3:" >&2
        echo "       cargo 1.65 (the oldest supported) cannot read a newer one. Restore it from" >&2
        echo "       git and check that rust-version in Cargo.toml is still 1.63." >&2
        return 1
    fi
}

cpp_core() {
    cmake -S holdfast-macros -B build/cpp -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build/cpp -j "$jobs"
    ctest --test-dir build/cpp --output-on-failure -j "$jobs"
}

rust_current() {
    cargo --version
    check_lock_version
    # --locked: a Cargo.lock that does not fit the manifests is an error, not a rewrite.
    cargo test --workspace --locked
    check_lock_version
}

rust_oldest_supported() {
    local tool
    for tool in rustc rustdoc cargo; do
        if [[ ! -x $msrv_bin/$tool ]]; then
            echo "error: $msrv_bin/$tool is missing (Debian: apt-get install rustc cargo)" >&2
            return 1
        fi
    done
    "$msrv_bin/rustc" --version
    "$msrv_bin/cargo" --version
    check_lock_version
    # rustdoc too: doc tests must be built by the compiler that built the crates they use.
    export RUSTC=$msrv_bin/rustc RUSTDOC=$msrv_bin/rustdoc
    # Compiler messages differ between versions, so the expected .stderr files hold for the
    # current toolchain only; the files that must compile do so on every supported version.
    "$msrv_bin/cargo" test --workspace --exclude holdfast-ui --locked --target-dir target/msrv
    "$msrv_bin/cargo" test -p holdfast-ui --test compile_fail --locked --target-dir target/msrv \
        -- --exact pass
    # Packed layouts must be refused on this compiler too. Here the check statement's refusal
    # is only a lint, which cargo silences in dependencies (--cap-lints), so the attribute
    # scan is the only defence. These messages are holdfast's own and the compiler's, which
    # read the same on both versions, so the expected files of this directory hold here too;
    # only the compiler's notes on macro origins are worded otherwise, so those are compared
    # by kind.
    HOLDFAST_UI_MACRO_NOTES_VARY=1 HOLDFAST_UI_FILTER=packed/ "$msrv_bin/cargo" test -p holdfast-ui --test compile_fail \
        --locked --target-dir target/msrv -- --exact ui
    check_lock_version
}

# A cross build: the macro runs inside the compiler, so its C++ core is built for the host
# even then, with the host's compiler. The plain CXX and CXXFLAGS here are the target's, as
# a cross build sets them (and would stop the core's build at `<cstdint>`): build.rs must
# pass them over. The macro's shared object must not need libstdc++.so (linked statically
# by default). Debian's wasm32 standard library is its rustc's, so the oldest supported
# toolchain builds it; the examples use the macro and link for the target.
cross_build() {
    local sysroot shared
    sysroot=$("$msrv_bin/rustc" --print sysroot)
    if [[ ! -d $sysroot/lib/rustlib/wasm32-unknown-unknown ]]; then
        echo "error: $msrv_bin/rustc has no wasm32 standard library" \
            "(Debian: apt-get install libstd-rust-dev-wasm32 lld-14)" >&2
        return 1
    fi
    CXX="clang++ --target=wasm32-unknown-unknown" CXXFLAGS=--target=wasm32-unknown-unknown \
        RUSTC=$msrv_bin/rustc RUSTDOC=$msrv_bin/rustdoc "$msrv_bin/cargo" build -p holdfast \
        --lib --examples --locked --target wasm32-unknown-unknown --target-dir target/cross
    shared=$(ls -t target/cross/debug/deps/libholdfast_macros-*.so | head -n 1)
    readelf -d "$shared" | grep NEEDED
    if readelf -d "$shared" | grep -q 'libstdc++'; then
        echo "error: $shared needs the shared libstdc++" >&2
        return 1
    fi
}

# The generated code under strict lints: holdfast-quiet denies every warning and names the
# rustc lints the generated allowances are about, so its build (part of the workspace, on
# every toolchain above) already fails on a rustc lint. Here clippy's pedantic and nursery
# groups are added, for that crate's code alone (--no-deps); and for the cross-crate test's
# library and its users (the integration tests, --all-targets), code as a crate written on
# holdfast has it.
quiet_output() {
    cargo clippy -p holdfast-quiet --locked --no-deps -- \
        -D warnings -W clippy::pedantic -W clippy::nursery &&
        cargo clippy -p holdfast-cross-crate --all-targets --locked --no-deps -- \
            -D warnings -W clippy::pedantic -W clippy::nursery
}

# The behaviour tests of holdfast run the generated `unsafe` code (projections, replace,
# drop glue); here they run under AddressSanitizer. The sanitizer is an unstable flag, so
# RUSTC_BOOTSTRAP lets the stable compiler take it. With an explicit --target, RUSTFLAGS
# reach only the target's crates: the proc macro and build scripts, which run inside the
# compiler, are built without it.
rust_address_sanitizer() {
    RUSTC_BOOTSTRAP=1 RUSTFLAGS=-Zsanitizer=address ASAN_OPTIONS=detect_leaks=1 \
        cargo test -p holdfast --tests --locked --target x86_64-unknown-linux-gnu \
        --target-dir target/asan
}

# The C++ sources as clang-format sees them (holdfast-macros/.clang-format), and the Rust
# sources as rustfmt does.
formatting() {
    clang-format --version
    git ls-files -z -- 'holdfast-macros/*.cpp' 'holdfast-macros/*.hpp' |
        xargs -0 clang-format --dry-run -Werror
    cargo fmt --all --check
}

clippy() {
    cargo clippy --version
    cargo clippy --workspace --all-targets --locked -- -D warnings
}

# What a user receives: both crates packaged as they would be published, their file lists
# checked (no test, benchmark or fuzz file; every source the build reads), and a small user
# crate built and run against the unpacked packages with the current and the oldest
# supported Rust (scripts/package-check.sh). Then the documentation as users read it, with
# rustdoc's warnings (broken links among them) as errors.
packages_and_docs() {
    HOLDFAST_MSRV_BIN=$msrv_bin bash scripts/package-check.sh
    RUSTDOCFLAGS=-Dwarnings cargo doc --workspace --no-deps --locked
    check_lock_version
}

# The C++ unit tests, the corpus round trip, the broken-input test and the inputs of past
# fuzz findings, built with AddressSanitizer, UndefinedBehaviorSanitizer (any report stops
# the test) and the standard library's precondition checks (-D_GLIBCXX_ASSERTIONS). Debug:
# optimised sanitizer builds grow the parser's frames so much that input at the nesting
# limit overflows the stack. The fuzz seeds run under the same sanitizers in the fuzz
# stage, in a fraction of the time they take here.
cpp_sanitizers() {
    cmake -S holdfast-macros -B build/asan -DCMAKE_BUILD_TYPE=Debug -DHOLDFAST_SANITIZE=ON
    cmake --build build/asan -j "$jobs"
    ctest --test-dir build/asan --output-on-failure -j "$jobs" -E '^fuzz_seeds$'
}

# A short run of each libFuzzer target (fuzz/), seeded with the standard library's items
# (those the corpus test extracted, or those of $HOLDFAST_CORPUS), the entry targets also
# with the ui tests' items made into input for each macro (each run starts by running every
# seed once, under the sanitizers): a crash, a failed check or an input slower than the
# time limit fails the stage, and the input is left in build/fuzz/findings. Skipped
# (reported, status 77) without clang.
fuzz_smoke() {
    local seconds=${HOLDFAST_FUZZ_SECONDS:-60} target
    if ! command -v clang++ >/dev/null; then
        echo "clang++ is not installed: no fuzzing (Debian: apt-get install clang libclang-rt-14-dev)"
        return 77
    fi
    cmake -S holdfast-macros -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DHOLDFAST_FUZZ=ON
    cmake --build build/fuzz -j "$jobs" --target fuzz_make_seeds fuzz_make_entry_seeds \
        fuzz_tokens fuzz_source fuzz_attribute fuzz_derive fuzz_pinned_drop
    rm -rf build/fuzz/seeds build/fuzz/work
    # Items up to 256 bytes: enough code to cover much of the grammar, few enough that
    # loading them (about 25 s for fuzz_tokens) leaves most of the run to the fuzzer.
    build/fuzz/fuzz/fuzz_make_seeds "${HOLDFAST_CORPUS:-build/cpp/corpus}" \
        build/fuzz/seeds/tokens build/fuzz/seeds/source 256
    build/fuzz/fuzz/fuzz_make_entry_seeds build/fuzz/seeds 512 ui/tests \
        "${HOLDFAST_CORPUS:-build/cpp/corpus}"
    mkdir -p build/fuzz/findings
    # A slow input fails the run; the limit is looser than the long runs' 3 s, since a CI
    # machine may be busy with other jobs, and linear inputs take milliseconds.
    for target in tokens source attribute derive pinned_drop; do
        mkdir -p "build/fuzz/work/$target"
        "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
            -print_final_stats=1 -error_exitcode=1 -timeout_exitcode=1 \
            -artifact_prefix=build/fuzz/findings/ \
            "build/fuzz/work/$target" "build/fuzz/seeds/$target"
    done
}

summary=()
first_failure=0

# Runs a stage in a subshell with errexit on, so that its first failing command ends it
# (errexit would be ignored if the call stood in a condition).
run_stage() {
    local name=$1 stage=$2 start=$SECONDS status
    printf '\n==> %s\n' "$name"
    set +e
    (
        set -e
        "$stage"
    )
    status=$?
    set -e
    local took=$((SECONDS - start))
    if ((status == 0)); then
        summary+=("$(printf 'ok      %5ss  %s' "$took" "$name")")
    elif ((status == 77)); then
        summary+=("$(printf 'skipped %5ss  %s' "$took" "$name")")
    else
        summary+=("$(printf 'FAILED  %5ss  %s (status %s)' "$took" "$name" "$status")")
        ((first_failure != 0)) || first_failure=$status
    fi
}

run_stage "C++ core: CMake build in build/cpp, ctest" cpp_core
run_stage "Rust: cargo test --workspace (behaviour and diagnostics tests)" rust_current
run_stage "Oldest supported Rust: cargo test (files that must compile, packed-layout refusals)" \
    rust_oldest_supported
run_stage "Cross build: holdfast for wasm32 with the target's CXX, static C++ runtime" \
    cross_build
run_stage "Quiet output: clippy pedantic and nursery on holdfast-quiet and holdfast-cross-crate" quiet_output
run_stage "Rust AddressSanitizer: holdfast's behaviour tests" rust_address_sanitizer
run_stage "Formatting: clang-format --dry-run -Werror, cargo fmt --check" formatting
run_stage "Clippy: cargo clippy --workspace --all-targets -- -D warnings" clippy
run_stage "Packages and docs: cargo package, a user crate on 1.95 and 1.63, cargo doc -Dwarnings" \
    packages_and_docs
run_stage "C++ core under ASan + UBSan (-D_GLIBCXX_ASSERTIONS): build/asan, ctest" \
    cpp_sanitizers
run_stage "Fuzzing: libFuzzer smoke run of the parser and entry targets" fuzz_smoke

printf '\n==> summary (%ss in all)\n' "$SECONDS"
printf '%s\n' "${summary[@]}"
exit "$first_failure"

//! Compiles every file of `tests/ui` (must fail, with the messages of its `.stderr`) and of
//! `tests/pass` (must compile quietly and, with `fn main`, run), and expands every file of
//! `tests/expand` (must match its `.expanded.rs`), with the real rustc. See the crate
//! documentation for blessing and filtering. The expected files hold for the current
//! toolchain only, so with the oldest supported Rust only `pass` is run.

use std::path::Path;

use holdfast_ui::{check_dir, Expectation};

#[test]
fn ui() {
    check_dir(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/ui"),
        Expectation::CompileFail,
    );
}

#[test]
fn pass() {
    check_dir(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/pass"),
        Expectation::Pass,
    );
}

#[test]
fn expand() {
    check_dir(
        &Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/expand"),
        Expectation::Expand,
    );
}

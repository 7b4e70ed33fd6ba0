//! The runner on small suites written to a temporary directory, compiled by the real rustc:
//! it must catch each way a file can go wrong, and blessing must write what it then accepts.

use std::fs;
use std::path::Path;

use crate::{run_suite, Expectation, Options, Toolchain, WorkDir};

fn toolchain() -> Toolchain {
    Toolchain::for_this_test_run().unwrap()
}

fn write(dir: &Path, name: &str, text: &str) {
    let path = dir.join(name);
    fs::create_dir_all(path.parent().unwrap()).unwrap();
    fs::write(path, text).unwrap();
}

fn comparing() -> Options {
    Options::default()
}

fn blessing() -> Options {
    Options {
        bless: true,
        ..Options::default()
    }
}

#[test]
fn compile_fail_files_are_blessed_then_compared_exactly() {
    let work = WorkDir::new().unwrap();
    let dir = work.path();
    let tools = toolchain();
    write(dir, "wrong.rs", "pub fn f() -> u8 {\n    \"x\"\n}\n");
    write(dir, "nested/deeper.rs", "pub fn g() -> bool {\n    1\n}\n");

    let missing = run_suite(dir, Expectation::CompileFail, &tools, &comparing()).unwrap_err();
    assert!(missing.contains("wrong.stderr is missing"), "{}", missing);
    assert!(missing.contains("deeper.stderr is missing"), "{}", missing);

    let blessed = run_suite(dir, Expectation::CompileFail, &tools, &blessing()).unwrap();
    assert_eq!(
        blessed.blessed,
        vec![dir.join("nested/deeper.stderr"), dir.join("wrong.stderr")]
    );
    let expected = fs::read_to_string(dir.join("wrong.stderr")).unwrap();
    assert!(
        expected.starts_with("error[E0308]: mismatched types\n"),
        "{}",
        expected
    );
    assert!(
        expected.contains(" --> $DIR/wrong.rs:2:5\n"),
        "{}",
        expected
    );
    assert!(
        expected.contains("^^^ expected `u8`, found `&str`"),
        "{}",
        expected
    );
    // `$DIR` is the directory of each file, also below the suite directory.
    let nested = fs::read_to_string(dir.join("nested/deeper.stderr")).unwrap();
    assert!(nested.contains(" --> $DIR/deeper.rs:2:5\n"), "{}", nested);
    let machine_path = dir.to_string_lossy().into_owned();
    assert!(!expected.contains(&machine_path) && !nested.contains(&machine_path));

    let again = run_suite(dir, Expectation::CompileFail, &tools, &comparing()).unwrap();
    assert_eq!(again.checked, 2);
    assert!(again.blessed.is_empty());

    // An expected underline one column off is a mismatch, shown as a diff.
    let shifted = expected.replace("    \"x\"\n  |     ^^^", "    \"x\"\n  |      ^^^");
    assert_ne!(shifted, expected);
    write(dir, "wrong.stderr", &shifted);
    let report = run_suite(dir, Expectation::CompileFail, &tools, &comparing()).unwrap_err();
    assert!(report.starts_with("==== wrong.rs\n"), "{}", report);
    assert!(report.contains("\n-  |      ^^^"), "{}", report);
    assert!(report.contains("\n+  |     ^^^"), "{}", report);
    assert!(report.ends_with("failed:\n    wrong.rs\n"), "{}", report);
}

#[test]
fn compile_fail_rejects_files_that_compile_and_expected_files_without_a_test() {
    let work = WorkDir::new().unwrap();
    let dir = work.path();
    let tools = toolchain();
    write(dir, "fine.rs", "pub fn f() {}\n");
    write(dir, "gone.stderr", "error: old\n");

    // Blessing accepts neither: it removes the stale file, but writes nothing for a file
    // that compiles.
    let report = run_suite(dir, Expectation::CompileFail, &tools, &blessing()).unwrap_err();
    assert!(
        report.contains("==== fine.rs\ncompiled without errors"),
        "{}",
        report
    );
    assert!(!dir.join("fine.stderr").exists());
    assert!(!dir.join("gone.stderr").exists());

    write(dir, "gone.stderr", "error: old\n");
    let report = run_suite(dir, Expectation::CompileFail, &tools, &comparing()).unwrap_err();
    assert!(
        report.contains("==== gone.stderr\nhas no test file"),
        "{}",
        report
    );
    let listing = format!(
        "2 file(s) in {} failed:\n    gone.stderr\n    fine.rs\n",
        dir.display()
    );
    assert!(report.ends_with(&listing), "{}", report);
}

#[test]
fn pass_files_must_compile_quietly_and_run_successfully() {
    let work = WorkDir::new().unwrap();
    let dir = work.path();
    let tools = toolchain();
    write(
        dir,
        "runs.rs",
        "use holdfast::UnsafeUnpin;\npub struct S;\nunsafe impl UnsafeUnpin for S {}\nfn main() { assert_eq!(1 + 1, 2); }\n",
    );
    write(dir, "library.rs", "pub fn f() -> u8 { 1 }\n");
    write(dir, "panics.rs", "fn main() { panic!(\"boom\"); }\n");
    write(dir, "warns.rs", "fn main() { let unused = 1; }\n");
    write(dir, "broken.rs", "pub fn f() -> u8 { \"x\" }\n");

    let report = run_suite(dir, Expectation::Pass, &tools, &blessing()).unwrap_err();
    assert!(
        report.contains("==== broken.rs\ndoes not compile:\nerror[E0308]"),
        "{}",
        report
    );
    assert!(
        report.contains("==== panics.rs\ncompiles, but running it exited with status 101"),
        "{}",
        report
    );
    assert!(report.contains("boom"), "{}", report);
    assert!(
        report.contains("==== warns.rs\ncompiles, but with diagnostics:\nwarning: unused variable"),
        "{}",
        report
    );
    assert!(report.contains(" --> $DIR/warns.rs:1:17"), "{}", report);
    assert!(
        report.ends_with(" failed:\n    broken.rs\n    panics.rs\n    warns.rs\n"),
        "{}",
        report
    );
    // Blessing has nothing to write for these.
    assert_eq!(fs::read_dir(dir).unwrap().count(), 5);

    let filtered = |text: &str| Options {
        filter: Some(text.to_string()),
        ..Options::default()
    };
    let report = run_suite(dir, Expectation::Pass, &tools, &filtered("an")).unwrap_err();
    assert!(report.ends_with(" failed:\n    panics.rs\n"), "{}", report);
    let summary = run_suite(dir, Expectation::Pass, &tools, &filtered("run")).unwrap();
    assert_eq!(summary.checked, 1);
}

#[test]
fn expansions_are_blessed_then_compared_exactly() {
    let work = WorkDir::new().unwrap();
    let dir = work.path();
    let tools = toolchain();
    write(
        dir,
        "derives.rs",
        "#[derive(Clone)]\npub struct P;\npub fn here() -> &'static str {\n    file!()\n}\n",
    );
    write(
        dir,
        "nested/runs.rs",
        "fn main() {\n    let _ = vec![1u8];\n}\n",
    );

    let missing = run_suite(dir, Expectation::Expand, &tools, &comparing()).unwrap_err();
    assert!(
        missing.contains("derives.expanded.rs is missing (HOLDFAST_BLESS=1 writes it); the expansion is:\n#![feature(prelude_import)]\n"),
        "{}",
        missing
    );
    assert!(
        missing.contains("runs.expanded.rs is missing"),
        "{}",
        missing
    );

    let blessed = run_suite(dir, Expectation::Expand, &tools, &blessing()).unwrap();
    assert_eq!(
        blessed.blessed,
        vec![
            dir.join("derives.expanded.rs"),
            dir.join("nested/runs.expanded.rs")
        ]
    );
    let expected = fs::read_to_string(dir.join("derives.expanded.rs")).unwrap();
    assert!(
        expected.contains("impl ::core::clone::Clone for P {"),
        "{}",
        expected
    );
    // The path that `file!()` expands to is normalised like the paths in messages.
    assert!(expected.contains("\"$DIR/derives.rs\""), "{}", expected);
    assert!(!expected.contains(&*dir.to_string_lossy()), "{}", expected);
    let nested = fs::read_to_string(dir.join("nested/runs.expanded.rs")).unwrap();
    assert!(!nested.contains("vec!"), "{}", nested);

    // The expected files are Rust files in the same directory, but not cases themselves.
    let again = run_suite(dir, Expectation::Expand, &tools, &comparing()).unwrap();
    assert_eq!(again.checked, 2);
    assert!(again.blessed.is_empty());

    let edited = expected.replace("pub struct P;", "pub struct Q;");
    assert_ne!(edited, expected);
    write(dir, "derives.expanded.rs", &edited);
    let report = run_suite(dir, Expectation::Expand, &tools, &comparing()).unwrap_err();
    assert!(
        report.starts_with("==== derives.rs\nthe expansion differs from "),
        "{}",
        report
    );
    assert!(
        report.contains("\n-pub struct Q;\n+pub struct P;\n"),
        "{}",
        report
    );
    assert!(report.ends_with("failed:\n    derives.rs\n"), "{}", report);
}

#[test]
fn expansions_must_succeed_quietly_and_expected_files_need_a_test() {
    let work = WorkDir::new().unwrap();
    let dir = work.path();
    let tools = toolchain();
    write(
        dir,
        "errs.rs",
        "pub fn f() {\n    compile_error!(\"no\");\n}\n",
    );
    write(dir, "warns.rs", "#[allow(no_such_lint)]\npub fn g() {}\n");
    write(dir, "gone.expanded.rs", "pub fn old() {}\n");

    // Blessing writes nothing for a file whose expansion fails or warns, but removes the
    // expected file without a test.
    let report = run_suite(dir, Expectation::Expand, &tools, &blessing()).unwrap_err();
    assert!(
        report.contains("==== errs.rs\ndoes not expand:\nerror: no\n --> $DIR/errs.rs:2:5\n"),
        "{}",
        report
    );
    assert!(
        report.contains("==== warns.rs\nexpands, but with diagnostics:\nwarning: unknown lint"),
        "{}",
        report
    );
    assert!(
        report.ends_with(" failed:\n    errs.rs\n    warns.rs\n"),
        "{}",
        report
    );
    assert!(!dir.join("errs.expanded.rs").exists());
    assert!(!dir.join("warns.expanded.rs").exists());
    assert!(!dir.join("gone.expanded.rs").exists());

    write(dir, "gone.expanded.rs", "pub fn old() {}\n");
    let report = run_suite(dir, Expectation::Expand, &tools, &comparing()).unwrap_err();
    assert!(
        report.contains("==== gone.expanded.rs\nhas no test file"),
        "{}",
        report
    );
    assert!(
        report.ends_with(" failed:\n    gone.expanded.rs\n    errs.rs\n    warns.rs\n"),
        "{}",
        report
    );
}

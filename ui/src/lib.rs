//! The diagnostics tests of holdfast: Rust files compiled by the real rustc against the
//! `holdfast` that cargo built for the test run.
//!
//! - `tests/ui/**/*.rs` must fail to compile. Beside each, `<name>.stderr` holds the
//!   compiler's messages as expected (paths normalised), so both the messages and the
//!   underlined spans are checked.
//! - `tests/pass/**/*.rs` must compile without any diagnostic; a file with `fn main` is
//!   also run and must exit successfully.
//! - `tests/expand/**/*.rs` must expand without any diagnostic (`rustc -Zunpretty=expanded`)
//!   into exactly the code of `<name>.expanded.rs` beside it (paths normalised). What rustc
//!   prints there differs between compiler versions, as its messages do.
//!
//! A file with `fn main` is compiled as a binary, any other as a library (edition 2021,
//! unless a leading comment line `// compile-flags: --edition 2015 -O` asks for other
//! flags); `// extern-holdfast-as: hf` gives it holdfast under another name, as a renamed
//! dependency.
//! Adding a case is adding a file; `HOLDFAST_BLESS=1 cargo test -p holdfast-ui` writes
//! (or rewrites) the `.stderr` and `.expanded.rs` files from what the compiler says now,
//! and removes those whose test file is gone. `HOLDFAST_UI_FILTER=text` checks only the
//! files whose path below the suite directory contains `text`; with
//! `HOLDFAST_UI_MACRO_NOTES_VARY=1` the compiler's notes on macro origins are compared by
//! kind only, for older compilers that word them differently.
//!
//! In expected output, `$DIR` stands for the directory of the test file, `$WORKSPACE` for
//! the checkout, `$SYSROOT` for the compiler's sysroot and `$RUST` for the standard
//! library's source root as the compiler names it.

mod diff;
mod normalise;
mod process;
#[cfg(test)]
mod self_check;
mod toolchain;

use std::env;
use std::fmt::Write as _;
use std::fs;
use std::io::{self, Write as _};
use std::path::{Path, PathBuf};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;
use std::time::Duration;

use normalise::{normalise, PathName};
use process::{Finish, Ran};
use toolchain::CrateType;
pub use toolchain::Toolchain;

/// What the files of a suite must do.
#[derive(Clone, Copy, PartialEq, Eq, Debug)]
pub enum Expectation {
    /// Fail to compile, with exactly the messages of the `.stderr` file beside them.
    CompileFail,
    /// Compile without diagnostics, and run successfully if they have `fn main`.
    Pass,
    /// Expand without diagnostics into exactly the code of the `.expanded.rs` file beside
    /// them.
    Expand,
}

impl Expectation {
    /// The end of the name of the file beside each test file that holds its expected
    /// output (`a.rs` has `a.stderr`), if the files of this suite have one.
    fn expected_suffix(self) -> Option<&'static str> {
        match self {
            Expectation::CompileFail => Some(".stderr"),
            Expectation::Pass => None,
            Expectation::Expand => Some(".expanded.rs"),
        }
    }

    /// Whether `path` is an expected file rather than a test file: an `.expanded.rs` file is
    /// Rust too, but is never compiled as a case itself.
    fn is_expected_file(self, path: &Path) -> bool {
        self.expected_suffix()
            .map_or(false, |suffix| file_name(path).ends_with(suffix))
    }
}

/// How a suite is run.
#[derive(Clone, Debug, Default)]
pub struct Options {
    /// Write the compiler's output into the expected files instead of comparing.
    pub bless: bool,
    /// Check only the files whose path below the suite directory contains this.
    pub filter: Option<String>,
    /// Compare the compiler's notes on where a message came from from macros
    /// (`in this .. macro expansion`, `this error originates in ..`) by kind only: their
    /// wording changes between compiler versions, the messages do not.
    pub macro_notes_vary: bool,
}

impl Options {
    /// `HOLDFAST_BLESS=1` and `HOLDFAST_UI_FILTER`.
    pub fn from_env() -> Self {
        Options {
            bless: env::var_os("HOLDFAST_BLESS").map_or(false, |v| v == "1"),
            filter: env::var("HOLDFAST_UI_FILTER")
                .ok()
                .filter(|f| !f.is_empty()),
            macro_notes_vary: env::var_os("HOLDFAST_UI_MACRO_NOTES_VARY")
                .map_or(false, |v| v == "1"),
        }
    }
}

/// What a suite run did, when nothing failed.
#[derive(Debug, Default, PartialEq, Eq)]
pub struct Summary {
    /// Files compiled (and run).
    pub checked: usize,
    /// Expected files written or removed by blessing.
    pub blessed: Vec<PathBuf>,
}

/// Checks every file of the suite in `dir` with the toolchain of this test run and the
/// options from the environment; panics with the report if any fails.
///
/// ```no_run
/// holdfast_ui::check_dir(
///     &std::path::Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/ui"),
///     holdfast_ui::Expectation::CompileFail,
/// );
/// ```
pub fn check_dir(dir: &Path, expectation: Expectation) {
    let toolchain = Toolchain::for_this_test_run().unwrap_or_else(|e| panic!("{}", e));
    match run_suite(dir, expectation, &toolchain, &Options::from_env()) {
        Ok(summary) => {
            eprintln!("{}: {} files checked", dir.display(), summary.checked);
            // Past the test harness's output capture: whoever blesses should see what changed.
            let mut stderr = io::stderr();
            for path in &summary.blessed {
                let done = if path.exists() { "wrote" } else { "removed" };
                let _ = writeln!(stderr, "blessed: {} {}", done, path.display());
            }
        }
        Err(report) => panic!("{}", report),
    }
}

/// Checks the files of the suite in `dir`, several at a time. `Err` holds the report: each
/// failing file with what went wrong, then the list of failing files.
pub fn run_suite(
    dir: &Path,
    expectation: Expectation,
    toolchain: &Toolchain,
    options: &Options,
) -> Result<Summary, String> {
    let mut cases =
        files_ending_with(dir, ".rs").map_err(|e| format!("{}: {}", dir.display(), e))?;
    cases.retain(|path| !expectation.is_expected_file(path));
    if let Some(filter) = &options.filter {
        cases.retain(|path| relative(dir, path).contains(filter.as_str()));
    }
    let mut failures = Vec::new();
    let mut summary = Summary::default();
    if let (Some(suffix), None) = (expectation.expected_suffix(), &options.filter) {
        check_orphans(dir, suffix, options, &mut summary, &mut failures)
            .map_err(|e| format!("{}: {}", dir.display(), e))?;
    }

    let outcomes = in_parallel(&cases, |case| {
        check_case(case, expectation, toolchain, options)
    });
    summary.checked = cases.len();
    for (case, outcome) in cases.iter().zip(outcomes) {
        match outcome {
            Outcome::Matched => {}
            Outcome::Blessed(expected) => summary.blessed.push(expected),
            Outcome::Failed(why) => failures.push((case.clone(), why)),
        }
    }
    if failures.is_empty() {
        return Ok(summary);
    }
    Err(report(dir, &failures))
}

enum Outcome {
    Matched,
    /// The expected file was written.
    Blessed(PathBuf),
    Failed(String),
}

fn check_case(
    case: &Path,
    expectation: Expectation,
    toolchain: &Toolchain,
    options: &Options,
) -> Outcome {
    let result = match expectation {
        Expectation::CompileFail => check_compile_fail(case, toolchain, options),
        Expectation::Pass => check_pass(case, toolchain),
        Expectation::Expand => check_expand(case, toolchain, options),
    };
    result.unwrap_or_else(|e| Outcome::Failed(format!("cannot run the check: {}", e)))
}

fn check_compile_fail(
    case: &Path,
    toolchain: &Toolchain,
    options: &Options,
) -> io::Result<Outcome> {
    let work = WorkDir::new()?;
    let compiled = toolchain.compile(case, crate_type_of(case)?, work.path())?;
    if let Some(why) = compiler_broke(&compiled) {
        return Ok(Outcome::Failed(why));
    }
    if compiled.succeeded() {
        return Ok(Outcome::Failed(format!(
            "compiled without errors, but a file here must fail to compile (one that should \
             compile belongs in tests/pass)\n{}",
            compiled.stderr
        )));
    }
    let actual = normalised(&compiled.stderr, case, work.path(), toolchain);
    compare_or_bless(
        &expected_path(case, Expectation::CompileFail),
        &actual,
        "the compiler's output",
        options,
    )
}

fn check_expand(case: &Path, toolchain: &Toolchain, options: &Options) -> io::Result<Outcome> {
    let work = WorkDir::new()?;
    let expanded = toolchain.expand(case, crate_type_of(case)?, work.path())?;
    if let Some(why) = compiler_broke(&expanded) {
        return Ok(Outcome::Failed(why));
    }
    let messages = normalised(&expanded.stderr, case, work.path(), toolchain);
    if let Some(why) = not_quiet_success(&expanded, &messages, ["expand", "expands"]) {
        return Ok(Outcome::Failed(why));
    }
    // `file!()` and the like expand to the path of the test file.
    let actual = normalised(&expanded.stdout, case, work.path(), toolchain);
    compare_or_bless(
        &expected_path(case, Expectation::Expand),
        &actual,
        "the expansion",
        options,
    )
}

/// Compares `actual` with the text of `expected_file`; when they differ, writes it there if
/// blessing, else fails with a diff. `what` names `actual` in the report.
fn compare_or_bless(
    expected_file: &Path,
    actual: &str,
    what: &str,
    options: &Options,
) -> io::Result<Outcome> {
    let expected = match fs::read_to_string(expected_file) {
        Ok(text) => Some(text),
        Err(e) if e.kind() == io::ErrorKind::NotFound => None,
        Err(e) => return Err(e),
    };
    if expected.as_deref() == Some(actual) {
        return Ok(Outcome::Matched);
    }
    if options.macro_notes_vary
        && expected.as_deref().map(normalise::macro_notes) == Some(normalise::macro_notes(actual))
    {
        return Ok(Outcome::Matched);
    }
    if options.bless {
        fs::write(expected_file, actual)?;
        return Ok(Outcome::Blessed(expected_file.to_path_buf()));
    }
    Ok(Outcome::Failed(match expected {
        None => format!(
            "{} is missing (HOLDFAST_BLESS=1 writes it); {} is:\n{}",
            expected_file.display(),
            what,
            actual
        ),
        Some(expected) => format!(
            "{} differs from {} (- expected, + actual; HOLDFAST_BLESS=1 accepts the \
             actual):\n{}",
            what,
            expected_file.display(),
            diff::line_diff(&expected, actual)
        ),
    }))
}

/// A test program that has not finished by then is taken to hang.
const RUN_TIME_LIMIT: Duration = Duration::from_secs(60);

fn check_pass(case: &Path, toolchain: &Toolchain) -> io::Result<Outcome> {
    let work = WorkDir::new()?;
    let crate_type = crate_type_of(case)?;
    let compiled = toolchain.compile(case, crate_type, work.path())?;
    if let Some(why) = compiler_broke(&compiled) {
        return Ok(Outcome::Failed(why));
    }
    let messages = normalised(&compiled.stderr, case, work.path(), toolchain);
    if let Some(why) = not_quiet_success(&compiled, &messages, ["compile", "compiles"]) {
        return Ok(Outcome::Failed(why));
    }
    if crate_type == CrateType::Lib {
        return Ok(Outcome::Matched);
    }
    let program = work.path().join(toolchain::output_name(crate_type));
    let ran = process::run(
        &mut std::process::Command::new(&program),
        work.path(),
        RUN_TIME_LIMIT,
    )?;
    if ran.succeeded() {
        return Ok(Outcome::Matched);
    }
    Ok(Outcome::Failed(format!(
        "compiles, but running it {}\n--- stdout\n{}--- stderr\n{}",
        describe(&ran.finish),
        ran.stdout,
        ran.stderr
    )))
}

/// Why a compiler run that must succeed without any diagnostic did not, if it did not;
/// `messages` is its normalised stderr, `verb` what it did in the report's words (`compile`,
/// `compiles`).
fn not_quiet_success(ran: &Ran, messages: &str, verb: [&str; 2]) -> Option<String> {
    if !ran.succeeded() {
        return Some(format!("does not {}:\n{}", verb[0], messages));
    }
    if !messages.is_empty() {
        return Some(format!("{}, but with diagnostics:\n{}", verb[1], messages));
    }
    None
}

/// rustc exits with 0 or 1; anything else (an internal compiler error, a crash, a hang) is
/// a failure of its own that no expected file may accept.
fn compiler_broke(compiled: &Ran) -> Option<String> {
    match compiled.finish {
        Finish::Exited(0) | Finish::Exited(1) => None,
        ref other => Some(format!(
            "the compiler {}\n{}",
            describe(other),
            compiled.stderr
        )),
    }
}

fn describe(finish: &Finish) -> String {
    match finish {
        Finish::Exited(code) => format!("exited with status {}", code),
        Finish::Signalled => "was killed by a signal".to_string(),
        Finish::TimedOut(limit) => format!("did not finish within {} s", limit.as_secs()),
    }
}

fn normalised(stderr: &str, case: &Path, work: &Path, toolchain: &Toolchain) -> String {
    let case_dir = case.parent().map(path_text).unwrap_or_default();
    let work_dir = path_text(work);
    let workspace = path_text(workspace_root());
    normalise(
        stderr,
        &[
            PathName {
                path: &case_dir,
                name: "$DIR",
            },
            PathName {
                path: &work_dir,
                name: "$OUT",
            },
            PathName {
                path: &workspace,
                name: "$WORKSPACE",
            },
            PathName {
                path: toolchain.sysroot(),
                name: "$SYSROOT",
            },
        ],
    )
}

/// The checkout holding this package.
fn workspace_root() -> &'static Path {
    let manifest = Path::new(env!("CARGO_MANIFEST_DIR"));
    manifest.parent().unwrap_or(manifest)
}

fn path_text(path: &Path) -> String {
    path.to_string_lossy().into_owned()
}

fn crate_type_of(case: &Path) -> io::Result<CrateType> {
    let source = fs::read_to_string(case)?;
    Ok(if declares_main(&source) {
        CrateType::Bin
    } else {
        CrateType::Lib
    })
}

/// Whether a line starts with `fn main` (after indentation): a plain text test, which is all
/// that test files need.
fn declares_main(source: &str) -> bool {
    source.lines().any(|line| {
        line.trim_start()
            .strip_prefix("fn main")
            .map_or(false, |rest| {
                !rest.starts_with(|c: char| c.is_alphanumeric() || c == '_')
            })
    })
}

/// The expected file of `case` in a suite whose files have one: `a.rs` has `a.stderr`.
fn expected_path(case: &Path, expectation: Expectation) -> PathBuf {
    let suffix = expectation
        .expected_suffix()
        .expect("only suites with expected files compare with them");
    let stem = file_name(case);
    let stem = stem.strip_suffix(".rs").unwrap_or(&stem);
    case.with_file_name(format!("{}{}", stem, suffix))
}

/// The test file that an expected file (named with `suffix`) belongs to.
fn test_file_of(expected: &Path, suffix: &str) -> PathBuf {
    let name = file_name(expected);
    let stem = name.strip_suffix(suffix).unwrap_or(&name);
    expected.with_file_name(format!("{}.rs", stem))
}

fn file_name(path: &Path) -> String {
    path.file_name()
        .map(|name| name.to_string_lossy().into_owned())
        .unwrap_or_default()
}

/// Expected files (named with `suffix`) whose test file is gone: a failure, or removed
/// when blessing.
fn check_orphans(
    dir: &Path,
    suffix: &str,
    options: &Options,
    summary: &mut Summary,
    failures: &mut Vec<(PathBuf, String)>,
) -> io::Result<()> {
    for expected in files_ending_with(dir, suffix)? {
        if test_file_of(&expected, suffix).exists() {
            continue;
        }
        if options.bless {
            fs::remove_file(&expected)?;
            summary.blessed.push(expected);
        } else {
            failures.push((
                expected,
                "has no test file beside it (HOLDFAST_BLESS=1 removes it)".to_string(),
            ));
        }
    }
    Ok(())
}

fn report(dir: &Path, failures: &[(PathBuf, String)]) -> String {
    let mut text = String::new();
    for (path, why) in failures {
        let _ = writeln!(text, "==== {}\n{}", relative(dir, path), why);
    }
    let _ = writeln!(
        text,
        "{} file(s) in {} failed:",
        failures.len(),
        dir.display()
    );
    for (path, _) in failures {
        let _ = writeln!(text, "    {}", relative(dir, path));
    }
    text
}

fn relative(dir: &Path, path: &Path) -> String {
    path_text(path.strip_prefix(dir).unwrap_or(path))
}

/// The files below `dir` whose names end with `suffix` (such as `.rs`), sorted; none if
/// `dir` does not exist.
fn files_ending_with(dir: &Path, suffix: &str) -> io::Result<Vec<PathBuf>> {
    let mut found = Vec::new();
    if dir.exists() {
        collect_files(dir, suffix, &mut found)?;
    }
    found.sort();
    Ok(found)
}

fn collect_files(dir: &Path, suffix: &str, found: &mut Vec<PathBuf>) -> io::Result<()> {
    for entry in fs::read_dir(dir)? {
        let path = entry?.path();
        if path.is_dir() {
            collect_files(&path, suffix, found)?;
        } else if file_name(&path).ends_with(suffix) {
            found.push(path);
        }
    }
    Ok(())
}

/// `check` applied to every item on as many threads as the machine has cores; the results
/// are in the order of `items`.
fn in_parallel<T: Sync, R: Send>(items: &[T], check: impl Fn(&T) -> R + Sync) -> Vec<R> {
    let threads = thread::available_parallelism()
        .map_or(1, |n| n.get())
        .min(items.len())
        .max(1);
    let next = AtomicUsize::new(0);
    let results: Mutex<Vec<Option<R>>> = Mutex::new((0..items.len()).map(|_| None).collect());
    thread::scope(|scope| {
        for _ in 0..threads {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                if i >= items.len() {
                    break;
                }
                let result = check(&items[i]);
                results.lock().unwrap()[i] = Some(result);
            });
        }
    });
    results
        .into_inner()
        .unwrap()
        .into_iter()
        .map(|r| r.expect("every item is checked once"))
        .collect()
}

/// A fresh directory under the system's temporary directory, removed when dropped.
pub(crate) struct WorkDir {
    path: PathBuf,
}

impl WorkDir {
    pub(crate) fn new() -> io::Result<Self> {
        static NEXT: AtomicUsize = AtomicUsize::new(0);
        let n = NEXT.fetch_add(1, Ordering::Relaxed);
        let path = env::temp_dir().join(format!("holdfast-ui-{}-{}", std::process::id(), n));
        let _ = fs::remove_dir_all(&path);
        fs::create_dir_all(&path)?;
        Ok(WorkDir { path })
    }

    pub(crate) fn path(&self) -> &Path {
        &self.path
    }
}

impl Drop for WorkDir {
    fn drop(&mut self) {
        let _ = fs::remove_dir_all(&self.path);
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn finds_fn_main_at_the_start_of_a_line() {
        let cases = [
            ("fn main() {}", true),
            ("\n    fn main ()\n{}", true),
            ("fn main<>() {}", true),
            ("fn mainly() {}", false),
            ("fn main_loop() {}", false),
            ("// no fn main here\nfn other() {}", false),
            ("", false),
        ];
        for (source, has_main) in cases {
            assert_eq!(declares_main(source), has_main, "{:?}", source);
        }
    }

    #[test]
    fn expected_files_sit_beside_their_test_files() {
        let cases = [
            ("ui/a.rs", Expectation::CompileFail, "ui/a.stderr"),
            ("ui/x/a.b.rs", Expectation::CompileFail, "ui/x/a.b.stderr"),
            ("expand/a.rs", Expectation::Expand, "expand/a.expanded.rs"),
            (
                "expand/a.b.rs",
                Expectation::Expand,
                "expand/a.b.expanded.rs",
            ),
        ];
        for (case, expectation, expected) in cases {
            let (case, expected) = (Path::new(case), Path::new(expected));
            assert_eq!(expected_path(case, expectation), expected, "{:?}", case);
            let suffix = expectation.expected_suffix().unwrap();
            assert_eq!(test_file_of(expected, suffix), case, "{:?}", expected);
            assert!(expectation.is_expected_file(expected), "{:?}", expected);
            assert!(!expectation.is_expected_file(case), "{:?}", case);
        }
        // In the other suites an `.expanded.rs` file is a test file like any other.
        let expanded = Path::new("pass/a.expanded.rs");
        assert!(!Expectation::Pass.is_expected_file(expanded));
        assert!(!Expectation::CompileFail.is_expected_file(expanded));
    }

    #[test]
    fn parallel_results_keep_the_order_of_the_items() {
        let items: Vec<usize> = (0..100).collect();
        assert_eq!(
            in_parallel(&items, |i| i * 2),
            (0..100).map(|i| i * 2).collect::<Vec<_>>()
        );
        assert!(in_parallel(&[] as &[usize], |i| *i).is_empty());
    }
}

//! The compiler and the built `holdfast` that the test files are compiled against: the
//! artifacts cargo built for this very test run, found next to the test executable.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::time::{Duration, SystemTime};

use crate::process::{self, Ran};

/// How a test file is compiled.
#[derive(Clone, Copy, PartialEq, Eq, Debug)]
pub(crate) enum CrateType {
    Lib,
    Bin,
}

/// The real rustc, with `holdfast` and its proc-macro crate as cargo built them.
#[derive(Debug)]
pub struct Toolchain {
    rustc: OsString,
    deps: PathBuf,
    holdfast: PathBuf,
    sysroot: String,
}

/// A compiler that has not finished by then is taken to hang.
const COMPILE_TIME_LIMIT: Duration = Duration::from_secs(120);

impl Toolchain {
    /// The toolchain of the running test: `$RUSTC` (or `rustc`), and the artifacts in the
    /// directory of the test executable (`target/<profile>/deps`).
    pub fn for_this_test_run() -> Result<Self, String> {
        let exe =
            env::current_exe().map_err(|e| format!("cannot locate the test executable: {}", e))?;
        let deps = exe
            .parent()
            .ok_or_else(|| format!("{} has no parent directory", exe.display()))?;
        let rustc = env::var_os("RUSTC").unwrap_or_else(|| OsString::from("rustc"));
        Self::new(rustc, deps)
    }

    /// `rustc` compiling against the newest `holdfast` rlib in `deps`.
    pub fn new(rustc: OsString, deps: &Path) -> Result<Self, String> {
        let holdfast = newest_artifact(deps, "libholdfast-", ".rlib")?.ok_or_else(|| {
            format!(
                "no libholdfast-*.rlib in {}: run these tests through cargo, which builds holdfast first",
                deps.display()
            )
        })?;
        let macros_prefix = format!("{}holdfast_macros-", env::consts::DLL_PREFIX);
        if newest_artifact(deps, &macros_prefix, env::consts::DLL_SUFFIX)?.is_none() {
            return Err(format!(
                "no {}*{} (the holdfast-macros proc-macro crate) in {}",
                macros_prefix,
                env::consts::DLL_SUFFIX,
                deps.display()
            ));
        }
        let sysroot = print_sysroot(&rustc)?;
        Ok(Toolchain {
            rustc,
            deps: deps.to_path_buf(),
            holdfast,
            sysroot,
        })
    }

    /// The sysroot of the compiler, as it appears in paths of its messages.
    pub(crate) fn sysroot(&self) -> &str {
        &self.sysroot
    }

    /// Compiles `source` (edition 2021) in `work`, which also receives the output.
    pub(crate) fn compile(
        &self,
        source: &Path,
        crate_type: CrateType,
        work: &Path,
    ) -> io::Result<Ran> {
        let mut command = self.rustc(source, crate_type);
        command.arg("-o").arg(work.join(output_name(crate_type)));
        process::run(&mut command, work, COMPILE_TIME_LIMIT)
    }

    /// Expands the macros in `source` (edition 2021, run in `work`); the expanded crate
    /// comes out on stdout. `-Zunpretty=expanded` is unstable: `RUSTC_BOOTSTRAP` unlocks it
    /// on the stable compiler, for this child process alone (nothing that holdfast builds
    /// depends on it).
    pub(crate) fn expand(
        &self,
        source: &Path,
        crate_type: CrateType,
        work: &Path,
    ) -> io::Result<Ran> {
        let mut command = self.rustc(source, crate_type);
        command
            .env("RUSTC_BOOTSTRAP", "1")
            .arg("-Zunpretty=expanded");
        process::run(&mut command, work, COMPILE_TIME_LIMIT)
    }

    /// rustc on `source` with `holdfast` to link against, as every check runs it.
    ///
    /// It runs in the work directory. The sources of `holdfast` are recorded relative to
    /// the workspace, so from there rustc cannot open them and prints their path and line
    /// without a snippet, the same on every machine.
    fn rustc(&self, source: &Path, crate_type: CrateType) -> Command {
        let mut extern_holdfast = OsString::from(holdfast_name(source));
        extern_holdfast.push("=");
        extern_holdfast.push(&self.holdfast);
        let mut dependency_dir = OsString::from("dependency=");
        dependency_dir.push(&self.deps);
        let flags = compile_flags(source);
        let mut command = Command::new(&self.rustc);
        if !flags.iter().any(|flag| flag == "--edition") {
            command.args(["--edition", "2021"]);
        }
        command
            .args(&flags)
            .args(["--color", "never", "--crate-type"])
            .arg(match crate_type {
                CrateType::Lib => "lib",
                CrateType::Bin => "bin",
            })
            .arg("--crate-name")
            .arg(crate_name(source))
            .arg("--extern")
            .arg(extern_holdfast)
            .arg("-L")
            .arg(dependency_dir)
            .arg(source);
        command
    }
}

/// The flags a test file asks for in its leading comment lines, as
/// `// compile-flags: --edition 2015 -O` (split at whitespace): for the cases that only an
/// older edition or an optimised build shows. An `--edition` among them replaces 2021.
pub(crate) fn compile_flags(source: &Path) -> Vec<String> {
    leading_comments(source)
        .iter()
        .filter_map(|line| line.strip_prefix("// compile-flags:"))
        .flat_map(|flags| flags.split_whitespace().map(str::to_owned))
        .collect()
}

/// The name the test file's crate knows holdfast by: `holdfast`, or what a leading comment
/// line `// extern-holdfast-as: hf` says, as a dependency renamed in a manifest
/// (`hf = { package = "holdfast", .. }`) reaches rustc.
pub(crate) fn holdfast_name(source: &Path) -> String {
    leading_comments(source)
        .iter()
        .find_map(|line| line.strip_prefix("// extern-holdfast-as:"))
        .map_or_else(|| "holdfast".to_owned(), |name| name.trim().to_owned())
}

fn leading_comments(source: &Path) -> Vec<String> {
    let text = fs::read_to_string(source).unwrap_or_default();
    text.lines()
        .take_while(|line| line.starts_with("//"))
        .map(str::to_owned)
        .collect()
}

/// The file name of the compiled output in the work directory.
pub(crate) fn output_name(crate_type: CrateType) -> String {
    match crate_type {
        CrateType::Lib => "libcase.rlib".to_string(),
        CrateType::Bin => format!("case{}", env::consts::EXE_SUFFIX),
    }
}

/// The file stem as a crate name: rustc takes crate names from file names, but a file name
/// may hold characters (such as `-`) that a crate name may not.
pub(crate) fn crate_name(source: &Path) -> String {
    let stem = source
        .file_stem()
        .map(|s| s.to_string_lossy().into_owned())
        .unwrap_or_default();
    let mut name: String = stem
        .chars()
        .map(|c| {
            if c.is_ascii_alphanumeric() || c == '_' {
                c
            } else {
                '_'
            }
        })
        .collect();
    if !name.starts_with(|c: char| c.is_ascii_alphabetic() || c == '_') {
        name.insert(0, '_');
    }
    name
}

/// The most recently modified file in `dir` named `<prefix>...<suffix>`: after a rebuild the
/// directory can still hold older builds with other hashes.
fn newest_artifact(dir: &Path, prefix: &str, suffix: &str) -> Result<Option<PathBuf>, String> {
    let entries = fs::read_dir(dir).map_err(|e| format!("{}: {}", dir.display(), e))?;
    let mut newest: Option<(SystemTime, PathBuf)> = None;
    for entry in entries {
        let entry = entry.map_err(|e| format!("{}: {}", dir.display(), e))?;
        let name = entry.file_name();
        let name = name.to_string_lossy();
        if !(name.starts_with(prefix) && name.ends_with(suffix)) {
            continue;
        }
        let modified = entry
            .metadata()
            .and_then(|m| m.modified())
            .map_err(|e| format!("{}: {}", entry.path().display(), e))?;
        if newest.as_ref().map_or(true, |(time, _)| modified > *time) {
            newest = Some((modified, entry.path()));
        }
    }
    Ok(newest.map(|(_, path)| path))
}

fn print_sysroot(rustc: &OsString) -> Result<String, String> {
    let output = Command::new(rustc)
        .args(["--print", "sysroot"])
        .output()
        .map_err(|e| format!("cannot run {:?}: {}", rustc, e))?;
    if !output.status.success() {
        return Err(format!(
            "{:?} --print sysroot failed: {}",
            rustc,
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    Ok(String::from_utf8_lossy(&output.stdout).trim().to_string())
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::WorkDir;

    #[test]
    fn crate_names_from_file_names() {
        let cases = [
            ("ui/a.rs", "a"),
            ("ui/unsafe-unpin.rs", "unsafe_unpin"),
            ("ui/2fields.rs", "_2fields"),
            ("ui/_x.rs", "_x"),
            ("ui/é.rs", "_"),
        ];
        for (path, name) in cases {
            assert_eq!(crate_name(Path::new(path)), name, "{}", path);
        }
    }

    #[test]
    fn picks_the_newest_matching_artifact() {
        let work = WorkDir::new().unwrap();
        let dir = work.path();
        let touch = |name: &str| fs::write(dir.join(name), name).unwrap();
        touch("libholdfast-aaaa.rlib");
        // Other crates and other kinds of artifact share the prefix or the suffix.
        touch("libholdfast_macros-cccc.rlib");
        touch("libholdfast-dddd.rmeta");
        assert_eq!(
            newest_artifact(dir, "libholdfast-", ".rlib").unwrap(),
            Some(dir.join("libholdfast-aaaa.rlib"))
        );
        // Rewrite the second file until its time is later: file systems differ in how fine
        // their modification times are.
        let first = fs::metadata(dir.join("libholdfast-aaaa.rlib"))
            .unwrap()
            .modified()
            .unwrap();
        let later = dir.join("libholdfast-bbbb.rlib");
        for _ in 0..300 {
            touch("libholdfast-bbbb.rlib");
            if fs::metadata(&later).unwrap().modified().unwrap() > first {
                break;
            }
            std::thread::sleep(Duration::from_millis(10));
        }
        assert_eq!(
            newest_artifact(dir, "libholdfast-", ".rlib").unwrap(),
            Some(later)
        );
        assert_eq!(newest_artifact(dir, "libnothing-", ".rlib").unwrap(), None);
    }
}

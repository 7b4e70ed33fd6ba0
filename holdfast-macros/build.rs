//! Compiles the C++ core (every `.cpp` under `src/`) into a static library that the
//! proc-macro crate links. The core is always built optimised: it runs inside the user's
//! compiler, whatever profile the user builds with.
//!
//! The sources are compiled as a few generated translation units (in `OUT_DIR`), each
//! including a share of the `.cpp` files: every unit pays for the standard headers once,
//! and there are only as many as cargo gives jobs (at most a few). Files that define the
//! same file-local name go to different units; should a unit still fail, its files are
//! compiled one by one. The choice of compiler, flags and runtime library is in
//! `build_plan.rs` (tested by `tests/build_plan.rs`); the flags are in `cxxflags.txt`,
//! which the CMake build reads too.
//!
//! The core runs inside the compiler, so it is built for the host, with the host's
//! compiler: `CXX`, `CXXFLAGS` and `AR` are read in their host forms (`CXX_<host>`,
//! `HOST_CXX`, ...) as the `cc` crate reads them, with cargo's `HOST` and `NUM_JOBS`.
//! `HOLDFAST_STATIC_CXX_RUNTIME` chooses how the C++ runtime is linked.
//! docs/building.md has the details.
//!
//! It also asks cargo's `RUSTC` for its version (`rustc -vV`, about 10 ms, run beside the
//! C++ compiles) and sets the cfgs that `rustc_directives` in `build_plan.rs` chooses.

#[path = "build_plan.rs"]
mod plan;

use std::env;
use std::io::ErrorKind;
use std::path::{Path, PathBuf};
use std::process::{Child, Command, Stdio};

use plan::{BuildEnv, Plan, Source};

/// Beyond this many units the CPU that each one adds (its share of the standard headers
/// and of the core's headers and the templates every file instantiates, about 0.3 s at
/// -Og) buys less wall time than it costs. A whole clean build of a one-item crate against
/// the syn stack (bench/build_cost.py, default jobs, 5 alternating rounds, the macro crates
/// from git; three runs on a shared machine): 3 units 0.93x its wall / 1.39x its CPU,
/// 4 units 0.79-0.82x / 1.48-1.50x, 5 units 0.72-0.73x / 1.56-1.58x. Four keep the CPU
/// within 1.5x the syn stack's and the wall time well under it. With two jobs (two units)
/// nothing changes.
const MAX_UNITS: usize = 4;

/// What a file weighs in the grouping beyond its bytes: each one adds headers of its own
/// to its unit. With 8 KB, the core's 5 units took 2.0-2.3 s each at -Og (max 2.3 s);
/// by bytes alone 1.7-2.5 s (max 2.5 s), for the same CPU time.
const FILE_WEIGHT: u64 = 8000;

fn main() {
    // Started first and read last, so that it takes no wall time of its own.
    let rustc_probe = Command::new(env::var_os("RUSTC").unwrap_or_else(|| "rustc".into()))
        .arg("-vV")
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::null())
        .spawn();
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let src = manifest.join("src");
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    let flag_list_path = manifest.join("cxxflags.txt");

    let build_env = BuildEnv::from_vars(&|name| env::var(name).ok());
    let flag_list = std::fs::read_to_string(&flag_list_path)
        .unwrap_or_else(|e| panic!("{}: {}", flag_list_path.display(), e));
    let plan = plan::plan(&build_env, &flag_list).unwrap_or_else(|e| panic!("{}", e));
    let (compiler, version) = find_compiler(&plan);
    let plan = plan.for_compiler(&version);
    for note in &build_env.notes {
        println!("cargo:warning=holdfast-macros: {}", note);
    }

    let mut sources = Vec::new();
    collect(&src, &mut sources);
    sources.sort_unstable();
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=build_plan.rs");
    println!("cargo:rerun-if-changed=cxxflags.txt");
    // The directory too: cargo then notices files that are added or removed.
    println!("cargo:rerun-if-changed=src");
    for name in build_env.watched_vars() {
        println!("cargo:rerun-if-env-changed={}", name);
    }
    for path in &sources {
        println!("cargo:rerun-if-changed={}", path.display());
    }
    let files: Vec<PathBuf> = sources
        .into_iter()
        .filter(|p| p.extension().map_or(false, |e| e == "cpp"))
        .collect();

    let units = write_units(&plan, &files, &out);
    let include_dir = src.to_string_lossy().into_owned();
    let objects = compile_all(&plan, &compiler, &include_dir, &units, &files, &out);

    let archive = out.join(plan.archive_name);
    let _ = std::fs::remove_file(&archive);
    let (ar, ar_words) = plan.archiver.split_first().expect("an archiver");
    let status = Command::new(ar)
        .args(ar_words)
        .args(plan.archive_args(&archive.to_string_lossy(), &objects))
        .status()
        .unwrap_or_else(|e| panic!("cannot run the archiver `{}`: {} (set AR)", ar, e));
    assert!(status.success(), "`{}` failed to archive the C++ core", ar);

    let static_runtime = plan
        .runtime_probe()
        .and_then(|args| find_static_runtime(&compiler, &args));
    let directives = plan
        .link_directives(&out.to_string_lossy(), static_runtime.as_deref())
        .unwrap_or_else(|e| panic!("{}", e));
    for line in directives {
        println!("cargo:{}", line);
    }

    // A compiler that cannot be asked gets no cfg: the macros then write what every
    // supported compiler reads.
    let rustc_version = rustc_probe
        .and_then(|child| child.wait_with_output())
        .ok()
        .filter(|output| output.status.success())
        .map(|output| String::from_utf8_lossy(&output.stdout).into_owned())
        .unwrap_or_default();
    for line in plan::rustc_directives(&rustc_version) {
        println!("cargo:{}", line);
    }
}

/// Where the compiler's static runtime library is, if it has one.
fn find_static_runtime(compiler: &[String], args: &[String]) -> Option<String> {
    let (program, words) = compiler.split_first().expect("a compiler command");
    let output = Command::new(program).args(words).args(args).output().ok()?;
    let printed = String::from_utf8_lossy(&output.stdout).trim().to_string();
    let path = Path::new(&printed);
    if output.status.success() && path.is_absolute() && path.is_file() {
        Some(printed)
    } else {
        None
    }
}

/// The first compiler command of the plan that runs, with what it printed for
/// `--version` (which tells GCC from Clang), or a build error naming the commands tried.
fn find_compiler(plan: &Plan) -> (Vec<String>, String) {
    let mut tried = Vec::new();
    for candidate in &plan.candidates {
        let (program, words) = candidate.split_first().expect("a compiler command");
        let mut probe = Command::new(program);
        probe.args(words);
        if plan.style == plan::Style::Gnu {
            probe.arg("--version");
        }
        match probe.output() {
            Ok(output) => {
                let mut version = String::from_utf8_lossy(&output.stdout).into_owned();
                version.push_str(&String::from_utf8_lossy(&output.stderr));
                return (candidate.clone(), version);
            }
            Err(e) if e.kind() == ErrorKind::NotFound => tried.push(candidate.join(" ")),
            Err(e) => panic!(
                "cannot run the C++ compiler `{}`: {}",
                candidate.join(" "),
                e
            ),
        }
    }
    panic!("{}", plan::missing_compiler_message(plan, &tried));
}

/// Writes the generated translation units; returns each one's path and its files.
fn write_units(plan: &Plan, files: &[PathBuf], out: &Path) -> Vec<(PathBuf, Vec<usize>)> {
    let sources: Vec<Source> = files
        .iter()
        .map(|path| {
            let text = std::fs::read_to_string(path)
                .unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
            Source {
                size: text.len() as u64 + FILE_WEIGHT,
                local_names: plan::local_names(&text),
            }
        })
        .collect();
    let groups = plan::group_units(&sources, plan.unit_count(MAX_UNITS));
    groups
        .into_iter()
        .enumerate()
        .map(|(k, members)| {
            let paths: Vec<String> = members
                .iter()
                .map(|&i| files[i].to_string_lossy().into_owned())
                .collect();
            let path = out.join(format!("holdfast_core_unit{}.cpp", k));
            let text = plan::unit_text(&paths);
            // Rewritten only when it changes, so that its time stamp means something.
            if std::fs::read_to_string(&path).ok().as_deref() != Some(text.as_str()) {
                std::fs::write(&path, text).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
            }
            (path, members)
        })
        .collect()
}

/// Starts the compiler on `source`; its messages are read when it is waited for.
fn spawn_compiler(
    plan: &Plan,
    compiler: &[String],
    include_dir: &str,
    source: &Path,
    object: &Path,
) -> Child {
    let (program, words) = compiler.split_first().expect("a compiler command");
    Command::new(program)
        .args(words)
        .args(plan.compile_args(
            include_dir,
            &source.to_string_lossy(),
            &object.to_string_lossy(),
        ))
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .unwrap_or_else(|e| panic!("cannot run the C++ compiler `{}`: {}", program, e))
}

/// Waits for a compiler; returns whether it succeeded, with what it said.
fn wait_compiler(plan: &Plan, child: Child) -> (bool, String) {
    let output = child
        .wait_with_output()
        .unwrap_or_else(|e| panic!("cannot wait for the C++ compiler: {}", e));
    let mut messages = String::from_utf8_lossy(&output.stderr).into_owned();
    if plan.style == plan::Style::Msvc {
        // cl.exe writes the file name and its diagnostics to stdout.
        messages.push_str(&String::from_utf8_lossy(&output.stdout));
    }
    (output.status.success(), messages)
}

/// Compiles the units, each by a compiler process of its own, all at once (there are no
/// more units than cargo's jobs); then the files of a unit that failed, `plan.jobs` at a
/// time. No threads: the processes run side by side, and a build script with less code
/// compiles sooner (threads and their locks cost about 0.1 s of its compile).
fn compile_all(
    plan: &Plan,
    compiler: &[String],
    include_dir: &str,
    units: &[(PathBuf, Vec<usize>)],
    files: &[PathBuf],
    out: &Path,
) -> Vec<String> {
    let object = |name: &str| out.join(format!("{}.{}", name, plan.object_extension));
    let mut objects = Vec::new();
    let mut failures = Vec::new();
    let mut warnings = String::new();
    let mut single: Vec<(PathBuf, PathBuf)> = Vec::new();
    let running: Vec<(Child, PathBuf, usize)> = units
        .iter()
        .enumerate()
        .map(|(k, (path, _))| {
            let obj = object(&format!("holdfast_core_unit{}", k));
            (
                spawn_compiler(plan, compiler, include_dir, path, &obj),
                obj,
                k,
            )
        })
        .collect();
    for (child, obj, k) in running {
        let (path, members) = &units[k];
        match wait_compiler(plan, child) {
            (true, messages) => {
                warnings.push_str(&messages);
                objects.push(obj.to_string_lossy().into_owned());
            }
            (false, _) if members.len() > 1 => {
                println!(
                    "cargo:warning=holdfast-macros: {} did not compile as one unit; \
                     compiling its files one by one",
                    path.display()
                );
                for &i in members {
                    let name = files[i]
                        .strip_prefix(include_dir)
                        .unwrap_or(&files[i])
                        .to_string_lossy()
                        .replace(['/', '\\'], "_");
                    single.push((files[i].clone(), object(&name)));
                }
            }
            (false, messages) => failures.push(format!("{}:\n{}", path.display(), messages)),
        }
    }
    for batch in single.chunks(plan.jobs.max(1)) {
        let running: Vec<Child> = batch
            .iter()
            .map(|(source, obj)| spawn_compiler(plan, compiler, include_dir, source, obj))
            .collect();
        for (child, (source, obj)) in running.into_iter().zip(batch) {
            match wait_compiler(plan, child) {
                (true, messages) => {
                    warnings.push_str(&messages);
                    objects.push(obj.to_string_lossy().into_owned());
                }
                (false, messages) => failures.push(format!("{}:\n{}", source.display(), messages)),
            }
        }
    }
    for line in warnings.lines() {
        println!("cargo:warning={}", line);
    }
    if !failures.is_empty() {
        panic!("the C++ core did not compile:\n{}", failures.join("\n"));
    }
    // In the order of the units, then of the files compiled one by one: the same each time.
    objects
}

fn collect(dir: &Path, out: &mut Vec<PathBuf>) {
    let entries = std::fs::read_dir(dir).unwrap_or_else(|e| panic!("{}: {}", dir.display(), e));
    for entry in entries {
        let path = entry.expect("directory entry").path();
        if path.is_dir() {
            collect(&path, out);
        } else if matches!(
            path.extension().and_then(|e| e.to_str()),
            Some("cpp" | "hpp" | "def")
        ) {
            out.push(path);
        }
    }
}

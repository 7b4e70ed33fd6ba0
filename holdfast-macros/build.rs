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
use std::process::{Command, Stdio};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

use plan::{BuildEnv, Plan, Source};

/// Beyond this many units the CPU that each one adds (its share of the standard headers
/// and of the templates every file instantiates, about 1.3 s at -Og) buys less wall time
/// than it costs: compiling the core alone on 15 cores, 1 unit took 8.2 s CPU / 8.2 s wall,
/// 2 units 10.6 s / 6.0 s, 3 units 12.2 s / 4.9 s, 4 units 12.3-13.5 s / 3.5-3.9 s, 6 units
/// 15.5 s / 2.9 s; a whole clean build (bench/build_cost.py) with 4 units took 0.89x the
/// wall time of 3 units and 1.10x the CPU. Beside other crates, spare cores are few, so
/// CPU time is what counts.
const MAX_UNITS: usize = 3;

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
    sources.sort();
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
                size: text.len() as u64,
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

/// One compiler run.
struct Job {
    source: PathBuf,
    object: PathBuf,
    /// The files of a unit, compiled one by one should the unit fail; empty for a file.
    fallback: Vec<usize>,
}

enum Outcome {
    Done,
    Failed(String),
}

fn run_compiler(
    plan: &Plan,
    compiler: &[String],
    include_dir: &str,
    job: &Job,
) -> (Outcome, String) {
    let (program, words) = compiler.split_first().expect("a compiler command");
    let output = Command::new(program)
        .args(words)
        .args(plan.compile_args(
            include_dir,
            &job.source.to_string_lossy(),
            &job.object.to_string_lossy(),
        ))
        .output()
        .unwrap_or_else(|e| panic!("cannot run the C++ compiler `{}`: {}", program, e));
    let mut messages = String::from_utf8_lossy(&output.stderr).into_owned();
    if plan.style == plan::Style::Msvc {
        // cl.exe writes the file name and its diagnostics to stdout.
        messages.push_str(&String::from_utf8_lossy(&output.stdout));
    }
    if output.status.success() {
        (Outcome::Done, messages)
    } else {
        (Outcome::Failed(messages), String::new())
    }
}

/// Compiles the units on `plan.jobs` threads; returns the objects to archive.
fn compile_all(
    plan: &Plan,
    compiler: &[String],
    include_dir: &str,
    units: &[(PathBuf, Vec<usize>)],
    files: &[PathBuf],
    out: &Path,
) -> Vec<String> {
    let object = |name: String| out.join(format!("{}.{}", name, plan.object_extension));
    let queue: Mutex<Vec<Job>> = Mutex::new(
        units
            .iter()
            .enumerate()
            .rev()
            .map(|(k, (path, members))| Job {
                source: path.clone(),
                object: object(format!("holdfast_core_unit{}", k)),
                fallback: if members.len() > 1 {
                    members.clone()
                } else {
                    Vec::new()
                },
            })
            .collect(),
    );
    let pending = AtomicUsize::new(units.len());
    let objects = Mutex::new(Vec::new());
    let failures = Mutex::new(Vec::new());
    let warnings = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..plan.jobs.max(1) {
            scope.spawn(|| loop {
                let job = queue.lock().unwrap().pop();
                let job = match job {
                    Some(job) => job,
                    None if pending.load(Ordering::SeqCst) == 0 => break,
                    None => {
                        // A failed unit may still add its files to the queue.
                        thread::sleep(std::time::Duration::from_millis(5));
                        continue;
                    }
                };
                match run_compiler(plan, compiler, include_dir, &job) {
                    (Outcome::Done, messages) => {
                        if !messages.trim().is_empty() {
                            warnings.lock().unwrap().push(messages);
                        }
                        objects
                            .lock()
                            .unwrap()
                            .push(job.object.to_string_lossy().into_owned());
                    }
                    (Outcome::Failed(_), _) if !job.fallback.is_empty() => {
                        println!(
                            "cargo:warning=holdfast-macros: {} did not compile as one unit; \
                             compiling its files one by one",
                            job.source.display()
                        );
                        let mut queue = queue.lock().unwrap();
                        for &i in &job.fallback {
                            let name = files[i]
                                .strip_prefix(include_dir)
                                .unwrap_or(&files[i])
                                .to_string_lossy()
                                .replace(['/', '\\'], "_");
                            queue.push(Job {
                                source: files[i].clone(),
                                object: object(name),
                                fallback: Vec::new(),
                            });
                            pending.fetch_add(1, Ordering::SeqCst);
                        }
                    }
                    (Outcome::Failed(messages), _) => failures.lock().unwrap().push(format!(
                        "{}:\n{}",
                        job.source.display(),
                        messages
                    )),
                }
                pending.fetch_sub(1, Ordering::SeqCst);
            });
        }
    });
    for messages in warnings.into_inner().unwrap() {
        for line in messages.lines() {
            println!("cargo:warning={}", line);
        }
    }
    let failures = failures.into_inner().unwrap();
    if !failures.is_empty() {
        panic!("the C++ core did not compile:\n{}", failures.join("\n"));
    }
    let mut objects = objects.into_inner().unwrap();
    objects.sort();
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

//! Compiles the C++ core (every `.cpp` under `src/`) into a static library that the
//! proc-macro crate links. The core is always built optimised: it runs inside the user's
//! compiler, whatever profile the user builds with.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

fn main() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let src = manifest.join("src");
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));

    let mut sources = Vec::new();
    collect(&src, &mut sources);
    sources.sort();
    println!("cargo:rerun-if-changed=build.rs");
    // The directory too: cargo then notices files that are added or removed.
    println!("cargo:rerun-if-changed=src");
    println!("cargo:rerun-if-env-changed=CXX");
    println!("cargo:rerun-if-env-changed=AR");
    for path in &sources {
        println!("cargo:rerun-if-changed={}", path.display());
    }
    let units: Vec<&PathBuf> = sources
        .iter()
        .filter(|p| p.extension().map_or(false, |e| e == "cpp"))
        .collect();

    let cxx = env::var("CXX").unwrap_or_else(|_| "c++".to_string());
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(1)
        .max(1);

    let next = AtomicUsize::new(0);
    let failures = Mutex::new(Vec::new());
    let objects: Vec<PathBuf> = units
        .iter()
        .map(|unit| {
            let relative = unit.strip_prefix(&src).expect("source under src/");
            let name = relative.to_string_lossy().replace(['/', '\\'], "_");
            out.join(format!("{}.o", name))
        })
        .collect();
    thread::scope(|scope| {
        for _ in 0..jobs.min(units.len()) {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::SeqCst);
                if i >= units.len() {
                    break;
                }
                let output = Command::new(&cxx)
                    .args(["-std=c++17", "-O2", "-fPIC", "-Wall", "-Wextra"])
                    .arg("-I")
                    .arg(&src)
                    .arg("-c")
                    .arg(units[i])
                    .arg("-o")
                    .arg(&objects[i])
                    .output();
                match output {
                    Ok(o) if o.status.success() => {
                        if !o.stderr.is_empty() {
                            for line in String::from_utf8_lossy(&o.stderr).lines() {
                                println!("cargo:warning={}", line);
                            }
                        }
                    }
                    Ok(o) => failures.lock().unwrap().push(format!(
                        "{}:\n{}",
                        units[i].display(),
                        String::from_utf8_lossy(&o.stderr)
                    )),
                    Err(e) => failures
                        .lock()
                        .unwrap()
                        .push(format!("cannot run `{}`: {}", cxx, e)),
                }
            });
        }
    });
    let failures = failures.into_inner().unwrap();
    if !failures.is_empty() {
        panic!("the C++ core did not compile:\n{}", failures.join("\n"));
    }

    let archive = out.join("libholdfast_core.a");
    let _ = std::fs::remove_file(&archive);
    let ar = env::var("AR").unwrap_or_else(|_| "ar".to_string());
    let status = Command::new(&ar)
        .arg("crs")
        .arg(&archive)
        .args(&objects)
        .status()
        .unwrap_or_else(|e| panic!("cannot run `{}`: {}", ar, e));
    assert!(status.success(), "`{} crs` failed", ar);

    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=holdfast_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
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

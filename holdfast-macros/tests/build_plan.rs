//! The build script's choices (compiler, flags, C++ runtime library, translation units)
//! for every platform, checked on whatever machine runs the tests: the choosing is in
//! `build_plan.rs`, pure functions that build.rs includes as this test does.

#[path = "../build_plan.rs"]
mod plan;

use plan::{BuildEnv, Source, Style};

const FLAGS: &str = include_str!("../cxxflags.txt");

fn env(target: &str) -> BuildEnv {
    BuildEnv {
        target: target.to_string(),
        host: target.to_string(),
        num_jobs: Some("8".to_string()),
        ..BuildEnv::default()
    }
}

fn set(name: &str) -> Vec<String> {
    plan::flag_set(FLAGS, name).unwrap()
}

fn has(flags: &[String], flag: &str) -> bool {
    flags.iter().any(|f| f == flag)
}

#[test]
fn platform_defaults() {
    struct Case {
        target: &'static str,
        compiler: &'static str,
        style: Style,
        runtime: Option<&'static str>,
        archive: &'static str,
    }
    let cases = [
        Case {
            target: "x86_64-unknown-linux-gnu",
            compiler: "c++",
            style: Style::Gnu,
            runtime: Some("stdc++"),
            archive: "libholdfast_core.a",
        },
        Case {
            target: "aarch64-unknown-linux-musl",
            compiler: "c++",
            style: Style::Gnu,
            runtime: Some("stdc++"),
            archive: "libholdfast_core.a",
        },
        Case {
            target: "aarch64-apple-darwin",
            compiler: "c++",
            style: Style::Gnu,
            runtime: Some("c++"),
            archive: "libholdfast_core.a",
        },
        Case {
            target: "x86_64-pc-windows-msvc",
            compiler: "cl.exe",
            style: Style::Msvc,
            runtime: None,
            archive: "holdfast_core.lib",
        },
        Case {
            target: "x86_64-pc-windows-gnu",
            compiler: "c++",
            style: Style::Gnu,
            runtime: Some("stdc++"),
            archive: "libholdfast_core.a",
        },
    ];
    for case in cases {
        let plan = plan::plan(&env(case.target), FLAGS).unwrap();
        assert_eq!(
            plan.candidates[0],
            vec![case.compiler.to_string()],
            "{}",
            case.target
        );
        assert_eq!(plan.style, case.style, "{}", case.target);
        assert_eq!(plan.runtime_library, case.runtime, "{}", case.target);
        assert_eq!(plan.archive_name, case.archive, "{}", case.target);
        assert_eq!(plan.jobs, 8, "{}", case.target);
    }
}

#[test]
fn gnu_style_flags_and_commands() {
    let plan = plan::plan(&env("x86_64-unknown-linux-gnu"), FLAGS).unwrap();
    // Systems with only one of the usual compilers still build.
    assert_eq!(plan.candidates, [["c++"], ["g++"], ["clang++"]]);
    let mut expected = set("gnu");
    expected.extend(set("gcc-opt"));
    assert_eq!(plan.flags, expected);
    assert!(has(&plan.flags, "-std=c++17"));
    assert!(
        !plan.flags.iter().any(|f| f.starts_with('/')),
        "{:?}",
        plan.flags
    );
    let args = plan.compile_args("/src", "/out/unit0.cpp", "/out/unit0.o");
    assert_eq!(
        args[args.len() - 6..],
        ["-I", "/src", "-c", "/out/unit0.cpp", "-o", "/out/unit0.o"]
    );
    assert_eq!(plan.archiver, ["ar"]);
    assert_eq!(
        plan.archive_args("/out/lib.a", &["a.o".to_string()]),
        ["crs", "/out/lib.a", "a.o"]
    );
}

#[test]
fn msvc_flags_and_commands() {
    let plan = plan::plan(&env("x86_64-pc-windows-msvc"), FLAGS).unwrap();
    assert!(has(&plan.flags, "/std:c++17"));
    assert!(has(&plan.flags, "/EHsc"));
    // The C runtime Rust links by default.
    assert!(has(&plan.flags, "/MD"));
    assert!(
        !plan.flags.iter().any(|f| f.starts_with('-')),
        "GCC-style flag for cl.exe: {:?}",
        plan.flags
    );
    let args = plan.compile_args("C:\\src", "C:\\out\\unit0.cpp", "C:\\out\\unit0.obj");
    assert_eq!(
        args[args.len() - 4..],
        [
            "/IC:\\src",
            "/c",
            "C:\\out\\unit0.cpp",
            "/FoC:\\out\\unit0.obj"
        ]
        .map(String::from)
    );
    assert_eq!(plan.object_extension, "obj");
    assert_eq!(plan.archiver, ["lib.exe"]);
    assert_eq!(
        plan.archive_args("C:\\out\\holdfast_core.lib", &["a.obj".to_string()]),
        ["/nologo", "/OUT:C:\\out\\holdfast_core.lib", "a.obj"]
    );

    let mut static_crt = env("x86_64-pc-windows-msvc");
    static_crt.target_features = "crt-static,sse2".to_string();
    let plan = plan::plan(&static_crt, FLAGS).unwrap();
    assert!(has(&plan.flags, "/MT") && !has(&plan.flags, "/MD"));
}

#[test]
fn user_settings_are_honoured() {
    let vars = |pairs: &'static [(&'static str, &'static str)]| {
        move |name: &str| {
            pairs
                .iter()
                .find(|(n, _)| *n == name)
                .map(|(_, v)| v.to_string())
        }
    };

    // CXX with a wrapper, CXXFLAGS after the project's flags, AR, NUM_JOBS.
    let e = BuildEnv::from_vars(&vars(&[
        ("TARGET", "x86_64-unknown-linux-gnu"),
        ("HOST", "x86_64-unknown-linux-gnu"),
        ("CXX", "ccache clang++"),
        ("CXXFLAGS", "-g -march=native"),
        ("AR", "llvm-ar"),
        ("NUM_JOBS", "3"),
    ]));
    let plan = plan::plan(&e, FLAGS).unwrap();
    assert_eq!(plan.candidates, [["ccache", "clang++"]]);
    assert_eq!(plan.style, Style::Gnu);
    assert_eq!(plan.flags[plan.flags.len() - 2..], ["-g", "-march=native"]);
    assert_eq!(plan.archiver, ["llvm-ar"]);
    assert_eq!(plan.jobs, 3);
    assert_eq!(plan.runtime_library, Some("stdc++"));

    // The per-target form wins over the plain one.
    let e = BuildEnv::from_vars(&vars(&[
        ("TARGET", "aarch64-unknown-linux-gnu"),
        ("CXX", "g++"),
        ("CXX_aarch64_unknown_linux_gnu", "aarch64-linux-gnu-g++"),
    ]));
    assert_eq!(e.cxx.as_deref(), Some("aarch64-linux-gnu-g++"));

    // Clang with libc++ on Linux links libc++.
    let e = BuildEnv {
        cxx: Some("clang++".to_string()),
        cxxflags: Some("-stdlib=libc++".to_string()),
        ..env("x86_64-unknown-linux-gnu")
    };
    assert_eq!(plan::plan(&e, FLAGS).unwrap().runtime_library, Some("c++"));

    // clang-cl is driven like cl.exe.
    let e = BuildEnv {
        cxx: Some("C:\\LLVM\\bin\\clang-cl.exe".to_string()),
        ..env("x86_64-pc-windows-msvc")
    };
    let plan = plan::plan(&e, FLAGS).unwrap();
    assert_eq!(plan.style, Style::Msvc);
    assert!(has(&plan.flags, "/EHsc"));

    // No NUM_JOBS: one compiler at a time.
    let e = BuildEnv {
        num_jobs: None,
        ..env("x86_64-unknown-linux-gnu")
    };
    assert_eq!(plan::plan(&e, FLAGS).unwrap().jobs, 1);
}

#[test]
fn refusals_and_messages() {
    // A GCC-style compiler cannot build for the MSVC toolchain.
    let e = BuildEnv {
        cxx: Some("g++".to_string()),
        ..env("x86_64-pc-windows-msvc")
    };
    let error = plan::plan(&e, FLAGS).unwrap_err();
    assert!(
        error.contains("g++") && error.contains("cl.exe"),
        "{}",
        error
    );

    let plan = plan::plan(&env("x86_64-unknown-linux-gnu"), FLAGS).unwrap();
    let message = plan::missing_compiler_message(&plan, &["c++".to_string(), "g++".to_string()]);
    assert!(message.contains("`c++`, `g++`"), "{}", message);
    assert!(message.contains("CXX"), "{}", message);
    let plan = plan::plan(&env("x86_64-pc-windows-msvc"), FLAGS).unwrap();
    let message = plan::missing_compiler_message(&plan, &["cl.exe".to_string()]);
    assert!(message.contains("`cl.exe`") && message.contains("Developer Command Prompt"));

    assert!(plan::flag_set("gnu: -O1\n", "msvc").is_err());
}

#[test]
fn flag_list_format() {
    let list = "# comment\ngnu: -a -b # trailing\n  gcc-opt:   -O1\n";
    assert_eq!(plan::flag_set(list, "gnu").unwrap(), ["-a", "-b"]);
    assert_eq!(plan::flag_set(list, "gcc-opt").unwrap(), ["-O1"]);
}

#[test]
fn file_local_names() {
    let text = r#"#include "x.hpp"

#define HF_KEPT(x) x
#define HF_GONE 1
#undef HF_GONE

namespace holdfast::syntax {
namespace {

constexpr std::size_t kLimit = 3;
[[noreturn]] void fail(std::string_view what) {
  helper(what);
}
struct Repetition {
  int x;
};
using Alias = int;
using checked::node_of;
using namespace std::literals;
template <class T>
bool has_keyword(const T& node) {
  return false;
}

}  // namespace

bool public_function(int x) {
  return x;
}
static int counter() { return 0; }

}  // namespace holdfast::syntax
"#;
    let names: Vec<String> = plan::local_names(text).into_iter().collect();
    assert_eq!(
        names,
        [
            "Alias",
            "HF_KEPT",
            "Repetition",
            "counter",
            "fail",
            "has_keyword",
            "kLimit"
        ]
    );
}

fn source(size: u64, names: &[&str]) -> Source {
    Source {
        size,
        local_names: names.iter().map(|n| n.to_string()).collect(),
    }
}

#[test]
fn units_are_balanced_and_keep_clashing_files_apart() {
    let sizes = [900, 500, 400, 300, 300, 200, 100, 100];
    let sources: Vec<Source> = sizes.iter().map(|&s| source(s, &[])).collect();
    for units in 1..=4 {
        let groups = plan::group_units(&sources, units);
        assert_eq!(groups.len(), units);
        let mut all: Vec<usize> = groups.iter().flatten().copied().collect();
        all.sort_unstable();
        assert_eq!(
            all,
            (0..sizes.len()).collect::<Vec<_>>(),
            "every file exactly once"
        );
        let weights: Vec<u64> = groups
            .iter()
            .map(|g| g.iter().map(|&i| sizes[i]).sum())
            .collect();
        let total: u64 = sizes.iter().sum();
        // No unit much above an even share (the largest file alone is 900).
        let even = total / units as u64;
        assert!(
            weights.iter().all(|&w| w <= even.max(900) + 200),
            "{:?}",
            weights
        );
    }

    // Files that define the same local name never share a unit, even with one unit asked
    // for; unrelated files still do.
    let sources = [
        source(100, &["has_keyword"]),
        source(100, &["has_keyword"]),
        source(100, &["other"]),
    ];
    let groups = plan::group_units(&sources, 1);
    assert_eq!(groups.len(), 2);
    assert!(groups.iter().all(|g| !(g.contains(&0) && g.contains(&1))));
    assert_eq!(groups.iter().map(Vec::len).sum::<usize>(), 3);

    // New files are grouped as they come: nothing is listed by hand.
    let sources: Vec<Source> = (0..40).map(|i| source(10 + i, &[])).collect();
    let groups = plan::group_units(&sources, 3);
    assert_eq!(groups.len(), 3);
    assert_eq!(groups.iter().map(Vec::len).sum::<usize>(), 40);
}

// Units are runs of neighbouring files (in path order, so a directory's files share a
// unit and compile its headers and templates once), cut near even shares of the bytes.
#[test]
fn units_are_runs_of_neighbouring_files() {
    let sources: Vec<Source> = [100, 100, 100, 100, 100, 100]
        .iter()
        .map(|&s| source(s, &[]))
        .collect();
    assert_eq!(
        plan::group_units(&sources, 3),
        vec![vec![0, 1], vec![2, 3], vec![4, 5]]
    );
    assert_eq!(
        plan::group_units(&sources, 1),
        vec![(0..6).collect::<Vec<_>>()]
    );
    // A big file does not drag its neighbours along: the cut falls at its middle.
    let sources: Vec<Source> = [50, 50, 500, 50, 50, 50, 50, 50, 50, 50, 50]
        .iter()
        .map(|&s| source(s, &[]))
        .collect();
    let groups = plan::group_units(&sources, 2);
    assert_eq!(groups, vec![vec![0, 1, 2], (3..11).collect::<Vec<_>>()]);
    // As many units as asked for while there are files for them, even small ones at the end.
    let sources: Vec<Source> = [1000, 1, 1].iter().map(|&s| source(s, &[])).collect();
    assert_eq!(
        plan::group_units(&sources, 3),
        vec![vec![0], vec![1], vec![2]]
    );
    let groups = plan::group_units(&sources, 5);
    assert_eq!(groups, vec![vec![0], vec![1], vec![2]]);
    // A file that clashes with its run joins the first other unit it fits, in order.
    let sources = [
        source(100, &["a"]),
        source(100, &[]),
        source(100, &[]),
        source(100, &["b"]),
        source(100, &[]),
        source(100, &["b"]),
    ];
    assert_eq!(
        plan::group_units(&sources, 2),
        vec![vec![0, 1, 2, 5], vec![3, 4]]
    );
}

#[test]
fn unit_text_includes_each_file_with_forward_slashes() {
    let text = plan::unit_text(&["/a/b.cpp".to_string(), "C:\\src\\c.cpp".to_string()]);
    assert!(
        text.contains("#include \"/a/b.cpp\"\n#include \"C:/src/c.cpp\"\n"),
        "{}",
        text
    );
}

#[test]
fn unit_count_follows_jobs_up_to_the_limit() {
    let mut plan = plan::plan(&env("x86_64-unknown-linux-gnu"), FLAGS).unwrap();
    for (jobs, expected) in [(1, 1), (2, 2), (3, 3), (15, 4)] {
        plan.jobs = jobs;
        assert_eq!(plan.unit_count(4), expected);
    }
}

// Each file-local name that two of the core's files share keeps them in different units,
// and so can add a unit and its share of the standard headers to every clean build. The
// core as it stands fits in one unit; a name repeated across files fails here first.
#[test]
fn core_sources_fit_one_unit() {
    fn collect(dir: &std::path::Path, out: &mut Vec<std::path::PathBuf>) {
        for entry in std::fs::read_dir(dir).unwrap() {
            let path = entry.unwrap().path();
            if path.is_dir() {
                collect(&path, out);
            } else if path.extension().map_or(false, |e| e == "cpp") {
                out.push(path);
            }
        }
    }
    let mut files = Vec::new();
    collect(
        &std::path::Path::new(env!("CARGO_MANIFEST_DIR")).join("src"),
        &mut files,
    );
    let sources: Vec<Source> = files
        .iter()
        .map(|path| {
            let text = std::fs::read_to_string(path).unwrap();
            Source {
                size: text.len() as u64,
                local_names: plan::local_names(&text),
            }
        })
        .collect();
    let mut owners = std::collections::BTreeMap::<&String, Vec<String>>::new();
    for (path, source) in files.iter().zip(&sources) {
        for name in &source.local_names {
            owners
                .entry(name)
                .or_default()
                .push(path.display().to_string());
        }
    }
    let shared: Vec<String> = owners
        .into_iter()
        .filter(|(_, files)| files.len() > 1)
        .map(|(name, files)| format!("{} in {}", name, files.join(", ")))
        .collect();
    assert!(
        shared.is_empty(),
        "file-local names in more than one file: {:?}",
        shared
    );
    assert_eq!(plan::group_units(&sources, 1).len(), 1);
}

// GCC and Clang share a command line but not their optimisation levels (Clang reads -Og as
// -O1): the compiler's `--version` decides, and the user's CXXFLAGS stay last either way.
#[test]
fn gcc_and_clang_take_their_own_optimisation_flags() {
    let gcc_version = "g++ (Debian 12.2.0-14+deb12u1) 12.2.0\nCopyright (C) 2022 Free Software Foundation, Inc.\n";
    let clang_versions = [
        "Debian clang version 14.0.6\nTarget: x86_64-pc-linux-gnu\n",
        "Apple clang version 15.0.0 (clang-1500.1.0.2.5)\nTarget: arm64-apple-darwin23.2.0\n",
    ];
    let mut e = env("x86_64-unknown-linux-gnu");
    e.cxxflags = Some("-g".to_string());
    let with = |common: &str, opt: &str| {
        let mut f = set(common);
        f.extend(set(opt));
        f.push("-g".to_string());
        f
    };
    let plan = plan::plan(&e, FLAGS).unwrap();
    assert_eq!(
        plan.clone().for_compiler(gcc_version).flags,
        with("gnu", "gcc-opt")
    );
    for version in clang_versions {
        assert!(plan::is_clang(version), "{}", version);
        assert_eq!(
            plan.clone().for_compiler(version).flags,
            with("gnu", "clang-opt")
        );
    }
    assert!(!plan::is_clang(gcc_version));
    assert_ne!(set("gcc-opt"), set("clang-opt"));

    // cl.exe keeps its flags whatever it prints.
    let msvc = plan::plan(&env("x86_64-pc-windows-msvc"), FLAGS).unwrap();
    assert_eq!(msvc.clone().for_compiler("clang").flags, msvc.flags);
    let mut macos = env("aarch64-apple-darwin");
    macos.cxxflags = None;
    let plan = plan::plan(&macos, FLAGS).unwrap();
    assert_eq!(plan.for_compiler(clang_versions[1]).flags, {
        let mut f = set("gnu");
        f.extend(set("clang-opt"));
        f
    });
}

/// The variables `pairs` as `BuildEnv::from_vars` reads them.
fn from_pairs(pairs: &[(&str, &str)]) -> BuildEnv {
    BuildEnv::from_vars(&|name| {
        pairs
            .iter()
            .find(|(n, _)| *n == name)
            .map(|(_, v)| v.to_string())
    })
}

const LINUX: &str = "x86_64-unknown-linux-gnu";

// The core is built for the host, where the macro runs: the host forms of the variables
// in the `cc` crate's order, the plain ones only for a build that is not a cross build.
#[test]
fn host_forms_of_the_build_variables() {
    let native = [("TARGET", LINUX), ("HOST", LINUX)];
    let cross = [("TARGET", "aarch64-unknown-linux-gnu"), ("HOST", LINUX)];
    type Vars<'a> = &'a [(&'a str, &'a str)];
    // (cargo's variables, the user's, the compiler chosen)
    let cases: &[(Vars, Vars, Option<&str>)] = &[
        (&native, &[("CXX", "g++-12")], Some("g++-12")),
        (
            &native,
            &[("CXX", "g++-12"), ("HOST_CXX", "clang++")],
            Some("clang++"),
        ),
        (
            &native,
            &[
                ("CXX", "g++-12"),
                ("HOST_CXX", "clang++"),
                ("CXX_x86_64_unknown_linux_gnu", "clang++-14"),
            ],
            Some("clang++-14"),
        ),
        (
            &native,
            &[
                ("CXX_x86_64_unknown_linux_gnu", "clang++-14"),
                ("CXX_x86_64-unknown-linux-gnu", "g++-12"),
            ],
            Some("g++-12"),
        ),
        // An empty variable counts as unset.
        (
            &native,
            &[("HOST_CXX", " "), ("CXX", "g++-12")],
            Some("g++-12"),
        ),
        // Cross-compiling, the plain name and the target's forms are the target's.
        (
            &cross,
            &[
                ("CXX", "g++-12"),
                ("CXX_aarch64_unknown_linux_gnu", "aarch64-linux-gnu-g++"),
                ("TARGET_CXX", "aarch64-linux-gnu-g++"),
            ],
            None,
        ),
        (
            &cross,
            &[("CXX", "g++-12"), ("HOST_CXX", "clang++")],
            Some("clang++"),
        ),
        // A plain CXX for another platform: cargo gives a proc macro's build script the
        // host as TARGET even under `--target`, so this is what protects the host build.
        (
            &native,
            &[("CXX", "clang++ --target=aarch64-linux-gnu")],
            None,
        ),
        (&native, &[("CXX", "ccache aarch64-linux-gnu-g++")], None),
        // The host forms are taken as they are: they can only be meant for the host.
        (
            &native,
            &[("HOST_CXX", "clang++ --target=x86_64-pc-linux-gnu")],
            Some("clang++ --target=x86_64-pc-linux-gnu"),
        ),
    ];
    for (cargo, user, expected) in cases {
        let mut vars = cargo.to_vec();
        vars.extend_from_slice(user);
        let e = from_pairs(&vars);
        assert_eq!(e.cxx.as_deref(), *expected, "{:?}", vars);
        assert_eq!(e.host, LINUX);
    }

    // CXXFLAGS and AR in the same way; each passed-over variable is reported, with the
    // host form to use instead.
    let e = from_pairs(&[
        ("TARGET", LINUX),
        ("HOST", LINUX),
        ("CXXFLAGS", "-O2 --target wasm32-unknown-unknown"),
        ("AR", "x86_64-w64-mingw32-ar"),
        ("HOST_CXXFLAGS", "-g"),
    ]);
    assert_eq!(e.cxxflags.as_deref(), Some("-g"));
    assert_eq!(e.ar, None);
    assert_eq!(e.notes.len(), 1, "{:?}", e.notes);
    assert!(
        e.notes[0].contains("AR=`x86_64-w64-mingw32-ar`") && e.notes[0].contains("HOST_AR"),
        "{}",
        e.notes[0]
    );
    let e = from_pairs(&[
        ("TARGET", LINUX),
        ("HOST", LINUX),
        ("CXXFLAGS", "-O2 --target wasm32-unknown-unknown"),
    ]);
    assert_eq!(e.cxxflags, None);
    assert!(e.notes[0].contains("HOST_CXXFLAGS"), "{:?}", e.notes);

    // Platform choices follow the host too: no cl.exe for a Linux macro of a Windows build.
    let e = from_pairs(&[("TARGET", "x86_64-pc-windows-msvc"), ("HOST", LINUX)]);
    let plan = plan::plan(&e, FLAGS).unwrap();
    assert_eq!(plan.candidates[0], ["c++"]);
    assert_eq!(plan.style, Style::Gnu);
    assert_eq!(plan.runtime_library, Some("stdc++"));
    let e = from_pairs(&[("TARGET", LINUX), ("HOST", "x86_64-pc-windows-msvc")]);
    assert_eq!(plan::plan(&e, FLAGS).unwrap().style, Style::Msvc);
}

// A variable that is read but not watched leaves a stale core behind when it changes.
#[test]
fn every_variable_read_is_watched() {
    let cargo_own = ["TARGET", "HOST", "NUM_JOBS", "CARGO_CFG_TARGET_FEATURE"];
    for (target, host) in [(LINUX, LINUX), ("aarch64-apple-darwin", LINUX)] {
        let read = std::cell::RefCell::new(Vec::new());
        let e = BuildEnv::from_vars(&|name| {
            read.borrow_mut().push(name.to_string());
            match name {
                "TARGET" => Some(target.to_string()),
                "HOST" => Some(host.to_string()),
                _ => None,
            }
        });
        let watched = e.watched_vars();
        for name in read.into_inner() {
            assert!(
                cargo_own.contains(&name.as_str()) || watched.contains(&name),
                "{} is read but not watched ({} on {})",
                name,
                target,
                host
            );
        }
        assert!(watched.iter().any(|w| w == plan::STATIC_RUNTIME_VAR));
    }
}

#[test]
fn commands_and_flags_for_another_platform() {
    let cases = [
        // (command or flags, host, the other platform it names)
        (
            "clang++ --target=aarch64-linux-gnu",
            LINUX,
            Some("aarch64-linux-gnu"),
        ),
        (
            "clang++ -target wasm32-unknown-unknown",
            LINUX,
            Some("wasm32-unknown-unknown"),
        ),
        (
            "-O2 --target aarch64-apple-darwin",
            LINUX,
            Some("aarch64-apple-darwin"),
        ),
        (
            "/usr/bin/aarch64-linux-gnu-g++-12",
            LINUX,
            Some("aarch64-linux-gnu"),
        ),
        (
            "ccache arm-linux-gnueabihf-g++",
            LINUX,
            Some("arm-linux-gnueabihf"),
        ),
        ("x86_64-w64-mingw32-g++", LINUX, Some("x86_64-w64-mingw32")),
        ("x86_64-linux-musl-g++", LINUX, Some("x86_64-linux-musl")),
        ("i686-linux-gnu-gcc-ar", LINUX, Some("i686-linux-gnu")),
        // The host's own platform, however it is spelled.
        ("x86_64-linux-gnu-g++-12", LINUX, None),
        ("clang++ --target=x86_64-pc-linux-gnu", LINUX, None),
        (
            "clang++ --target=arm64-apple-macos11",
            "aarch64-apple-darwin",
            None,
        ),
        ("riscv64-linux-gnu-g++", "riscv64gc-unknown-linux-gnu", None),
        ("x86_64-w64-mingw32-g++.exe", "x86_64-pc-windows-gnu", None),
        // No platform named.
        ("g++", LINUX, None),
        ("ccache clang++-14", LINUX, None),
        ("llvm-ar", LINUX, None),
        ("gcc-ar-12", LINUX, None),
        (
            "C:\\LLVM\\bin\\clang-cl.exe",
            "x86_64-pc-windows-msvc",
            None,
        ),
        ("-O2 -march=native -fno-omit-frame-pointer", LINUX, None),
    ];
    for (command, host, expected) in cases {
        assert_eq!(
            plan::foreign_platform(command, host).as_deref(),
            expected,
            "{} on {}",
            command,
            host
        );
    }
}

// The C++ runtime, dynamic or static: HOLDFAST_STATIC_CXX_RUNTIME against what each
// platform's runtime library allows.
#[test]
fn static_cxx_runtime() {
    use plan::Linking;
    let cases: &[(&str, Option<&str>, Result<Linking, &str>)] = &[
        (LINUX, None, Ok(Linking::StaticIfFound)),
        (LINUX, Some(""), Ok(Linking::StaticIfFound)),
        (LINUX, Some("auto"), Ok(Linking::StaticIfFound)),
        (LINUX, Some("1"), Ok(Linking::Static)),
        (LINUX, Some("yes"), Ok(Linking::Static)),
        (LINUX, Some("0"), Ok(Linking::Dynamic)),
        (LINUX, Some("off"), Ok(Linking::Dynamic)),
        (LINUX, Some("static"), Err("expected 1")),
        (
            "aarch64-unknown-linux-musl",
            None,
            Ok(Linking::StaticIfFound),
        ),
        // Elsewhere libstdc++ is linked statically only when asked.
        ("x86_64-pc-windows-gnu", None, Ok(Linking::Dynamic)),
        ("x86_64-pc-windows-gnu", Some("1"), Ok(Linking::Static)),
        ("aarch64-apple-darwin", None, Ok(Linking::Dynamic)),
        ("aarch64-apple-darwin", Some("0"), Ok(Linking::Dynamic)),
        ("aarch64-apple-darwin", Some("1"), Err("libc++")),
        ("x86_64-pc-windows-msvc", None, Ok(Linking::Dynamic)),
        ("x86_64-pc-windows-msvc", Some("1"), Err("crt-static")),
    ];
    for (host, value, expected) in cases {
        let e = BuildEnv {
            static_runtime: value.map(str::to_string),
            ..env(host)
        };
        match (plan::plan(&e, FLAGS), expected) {
            (Ok(plan), Ok(linking)) => {
                assert_eq!(plan.runtime_linking, *linking, "{} {:?}", host, value)
            }
            (Err(message), Err(part)) => {
                assert!(message.contains(part), "{} {:?}: {}", host, value, message);
                assert!(message.contains(plan::STATIC_RUNTIME_VAR), "{}", message);
            }
            (got, _) => panic!("{} {:?}: {:?}, expected {:?}", host, value, got, expected),
        }
    }

    // Linux with -stdlib=libc++ links libc++, dynamically by default.
    let e = BuildEnv {
        cxxflags: Some("-stdlib=libc++".to_string()),
        ..env(LINUX)
    };
    assert_eq!(
        plan::plan(&e, FLAGS).unwrap().runtime_linking,
        Linking::Dynamic
    );

    // The compiler is asked where its libstdc++.a is, with the flags that select it.
    let plan = plan::plan(&env(LINUX), FLAGS).unwrap();
    let probe = plan.runtime_probe().unwrap();
    assert_eq!(probe.last().unwrap(), "-print-file-name=libstdc++.a");
    assert_eq!(probe[..probe.len() - 1], plan.flags[..]);
    let dynamic = BuildEnv {
        static_runtime: Some("0".to_string()),
        ..env(LINUX)
    };
    assert_eq!(plan::plan(&dynamic, FLAGS).unwrap().runtime_probe(), None);
    let msvc = plan::plan(&env("x86_64-pc-windows-msvc"), FLAGS).unwrap();
    assert_eq!(msvc.runtime_probe(), None);
}

#[test]
fn link_directives() {
    let core = [
        "rustc-link-search=native=/out",
        "rustc-link-lib=static=holdfast_core",
    ];
    let with =
        |more: &[&str]| -> Vec<String> { core.iter().chain(more).map(|s| s.to_string()).collect() };
    let plan_for = |host: &str, value: &str| {
        let e = BuildEnv {
            static_runtime: Some(value.to_string()),
            ..env(host)
        };
        plan::plan(&e, FLAGS).unwrap()
    };
    let found = "/usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a";
    let static_lines = with(&[
        "rustc-link-search=native=/usr/lib/gcc/x86_64-linux-gnu/12",
        "rustc-link-lib=static=stdc++",
    ]);
    let dynamic_lines = with(&["rustc-link-lib=dylib=stdc++"]);
    let cases = [
        ("auto", Some(found), Ok(static_lines.clone())),
        ("auto", None, Ok(dynamic_lines.clone())),
        ("1", Some(found), Ok(static_lines)),
        ("1", None, Err("no libstdc++.a")),
        ("0", None, Ok(dynamic_lines)),
    ];
    for (value, archive, expected) in cases {
        let got = plan_for(LINUX, value).link_directives("/out", archive);
        match (got, expected) {
            (Ok(lines), Ok(expected)) => assert_eq!(lines, expected, "{} {:?}", value, archive),
            (Err(message), Err(part)) => assert!(message.contains(part), "{}", message),
            (got, expected) => panic!(
                "{} {:?}: {:?}, expected {:?}",
                value, archive, got, expected
            ),
        }
    }

    // MinGW's paths; macOS's libc++ and MSVC's runtime.
    assert_eq!(
        plan_for("x86_64-pc-windows-gnu", "1")
            .link_directives("/out", Some("C:\\msys64\\mingw64\\lib\\libstdc++.a"))
            .unwrap()[2],
        "rustc-link-search=native=C:\\msys64\\mingw64\\lib"
    );
    assert_eq!(
        plan_for("aarch64-apple-darwin", "auto")
            .link_directives("/out", None)
            .unwrap(),
        with(&["rustc-link-lib=dylib=c++"])
    );
    assert_eq!(
        plan_for("x86_64-pc-windows-msvc", "auto")
            .link_directives("/out", None)
            .unwrap(),
        with(&[])
    );
}

#[test]
fn rustc_version_chooses_the_cfgs() {
    let cfg = format!("rustc-cfg={}", plan::DIAGNOSTIC_CFG);
    let check = format!("rustc-check-cfg=cfg({})", plan::DIAGNOSTIC_CFG);
    let vv = |release: &str| {
        format!(
            "rustc {0} (59807616e 2026-04-14)\nbinary: rustc\ncommit-hash: 59807616e\n\
             commit-date: 2026-04-14\nhost: x86_64-unknown-linux-gnu\nrelease: {0}\n\
             LLVM version: 22.1.2\n",
            release
        )
    };
    let none: &[&String] = &[];
    let cases: [(&str, &[&String]); 15] = [
        ("1.63.0", none),
        ("1.77.0", none),
        ("1.77.2", none),
        ("1.78.0", &[&cfg]),
        ("1.79.0", &[&cfg]),
        ("1.80.0", &[&check, &cfg]),
        ("1.95.0", &[&check, &cfg]),
        ("2.0.0", &[&check, &cfg]),
        // A nightly or local build of 1.78 may predate the stabilisation; a beta does not.
        ("1.78.0-nightly", none),
        ("1.78.0-dev", none),
        ("1.78.0-beta.1", &[&cfg]),
        ("1.79.0-nightly", &[&cfg]),
        ("1.80.0-nightly", &[&cfg]),
        ("1.81.0-nightly", &[&check, &cfg]),
        ("1.80.0-beta.6", &[&check, &cfg]),
    ];
    for (release, expected) in cases {
        let expected: Vec<String> = expected.iter().map(|d| d.to_string()).collect();
        assert_eq!(
            plan::rustc_directives(&vv(release)),
            expected,
            "{}",
            release
        );
    }

    // Debian's 1.63, which knows no commit, and the line's own spacing.
    let debian = "rustc 1.63.0\nbinary: rustc\ncommit-hash: unknown\ncommit-date: unknown\n\
                  host: x86_64-unknown-linux-gnu\nrelease: 1.63.0\nLLVM version: 14.0.6\n";
    assert!(plan::rustc_directives(debian).is_empty());
    assert_eq!(
        plan::rustc_directives("release:1.95.0\r\n"),
        [check.clone(), cfg.clone()]
    );

    // Whatever cannot be read sets nothing: a wrong cfg would break the build.
    let unreadable = [
        String::new(),
        // `--version` alone, or a wrapper that prints something else.
        "rustc 1.95.0 (59807616e 2026-04-14)\n".to_string(),
        "error: no such command\n".to_string(),
        vv("1.95"),
        vv("1.95.0.1"),
        vv("1.x.0"),
        vv("one.95.0"),
        vv("1.95.0-rc1"),
        vv(""),
    ];
    for output in &unreadable {
        assert!(plan::rustc_directives(output).is_empty(), "{:?}", output);
    }
}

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

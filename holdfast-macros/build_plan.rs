// How build.rs compiles the C++ core: which compiler, which flags, which C++ runtime
// library to link, and how the sources are grouped into translation units; and what the
// Rust compiler's version lets the macros write (`rustc_directives`). Only pure
// functions of their arguments live here, so that tests/build_plan.rs can check every
// platform's choices on any machine; build.rs does the running.
//
// Written for Rust 1.63 (the oldest supported), like build.rs.

#![allow(dead_code)]

/// What the build environment says: cargo's variables and the user's.
#[derive(Clone, Debug, Default)]
pub struct BuildEnv {
    pub target: String,
    /// The machine the macro runs on, for which the core is built: cargo's `HOST`.
    pub host: String,
    /// The first of `CXX_<host>`, `CXX_<host with _>`, `HOST_CXX`, `CXX` that is set;
    /// `CXX` only when not cross-compiling and when it names no other platform.
    pub cxx: Option<String>,
    /// The same for `CXXFLAGS`.
    pub cxxflags: Option<String>,
    /// The same for `AR`.
    pub ar: Option<String>,
    pub num_jobs: Option<String>,
    /// `CARGO_CFG_TARGET_FEATURE`: `crt-static` picks the static MSVC runtime.
    pub target_features: String,
    /// `HOLDFAST_STATIC_CXX_RUNTIME`: `1` links the C++ runtime statically, `0`
    /// dynamically; unset, statically on Linux where the compiler has the static library.
    pub static_runtime: Option<String>,
    /// Variables passed over, and why: build.rs prints them as warnings, since a setting
    /// that is silently not applied is hard to track down.
    pub notes: Vec<String>,
}

/// The variable that chooses how the C++ runtime is linked.
pub const STATIC_RUNTIME_VAR: &str = "HOLDFAST_STATIC_CXX_RUNTIME";

/// The names `base` is read under for a build for `host`, first match first: the order of
/// the `cc` crate's host builds. The plain name is the target's when cross-compiling.
/// Cargo gives a proc macro's build script its own platform as `TARGET`, so `cross` is
/// false in practice even under `--target`: hence `foreign_platform` as well.
pub fn host_var_names(base: &str, host: &str, cross: bool) -> Vec<String> {
    let mut names = vec![
        format!("{}_{}", base, host),
        format!("{}_{}", base, host.replace('-', "_")),
        format!("HOST_{}", base),
    ];
    if !cross {
        names.push(base.to_string());
    }
    names
}

impl BuildEnv {
    /// Reads the variables through `var` (`std::env::var` in build.rs).
    pub fn from_vars(var: &dyn Fn(&str) -> Option<String>) -> BuildEnv {
        let target = var("TARGET").unwrap_or_default();
        let host = var("HOST")
            .filter(|h| !h.is_empty())
            .unwrap_or_else(|| target.clone());
        let cross = !target.is_empty() && target != host;
        let mut notes = Vec::new();
        let mut for_host = |base: &str| {
            for name in host_var_names(base, &host, cross) {
                let value = match var(&name).filter(|v| !v.trim().is_empty()) {
                    Some(value) => value,
                    None => continue,
                };
                if name == base {
                    if let Some(platform) = foreign_platform(&value, &host) {
                        notes.push(format!(
                            "{}=`{}` is for {}, not for this machine ({}), where the \
                             macro runs: the C++ core is built without it (set HOST_{} \
                             for the core)",
                            base, value, platform, host, base
                        ));
                        return None;
                    }
                }
                return Some(value);
            }
            None
        };
        let cxx = for_host("CXX");
        let cxxflags = for_host("CXXFLAGS");
        let ar = for_host("AR");
        BuildEnv {
            cxx,
            cxxflags,
            ar,
            num_jobs: var("NUM_JOBS"),
            target_features: var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default(),
            static_runtime: var(STATIC_RUNTIME_VAR),
            notes,
            target,
            host,
        }
    }

    /// The variables build.rs must rerun on: every one it reads but cargo's own, which
    /// cargo accounts for itself (and a new `-j`, that is `NUM_JOBS`, should not rebuild
    /// the core).
    pub fn watched_vars(&self) -> Vec<String> {
        let mut names = Vec::new();
        for base in ["CXX", "CXXFLAGS", "AR"] {
            // The plain name even when it is not read: the answer to "cross-compiling?"
            // may change with it.
            let mut for_base = host_var_names(base, &self.host, true);
            for_base.push(base.to_string());
            names.extend(for_base);
        }
        names.push(STATIC_RUNTIME_VAR.to_string());
        names
    }
}

/// The platform that a compiler or archiver command, or a list of flags, is for when that
/// is not `host`: Clang's `--target=aarch64-linux-gnu` (or `-target ...`), or a cross
/// toolchain's name (`aarch64-linux-gnu-g++`, `x86_64-w64-mingw32-ar`). None when it
/// names `host` or no platform at all; a platform it cannot read counts as the host's.
pub fn foreign_platform(command: &str, host: &str) -> Option<String> {
    let words: Vec<&str> = command.split_whitespace().collect();
    let mut named = None;
    for (i, word) in words.iter().enumerate() {
        if let Some(t) = word
            .strip_prefix("--target=")
            .or_else(|| word.strip_prefix("-target="))
        {
            named = Some(t.to_string());
        } else if *word == "--target" || *word == "-target" {
            named = words.get(i + 1).map(|t| t.to_string());
        }
    }
    let named = named.or_else(|| {
        words
            .iter()
            .filter(|w| !w.starts_with('-'))
            .find_map(|w| toolchain_prefix(w))
    })?;
    if same_platform(&named, host) {
        None
    } else {
        Some(named)
    }
}

/// `aarch64-linux-gnu` of `/usr/bin/aarch64-linux-gnu-g++-12`; None for a tool name with
/// no platform in it (`g++`, `clang++-14`, `llvm-ar`).
fn toolchain_prefix(word: &str) -> Option<String> {
    let name = word.rsplit(['/', '\\']).next().unwrap_or(word);
    let name = name.to_ascii_lowercase();
    let mut name = name.strip_suffix(".exe").unwrap_or(&name);
    // A version suffix: `-12`, `-14.0`.
    if let Some((head, version)) = name.rsplit_once('-') {
        if !version.is_empty() && version.chars().all(|c| c.is_ascii_digit() || c == '.') {
            name = head;
        }
    }
    let tools = [
        "-g++", "-c++", "-clang++", "-gcc", "-clang", "-cc", "-gcc-ar", "-llvm-ar", "-ar",
    ];
    let prefix = tools.iter().find_map(|tool| name.strip_suffix(tool))?;
    // A platform has at least an architecture and a system: `llvm-ar` and `gcc-ar` have
    // none.
    if prefix.contains('-') {
        Some(prefix.to_string())
    } else {
        None
    }
}

/// Whether two platform names (Rust's or GNU's or Clang's spelling) are one platform:
/// the same architecture family, system and C library.
fn same_platform(a: &str, b: &str) -> bool {
    fn arch(t: &str) -> String {
        let first = t.split('-').next().unwrap_or(t);
        match first {
            "amd64" | "x86_64" | "x86_64h" => "x86_64".to_string(),
            "i386" | "i486" | "i586" | "i686" | "x86" => "x86".to_string(),
            "arm64" | "arm64e" | "aarch64" => "aarch64".to_string(),
            a if a.starts_with("arm") || a.starts_with("thumb") => "arm".to_string(),
            a if a.starts_with("riscv64") => "riscv64".to_string(),
            a if a.starts_with("riscv32") => "riscv32".to_string(),
            a => a.to_string(),
        }
    }
    fn system(t: &str) -> Option<&'static str> {
        let systems: [(&[&str], &'static str); 7] = [
            (&["android"], "android"),
            (&["linux"], "linux"),
            (&["darwin", "apple", "macos"], "apple"),
            (&["windows", "mingw", "cygwin", "msvc", "win32"], "windows"),
            (&["freebsd"], "freebsd"),
            (&["netbsd"], "netbsd"),
            (&["openbsd"], "openbsd"),
        ];
        systems
            .iter()
            .find(|(words, _)| words.iter().any(|w| t.contains(w)))
            .map(|(_, system)| *system)
    }
    let (a, b) = (a.to_ascii_lowercase(), b.to_ascii_lowercase());
    arch(&a) == arch(&b)
        && match (system(&a), system(&b)) {
            (Some(x), Some(y)) => x == y,
            _ => true,
        }
        && a.contains("musl") == b.contains("musl")
}

/// How a compiler is driven.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Style {
    /// GCC, Clang, Apple Clang: `-c file -o object`.
    Gnu,
    /// cl.exe and clang-cl: `/c file /Foobject`.
    Msvc,
}

/// Everything build.rs needs to compile, archive and link the core.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Plan {
    /// Compilers to try in order; the first that runs is used. A wrapper such as `ccache`
    /// in `CXX` is the first word of its command.
    pub candidates: Vec<Vec<String>>,
    pub style: Style,
    /// Flags for every translation unit, the user's `CXXFLAGS` last. For GCC-style
    /// compilers these are GCC's; `for_compiler` switches to Clang's once the compiler's
    /// `--version` says which it is.
    pub flags: Vec<String>,
    /// The same for Clang (also Apple's), whose optimisation levels differ from GCC's.
    pub clang_flags: Option<Vec<String>>,
    /// The archiver command and whether it is `lib.exe`-style (`/OUT:`).
    pub archiver: Vec<String>,
    pub object_extension: &'static str,
    /// `libholdfast_core.a` or `holdfast_core.lib`.
    pub archive_name: &'static str,
    /// The C++ runtime library; none where the compiler's objects name it themselves
    /// (MSVC, whose runtime follows Rust's C runtime: `crt-static`).
    pub runtime_library: Option<&'static str>,
    pub runtime_linking: Linking,
    pub jobs: usize,
}

/// How the C++ runtime library is linked into the macro's shared object.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum Linking {
    Dynamic,
    /// Statically, or the build fails: `HOLDFAST_STATIC_CXX_RUNTIME=1`.
    Static,
    /// Statically where the compiler has the static library, else dynamically: the
    /// default on Linux. The macro then loads into the compiler whatever `libstdc++.so.6`
    /// the machine has (linked dynamically, the core built by GCC 12 needs the one of GCC
    /// 11 or later); where `libstdc++.a` is a package apart (Fedora, RHEL), the build
    /// works as before.
    StaticIfFound,
}

/// The flag sets of `cxxflags.txt`: `<set>: <flags>` lines.
pub fn flag_set(list: &str, set: &str) -> Result<Vec<String>, String> {
    for line in list.lines() {
        let line = line.split('#').next().unwrap_or("").trim();
        if let Some((name, flags)) = line.split_once(':') {
            if name.trim() == set {
                return Ok(flags.split_whitespace().map(str::to_string).collect());
            }
        }
    }
    Err(format!("cxxflags.txt has no `{}:` line", set))
}

fn is_msvc_style(program: &str) -> bool {
    let name = program.rsplit(['/', '\\']).next().unwrap_or(program);
    let name = name.to_ascii_lowercase();
    let stem = name.strip_suffix(".exe").unwrap_or(&name);
    stem == "cl" || stem == "clang-cl"
}

/// The compiler, flags and runtime library for `env`, from the flag list `list`. The core
/// is built for the host: that is where a proc macro runs.
pub fn plan(env: &BuildEnv, list: &str) -> Result<Plan, String> {
    let target = if env.host.is_empty() {
        env.target.as_str()
    } else {
        env.host.as_str()
    };
    let msvc_target = target.contains("-msvc");
    let candidates: Vec<Vec<String>> = match &env.cxx {
        Some(cxx) => vec![cxx.split_whitespace().map(str::to_string).collect()],
        None if msvc_target => vec![vec!["cl.exe".to_string()]],
        // `c++` is the platform's own choice (g++ on most Linux systems, Apple Clang on
        // macOS); the others are there for systems that install only one of them.
        None => ["c++", "g++", "clang++"]
            .iter()
            .map(|c| vec![c.to_string()])
            .collect(),
    };
    let program = candidates[0]
        .iter()
        .rev()
        .find(|w| !w.starts_with('-') && !w.starts_with('/'))
        .or_else(|| candidates[0].last())
        .cloned()
        .unwrap_or_default();
    let style = if is_msvc_style(&program) {
        Style::Msvc
    } else {
        Style::Gnu
    };
    if msvc_target && style == Style::Gnu {
        return Err(format!(
            "the host `{}` links with the MSVC toolchain, but CXX names `{}`, which is not \
             cl.exe or clang-cl",
            target, program
        ));
    }

    let mut clang_flags = None;
    let mut flags = match style {
        Style::Gnu => {
            let common = flag_set(list, "gnu")?;
            let mut clang = common.clone();
            clang.extend(flag_set(list, "clang-opt")?);
            clang_flags = Some(clang);
            let mut f = common;
            f.extend(flag_set(list, "gcc-opt")?);
            f
        }
        Style::Msvc => {
            let mut f = flag_set(list, "msvc")?;
            f.extend(flag_set(list, "msvc-opt")?);
            // The C runtime must be the one Rust links: the DLL unless `crt-static`.
            let crt_static = env.target_features.split(',').any(|f| f == "crt-static");
            f.push(if crt_static { "/MT" } else { "/MD" }.to_string());
            f
        }
    };
    if let Some(user) = &env.cxxflags {
        let user: Vec<String> = user.split_whitespace().map(str::to_string).collect();
        flags.extend(user.iter().cloned());
        if let Some(clang) = &mut clang_flags {
            clang.extend(user);
        }
    }

    let libcxx_requested = flags.iter().any(|f| f == "-stdlib=libc++");
    let runtime_library = if style == Style::Msvc || msvc_target {
        None
    } else if libcxx_requested
        || target.contains("apple")
        || target.contains("freebsd")
        || target.contains("openbsd")
    {
        Some("c++")
    } else if target.contains("android") {
        Some("c++_shared")
    } else {
        Some("stdc++")
    };

    let requested = match env.static_runtime.as_deref().map(str::trim) {
        None | Some("") | Some("auto") => None,
        Some("1") | Some("yes") | Some("on") | Some("true") => Some(true),
        Some("0") | Some("no") | Some("off") | Some("false") => Some(false),
        Some(other) => {
            return Err(format!(
                "{}=`{}`: expected 1 (link the C++ runtime statically), 0 (dynamically) \
                 or nothing (statically where the compiler has the static library)",
                STATIC_RUNTIME_VAR, other
            ))
        }
    };
    // Only libstdc++ comes as a static library that links into a shared object with no
    // more than its own name: libc++ needs its ABI library too (libc++abi, libcxxrt on
    // FreeBSD), and Apple ships none.
    let runtime_linking = match (requested, runtime_library) {
        (Some(false), _) => Linking::Dynamic,
        // Linux is where it has been tried; elsewhere (Windows' GNU toolchain, the BSDs
        // with GCC) it is to be asked for.
        (None, Some("stdc++")) if target.contains("linux") => Linking::StaticIfFound,
        (None, _) => Linking::Dynamic,
        (Some(true), Some("stdc++")) => Linking::Static,
        (Some(true), other) => {
            return Err(match other {
                None => format!(
                    "{}=1: with the MSVC toolchain the C++ runtime follows Rust's C \
                     runtime; build with `-C target-feature=+crt-static` instead",
                    STATIC_RUNTIME_VAR
                ),
                Some(library) => format!(
                    "{}=1: the static C++ runtime is offered with libstdc++ only, and \
                     this build links lib{} (set it to 0 or leave it unset)",
                    STATIC_RUNTIME_VAR, library
                ),
            })
        }
    };

    let archiver = match (&env.ar, style) {
        (Some(ar), _) => ar.split_whitespace().map(str::to_string).collect(),
        (None, Style::Msvc) => vec!["lib.exe".to_string()],
        (None, Style::Gnu) => vec!["ar".to_string()],
    };
    let jobs = env
        .num_jobs
        .as_deref()
        .and_then(|n| n.trim().parse::<usize>().ok())
        .unwrap_or(1)
        .max(1);
    Ok(Plan {
        candidates,
        style,
        flags,
        clang_flags,
        archiver,
        object_extension: if style == Style::Msvc { "obj" } else { "o" },
        archive_name: if style == Style::Msvc {
            "holdfast_core.lib"
        } else {
            "libholdfast_core.a"
        },
        runtime_library,
        runtime_linking,
        jobs,
    })
}

/// Whether a compiler's `--version` output is Clang's (`clang version ...`, `Apple clang
/// version ...`); GCC's names GCC or the command (`g++ (Debian 12.2.0-14) 12.2.0`).
pub fn is_clang(version_output: &str) -> bool {
    version_output.to_ascii_lowercase().contains("clang")
}

impl Plan {
    /// The plan for the compiler that `--version` described: Clang takes its own flags.
    pub fn for_compiler(mut self, version_output: &str) -> Plan {
        if self.style == Style::Gnu && is_clang(version_output) {
            if let Some(clang) = self.clang_flags.take() {
                self.flags = clang;
            }
        }
        self
    }

    /// The arguments that compile `source` into `object` (after the compiler's words).
    pub fn compile_args(&self, include_dir: &str, source: &str, object: &str) -> Vec<String> {
        let mut args = self.flags.clone();
        match self.style {
            Style::Gnu => {
                args.extend(["-I", include_dir, "-c", source, "-o", object].map(String::from))
            }
            Style::Msvc => {
                args.push(format!("/I{}", include_dir));
                args.extend(["/c".to_string(), source.to_string()]);
                args.push(format!("/Fo{}", object));
            }
        }
        args
    }

    /// The arguments that archive `objects` into `archive` (after the archiver's words).
    pub fn archive_args(&self, archive: &str, objects: &[String]) -> Vec<String> {
        let mut args = match self.style {
            Style::Gnu => vec!["crs".to_string(), archive.to_string()],
            Style::Msvc => vec!["/nologo".to_string(), format!("/OUT:{}", archive)],
        };
        args.extend(objects.iter().cloned());
        args
    }

    /// The arguments (after the compiler's words) that ask the compiler where its static
    /// runtime library is, when it may be linked statically; the compiler prints the
    /// path, or the bare name when it has no such file.
    pub fn runtime_probe(&self) -> Option<Vec<String>> {
        match (self.runtime_linking, self.runtime_library) {
            (Linking::Dynamic, _) | (_, None) => None,
            (_, Some(library)) => {
                // The compile flags too: `-m32` or a sysroot change the library found.
                let mut args = self.flags.clone();
                args.push(format!("-print-file-name=lib{}.a", library));
                Some(args)
            }
        }
    }

    /// Cargo's link directives (after `cargo:`) for the core archived in `out_dir`, with
    /// the static runtime library at `static_runtime` (what `runtime_probe` found, if it
    /// is a file).
    pub fn link_directives(
        &self,
        out_dir: &str,
        static_runtime: Option<&str>,
    ) -> Result<Vec<String>, String> {
        let mut lines = vec![
            format!("rustc-link-search=native={}", out_dir),
            "rustc-link-lib=static=holdfast_core".to_string(),
        ];
        let library = match self.runtime_library {
            Some(library) => library,
            None => return Ok(lines),
        };
        match (self.runtime_linking, static_runtime) {
            (Linking::Static, Some(path)) | (Linking::StaticIfFound, Some(path)) => {
                let dir = match path.rfind(['/', '\\']) {
                    Some(i) => &path[..i],
                    None => ".",
                };
                // The compiler's own directory first, so that its library is the one linked
                // and not another in the linker's path.
                lines.push(format!("rustc-link-search=native={}", dir));
                lines.push(format!("rustc-link-lib=static={}", library));
            }
            (Linking::Static, None) => {
                return Err(format!(
                    "{}=1, but the C++ compiler has no lib{}.a (Fedora and RHEL: install \
                     libstdc++-static); set it to 0 to link the shared library",
                    STATIC_RUNTIME_VAR, library
                ))
            }
            _ => lines.push(format!("rustc-link-lib=dylib={}", library)),
        }
        Ok(lines)
    }

    /// How many translation units the core is compiled as: enough to keep `jobs`
    /// compilers busy, but few, since each one pays for the standard headers again.
    pub fn unit_count(&self, max_units: usize) -> usize {
        self.jobs.min(max_units).max(1)
    }
}

/// The message for a build with no compiler that runs.
pub fn missing_compiler_message(plan: &Plan, tried: &[String]) -> String {
    let names = tried
        .iter()
        .map(|t| format!("`{}`", t))
        .collect::<Vec<_>>()
        .join(", ");
    let hint = match plan.style {
        Style::Msvc => {
            "install Visual Studio's C++ build tools and run cargo from a Developer \
             Command Prompt (so that cl.exe and lib.exe are on PATH), or set CXX"
        }
        Style::Gnu => {
            "install a C++17 compiler (g++ or clang++; on macOS, Xcode's command line \
             tools), or set HOST_CXX or CXX to one"
        }
    };
    format!(
        "holdfast-macros needs a C++17 compiler to build its core, and none was found: \
         tried {}; {}",
        names, hint
    )
}

// ---- Translation units ----------------------------------------------------------------

/// A source file as the grouping sees it.
pub struct Source {
    pub size: u64,
    /// Names the file defines for itself alone (in an anonymous namespace, `static`, a
    /// macro), sorted: two files defining the same one cannot share a translation unit.
    pub local_names: Vec<String>,
}

/// The names a `.cpp` file defines at file scope for itself: what it declares at the
/// start of a line inside `namespace {`, its `static` definitions and the macros it does
/// not undefine again. A rough
/// reading, on the safe side: a name too many only keeps two files apart.
pub fn local_names(text: &str) -> Vec<String> {
    // Vectors rather than sets: the build script compiles less code.
    let mut names = Vec::new();
    let mut undefined = Vec::new();
    let mut anonymous_depth = 0usize;
    let mut depth_stack: Vec<bool> = Vec::new();
    for line in text.lines() {
        let trimmed = line.trim_start();
        let at_column_0 = trimmed.len() == line.len();
        if let Some(rest) = trimmed.strip_prefix("#define") {
            if let Some(name) = first_identifier(rest) {
                names.push(name);
            }
            continue;
        }
        if let Some(rest) = trimmed.strip_prefix("#undef") {
            if let Some(name) = first_identifier(rest) {
                undefined.push(name);
            }
            continue;
        }
        if at_column_0 && trimmed.starts_with("namespace") && trimmed.ends_with('{') {
            let anonymous = trimmed == "namespace {";
            depth_stack.push(anonymous);
            if anonymous {
                anonymous_depth += 1;
            }
            continue;
        }
        // Namespaces close with the comment that clang-format writes; a `}` alone at the
        // start of a line ends a function.
        if at_column_0 && trimmed.starts_with("}  // namespace") {
            if let Some(anonymous) = depth_stack.pop() {
                if anonymous {
                    anonymous_depth -= 1;
                }
            }
            continue;
        }
        if !at_column_0 || trimmed.is_empty() {
            continue;
        }
        let is_static = trimmed.starts_with("static ");
        if anonymous_depth == 0 && !is_static {
            continue;
        }
        if trimmed.starts_with("//")
            || trimmed.starts_with('#')
            || trimmed.starts_with('}')
            || trimmed.starts_with("template")
        {
            continue;
        }
        if let Some(name) = declared_name(trimmed) {
            names.push(name);
        }
    }
    // A macro that the file undefines again does not reach the next file.
    names.retain(|name| !undefined.contains(name));
    names.sort_unstable();
    names.dedup();
    names
}

fn is_ident_char(c: char) -> bool {
    c.is_ascii_alphanumeric() || c == '_'
}

fn first_identifier(text: &str) -> Option<String> {
    let start = text.find(|c: char| is_ident_char(c))?;
    let rest = &text[start..];
    let end = rest.find(|c: char| !is_ident_char(c)).unwrap_or(rest.len());
    Some(rest[..end].to_string())
}

/// The name a declaration line declares: `struct Name`, `using Name =`, or the last
/// identifier before the first `(`, `=`, `{`, `[` or `;`.
fn declared_name(line: &str) -> Option<String> {
    for keyword in [
        "struct ",
        "class ",
        "enum class ",
        "enum ",
        "union ",
        "using ",
    ] {
        if let Some(rest) = line.strip_prefix(keyword) {
            // A using-declaration (`using a::b;`, also `using namespace`) may be repeated;
            // only an alias (`using Name = ...`) defines a name.
            if keyword == "using " && !rest.contains('=') {
                return None;
            }
            return first_identifier(rest);
        }
    }
    let line = line.trim_start_matches("[[noreturn]]").trim_start();
    let end = line.find(['(', '=', '{', '[', ';']).unwrap_or(line.len());
    let head = line[..end].trim_end();
    let start = head.rfind(|c: char| !is_ident_char(c)).map_or(0, |i| i + 1);
    let name = &head[start..];
    if name.is_empty() || name.chars().next().map_or(true, |c| c.is_ascii_digit()) {
        None
    } else {
        Some(name.to_string())
    }
}

/// Groups sources, given in path order, into `units` translation units of about equal
/// size, each a run of neighbouring files: files of one directory include the same
/// headers and instantiate the same templates, which a unit then compiles once. Measured
/// on the core (GCC 12, -Og, 63 files in 3 units): runs of neighbours took 8.3-8.6 s CPU,
/// units balanced by size alone whatever the files (largest first into the lightest) 9.0 s,
/// one unit 6.7 s. Two files with a local name in common never share a unit: such a file
/// joins the first other unit it fits, or opens one of its own beyond `units`.
/// Each unit lists source indices in their original order.
pub fn group_units(sources: &[Source], units: usize) -> Vec<Vec<usize>> {
    let units = units.max(1);
    let total: u64 = sources.iter().map(|s| s.size).sum();
    let clashes = |group: &[usize], source: &Source| {
        group.iter().any(|&j| {
            sources[j]
                .local_names
                .iter()
                .any(|name| source.local_names.contains(name))
        })
    };
    let mut groups: Vec<Vec<usize>> = vec![Vec::new()];
    let mut extra: Vec<Vec<usize>> = Vec::new();
    let mut done = 0u64;
    for (i, source) in sources.iter().enumerate() {
        let k = groups.len() as u64;
        // The next unit starts where this file's middle passes the next even share, or
        // where the files left are just enough for the units still to open.
        let past_share = 2 * done + source.size > 2 * total * k / units as u64;
        let needed = sources.len() - i <= units - groups.len();
        if groups.len() < units && !groups[groups.len() - 1].is_empty() && (past_share || needed) {
            groups.push(Vec::new());
        }
        done += source.size;
        let last = groups.len() - 1;
        if !clashes(&groups[last], source) {
            groups[last].push(i);
            continue;
        }
        let home = groups
            .iter_mut()
            .chain(extra.iter_mut())
            .find(|g| !clashes(g.as_slice(), source));
        match home {
            Some(group) => group.push(i),
            None => extra.push(vec![i]),
        }
    }
    // Indices only grow, so every unit lists its files in order.
    groups.extend(extra);
    groups
}

/// The text of a translation unit that includes `paths` (absolute) in order.
pub fn unit_text(paths: &[String]) -> String {
    let mut text =
        String::from("// Generated by build.rs: one translation unit of the C++ core.\n");
    for path in paths {
        text.push_str(&format!("#include \"{}\"\n", path.replace('\\', "/")));
    }
    text
}

/// The cfg that lets `holdfast_macros::__diagnostic` write its `#[diagnostic::...]`
/// attribute: Rust 1.78 reads the namespace, older compilers reject it.
pub const DIAGNOSTIC_CFG: &str = "holdfast_diagnostic_namespace";

/// The first releases that read `#[diagnostic::...]` and cargo's `rustc-check-cfg`.
const DIAGNOSTIC_SINCE: (u32, u32) = (1, 78);
const CHECK_CFG_SINCE: (u32, u32) = (1, 80);

/// The `cargo:` directives (without the prefix) for the compiler that printed
/// `version_output` for `rustc -vV`: none when the output cannot be read, since a cfg set
/// wrongly breaks the build while a missing one only costs better messages. Cargo learned
/// `rustc-check-cfg` with 1.80 and warns about it before (cargo 1.65 does), hence only
/// from then on, which is also when rustc starts checking cfg names.
pub fn rustc_directives(version_output: &str) -> Vec<String> {
    let release = match rustc_release(version_output) {
        Some(release) => release,
        None => return Vec::new(),
    };
    let mut directives = Vec::new();
    if release >= CHECK_CFG_SINCE {
        directives.push(format!("rustc-check-cfg=cfg({})", DIAGNOSTIC_CFG));
    }
    if release >= DIAGNOSTIC_SINCE {
        directives.push(format!("rustc-cfg={}", DIAGNOSTIC_CFG));
    }
    directives
}

/// The release, as (major, minor), whose features the compiler certainly has, from the
/// `release:` line of `rustc -vV`. A nightly or a local (`-dev`) build of 1.N may date
/// from before a feature of 1.N was stabilised, so it counts as 1.(N-1); a beta has
/// every feature of its release.
fn rustc_release(version_output: &str) -> Option<(u32, u32)> {
    let release = version_output
        .lines()
        .find_map(|line| line.trim().strip_prefix("release:"))?
        .trim();
    let (number, pre) = match release.split_once('-') {
        Some((number, pre)) => (number, Some(pre)),
        None => (release, None),
    };
    let mut parts = number.split('.');
    let major: u32 = parts.next()?.parse().ok()?;
    let minor: u32 = parts.next()?.parse().ok()?;
    let _patch: u32 = parts.next()?.parse().ok()?;
    if parts.next().is_some() {
        return None;
    }
    match pre {
        None => Some((major, minor)),
        Some(pre) if pre.starts_with("beta") => Some((major, minor)),
        Some("nightly" | "dev") => Some((major, minor.checked_sub(1)?)),
        Some(_) => None,
    }
}

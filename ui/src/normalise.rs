//! Turns rustc's stderr into text that is the same on every machine: the paths that differ
//! between checkouts and toolchain installs become fixed names, everything else is kept as
//! rustc printed it (messages, underlines, line numbers, the closing summary lines), because
//! the tests run on one pinned toolchain and that text is exactly what they check.

/// One machine-specific path and the fixed name that stands for it in expected output.
pub(crate) struct PathName<'a> {
    pub path: &'a str,
    pub name: &'static str,
}

/// Replaces each path by its name, in the order given (so a path that contains another
/// must come first), then the commit hash in the source paths of the standard library.
/// `text` with the compiler's notes on macro origins reduced to their kind: the label
/// `in this <kind> macro expansion` (or `invocation`) and the note `this error originates
/// in ..`, which compiler versions word differently around the same message.
pub(crate) fn macro_notes(text: &str) -> String {
    let mut out = String::with_capacity(text.len());
    for line in text.lines() {
        let trimmed = line.trim_start();
        if trimmed.starts_with("= note: this error originates in ") {
            out.push_str(&line[..line.len() - trimmed.len()]);
            out.push_str("= note: this error originates in a macro");
        } else if let Some(at) = line
            .find(" in this ")
            .filter(|_| line.ends_with(" macro expansion") || line.ends_with(" macro invocation"))
        {
            out.push_str(&line[..at]);
            out.push_str(" in this macro expansion");
        } else {
            out.push_str(line);
        }
        out.push('\n');
    }
    out
}

pub(crate) fn normalise(stderr: &str, paths: &[PathName<'_>]) -> String {
    let mut text = stderr.to_string();
    for PathName { path, name } in paths {
        if !path.is_empty() {
            text = text.replace(path, name);
        }
    }
    hide_rustc_commit(&text)
}

/// The prefix under which rustc names the standard library's sources when they are not
/// installed: `/rustc/<commit hash>/library/...`.
const RUSTC_SOURCE_PREFIX: &str = "/rustc/";

/// `/rustc/<hex>/` becomes `$RUST/`, so a toolchain update that keeps the messages keeps
/// the expected files.
fn hide_rustc_commit(text: &str) -> String {
    let mut out = String::with_capacity(text.len());
    let mut rest = text;
    while let Some(at) = rest.find(RUSTC_SOURCE_PREFIX) {
        let after = &rest[at + RUSTC_SOURCE_PREFIX.len()..];
        let hex_len = after.bytes().take_while(|b| b.is_ascii_hexdigit()).count();
        out.push_str(&rest[..at]);
        if hex_len > 0 && after[hex_len..].starts_with('/') {
            out.push_str("$RUST");
            rest = &after[hex_len..];
        } else {
            out.push_str(RUSTC_SOURCE_PREFIX);
            rest = after;
        }
    }
    out.push_str(rest);
    out
}

#[cfg(test)]
mod tests {
    use super::*;

    const DIR: &str = "/home/dev/holdfast/ui/tests/ui";
    const WORKSPACE: &str = "/home/dev/holdfast";

    fn names() -> Vec<PathName<'static>> {
        vec![
            PathName {
                path: DIR,
                name: "$DIR",
            },
            PathName {
                path: WORKSPACE,
                name: "$WORKSPACE",
            },
            PathName {
                path: "",
                name: "$SYSROOT",
            },
        ]
    }

    #[test]
    fn replaces_machine_paths_and_keeps_everything_else() {
        let cases: &[(&str, &str)] = &[
            (
                " --> /home/dev/holdfast/ui/tests/ui/unpin.rs:3:5\n",
                " --> $DIR/unpin.rs:3:5\n",
            ),
            // The more specific path wins, the rest of the checkout gets the general name.
            (
                "see /home/dev/holdfast/holdfast/src/lib.rs and /home/dev/holdfast/ui/tests/ui/a.rs",
                "see $WORKSPACE/holdfast/src/lib.rs and $DIR/a.rs",
            ),
            (
                "  --> /rustc/59807616e1b1fb0ae8f8e9d1b2fdb3ba14b6c7d0/library/core/src/marker.rs:93:1",
                "  --> $RUST/library/core/src/marker.rs:93:1",
            ),
            // Not a commit hash: left alone.
            ("/rustc/ and /rustc/xyz/ and /rustc/abc", "/rustc/ and /rustc/xyz/ and /rustc/abc"),
            // Summary lines, notes and blank lines stay as they are; an empty path
            // (unknown sysroot) replaces nothing.
            (
                "error: aborting due to 2 previous errors\n\nFor more information about this error, try `rustc --explain E0277`.\n",
                "error: aborting due to 2 previous errors\n\nFor more information about this error, try `rustc --explain E0277`.\n",
            ),
        ];
        for (input, expected) in cases {
            assert_eq!(normalise(input, &names()), *expected, "input: {:?}", input);
        }
    }

    #[test]
    fn macro_notes_keep_their_kind_and_everything_else() {
        let older = "4 | #[holdfast]\n  | ----------- in this procedural macro expansion\n  = note: this error originates in the derive macro `D` (in Nightly builds)\n  |     ^^ in this place\n";
        let newer = "4 | #[holdfast]\n  | ----------- in this attribute macro expansion\n  = note: this error originates in the derive macro `D` which comes from the expansion of the attribute macro `holdfast` (in Nightly builds)\n  |     ^^ in this place\n";
        assert_eq!(macro_notes(older), macro_notes(newer));
        assert!(macro_notes(older).contains("^^ in this place"));
        for changed in [
            "4 | #[holdfast(x)]\n  | ----------- in this procedural macro expansion\n",
            "  = note: this error originates in the derive macro `D`\n  = help: more\n",
        ] {
            assert_ne!(macro_notes(older), macro_notes(changed), "{}", changed);
        }
    }
}

//! A line diff of expected against actual compiler output, small enough to read in a test
//! log: changed lines with a few lines of context around them.

/// Lines of unchanged text kept on each side of a change.
const CONTEXT: usize = 3;

/// Above this many cells the longest-common-subsequence table is not built; both texts are
/// shown in full instead. Compiler output of one test file is far below it.
const MAX_TABLE_CELLS: usize = 4_000_000;

#[derive(Clone, Copy, PartialEq, Eq, Debug)]
enum Side {
    Both,
    Expected,
    Actual,
}

/// `-` marks lines only in `expected`, `+` lines only in `actual`, a space lines in both.
pub(crate) fn line_diff(expected: &str, actual: &str) -> String {
    let old: Vec<&str> = expected.lines().collect();
    let new: Vec<&str> = actual.lines().collect();
    if old.len().saturating_mul(new.len()) > MAX_TABLE_CELLS {
        return both_in_full(expected, actual);
    }
    let lines = align(&old, &new);
    if lines.iter().all(|(side, _)| *side == Side::Both) {
        return "(the lines are the same; the texts differ in line endings or the final newline)\n"
            .to_string();
    }
    with_context(&lines)
}

/// The alignment that keeps the most lines unchanged.
fn align<'a>(old: &[&'a str], new: &[&'a str]) -> Vec<(Side, &'a str)> {
    let width = new.len() + 1;
    // common[i * width + j]: length of the longest common subsequence of old[i..], new[j..].
    let mut common = vec![0u32; (old.len() + 1) * width];
    for i in (0..old.len()).rev() {
        for j in (0..new.len()).rev() {
            common[i * width + j] = if old[i] == new[j] {
                common[(i + 1) * width + j + 1] + 1
            } else {
                common[(i + 1) * width + j].max(common[i * width + j + 1])
            };
        }
    }
    let (mut i, mut j) = (0, 0);
    let mut lines = Vec::with_capacity(old.len() + new.len());
    while i < old.len() || j < new.len() {
        if i < old.len() && j < new.len() && old[i] == new[j] {
            lines.push((Side::Both, old[i]));
            i += 1;
            j += 1;
        } else if j == new.len()
            || (i < old.len() && common[(i + 1) * width + j] >= common[i * width + j + 1])
        {
            lines.push((Side::Expected, old[i]));
            i += 1;
        } else {
            lines.push((Side::Actual, new[j]));
            j += 1;
        }
    }
    lines
}

/// Prints changed lines and up to `CONTEXT` unchanged lines around each; longer unchanged
/// stretches become `...`.
fn with_context(lines: &[(Side, &str)]) -> String {
    let near_change = |at: usize| {
        let from = at.saturating_sub(CONTEXT);
        let to = (at + CONTEXT + 1).min(lines.len());
        lines[from..to].iter().any(|(side, _)| *side != Side::Both)
    };
    let mut out = String::new();
    let mut skipped = false;
    for (at, (side, text)) in lines.iter().enumerate() {
        if *side == Side::Both && !near_change(at) {
            if !skipped {
                out.push_str("...\n");
                skipped = true;
            }
            continue;
        }
        skipped = false;
        out.push(match side {
            Side::Both => ' ',
            Side::Expected => '-',
            Side::Actual => '+',
        });
        out.push_str(text);
        out.push('\n');
    }
    out
}

fn both_in_full(expected: &str, actual: &str) -> String {
    format!(
        "(too long to diff)\n--- expected\n{}\n+++ actual\n{}\n",
        expected, actual
    )
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn marks_changed_lines_with_context() {
        let cases: &[(&str, &str, &str)] = &[
            ("a\nb\nc\n", "a\nx\nc\n", " a\n-b\n+x\n c\n"),
            ("a\nb\n", "a\nb\nc\n", " a\n b\n+c\n"),
            ("a\nb\nc\n", "b\nc\n", "-a\n b\n c\n"),
            ("", "error\n", "+error\n"),
            // Far from the change, unchanged lines collapse into one `...`.
            (
                "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
                "1\n2\n3\n4\n5\n6\n7\n8\nnine\n",
                "...\n 6\n 7\n 8\n-9\n+nine\n",
            ),
            (
                "a\n1\n2\n3\n4\n5\n6\n7\n8\nz\n",
                "A\n1\n2\n3\n4\n5\n6\n7\n8\nZ\n",
                "-a\n+A\n 1\n 2\n 3\n...\n 6\n 7\n 8\n-z\n+Z\n",
            ),
            (
                "x\n",
                "x",
                "(the lines are the same; the texts differ in line endings or the final newline)\n",
            ),
        ];
        for (expected, actual, diff) in cases {
            assert_eq!(
                line_diff(expected, actual),
                *diff,
                "expected {:?}, actual {:?}",
                expected,
                actual
            );
        }
    }

    #[test]
    fn very_long_texts_are_shown_in_full() {
        let long = "line\n".repeat(2_001);
        let other = "other\n".repeat(2_001);
        let diff = line_diff(&long, &other);
        assert!(diff.starts_with("(too long to diff)\n--- expected\nline\n"));
        assert!(diff.contains("+++ actual\nother\n"));
    }
}

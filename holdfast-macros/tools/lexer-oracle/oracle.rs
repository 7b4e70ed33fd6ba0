//! rustc's own lexing, for comparison with the C++ lexer: `oracle::dump!{N}` lexes the
//! N-th file named in the list file `$LEXER_ORACLE_LIST` with
//! `str::parse::<proc_macro::TokenStream>()` and writes the canonical dump of its token
//! trees (the format of `canonical_dump` in testing/lexer.hpp) to `$LEXER_ORACLE_OUT/N.txt`.
//! A file rustc rejects gets "ERROR ..." there, or a compile error on the invocation's line.
//!
//! `oracle::positions!{N <newline> text of file N <newline>}` writes the same dump with each
//! line ending in " @line:column" (1-based line, 0-based column, counted from the line after
//! `N`): the positions rustc gives the tokens of macro input, which `str::parse` does not.
//! Built and run by compare.py; never part of the macro crate.
extern crate proc_macro;
use proc_macro::{Delimiter, Spacing, TokenStream, TokenTree};

fn push_indent(depth: usize, out: &mut String) {
    for _ in 0..depth {
        out.push_str("  ");
    }
}

fn push_escaped(text: &str, out: &mut String) {
    for c in text.chars() {
        match c {
            '\\' => out.push_str("\\\\"),
            '\n' => out.push_str("\\n"),
            '\r' => out.push_str("\\r"),
            _ => out.push(c),
        }
    }
}

/// Where positions count from: the line of the file number, for `positions!`.
#[derive(Clone, Copy)]
struct Origin {
    line: usize,
}

fn push_position(span: proc_macro::Span, origin: Option<Origin>, out: &mut String) {
    if let Some(origin) = origin {
        out.push_str(&format!(" @{}:{}", span.line() - origin.line, span.column() - 1));
    }
}

fn dump_stream(stream: TokenStream, depth: usize, origin: Option<Origin>, out: &mut String) {
    for tree in stream {
        push_indent(depth, out);
        match tree {
            TokenTree::Group(g) => {
                let (open, close) = match g.delimiter() {
                    Delimiter::Parenthesis => ("(", ")"),
                    Delimiter::Brace => ("{", "}"),
                    Delimiter::Bracket => ("[", "]"),
                    Delimiter::None => ("«", "»"),
                };
                out.push_str("Group ");
                out.push_str(open);
                push_position(g.span(), origin, out);
                out.push('\n');
                dump_stream(g.stream(), depth + 1, origin, out);
                push_indent(depth, out);
                out.push_str("End ");
                out.push_str(close);
                push_position(g.span_close(), origin, out);
            }
            TokenTree::Ident(i) => {
                out.push_str("Ident ");
                out.push_str(&i.to_string());
                push_position(i.span(), origin, out);
            }
            TokenTree::Punct(p) => {
                out.push_str("Punct ");
                out.push(p.as_char());
                out.push_str(match p.spacing() {
                    Spacing::Joint => " Joint",
                    Spacing::Alone => " Alone",
                });
                push_position(p.span(), origin, out);
            }
            TokenTree::Literal(l) => {
                out.push_str("Literal ");
                push_escaped(&l.to_string(), out);
                push_position(l.span(), origin, out);
            }
        }
        out.push('\n');
    }
}

fn dump_file(path: &str) -> String {
    let text = match std::fs::read(path).map(String::from_utf8) {
        Ok(Ok(text)) => text,
        Ok(Err(_)) => return "ERROR invalid UTF-8\n".to_string(),
        Err(e) => panic!("{}: {}", path, e),
    };
    // Some lexer errors are fatal inside the compiler; they unwind through `parse`.
    match std::panic::catch_unwind(|| text.parse::<TokenStream>()) {
        Ok(Ok(stream)) => {
            let mut out = String::new();
            dump_stream(stream, 0, None, &mut out);
            out
        }
        Ok(Err(e)) => format!("ERROR {}\n", e),
        Err(_) => "ERROR (fatal)\n".to_string(),
    }
}

fn write_output(n: usize, dump: String) {
    let out_dir = std::env::var("LEXER_ORACLE_OUT").expect("LEXER_ORACLE_OUT");
    std::fs::write(format!("{}/{}.txt", out_dir, n), dump).expect("output file");
}

#[proc_macro]
pub fn dump(input: TokenStream) -> TokenStream {
    let n: usize = input.to_string().trim().parse().expect("file number");
    let list = std::env::var("LEXER_ORACLE_LIST").expect("LEXER_ORACLE_LIST");
    let list = std::fs::read_to_string(list).expect("file list");
    let path = list.lines().nth(n).expect("file number in the list");
    write_output(n, dump_file(path));
    TokenStream::new()
}

#[proc_macro]
pub fn positions(input: TokenStream) -> TokenStream {
    let mut trees = input.into_iter();
    let number = trees.next().expect("file number");
    let n: usize = number.to_string().parse().expect("file number");
    let origin = Origin { line: number.span().line() };
    let mut out = String::new();
    dump_stream(trees.collect(), 0, Some(origin), &mut out);
    write_output(n, out);
    TokenStream::new()
}

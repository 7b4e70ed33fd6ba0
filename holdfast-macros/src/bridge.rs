//! The token bridge: `proc_macro` token streams to bytes for the C++ core, and the core's
//! bytes back to a token stream. It makes no decision about the user's code.
//!
//! # The byte format
//!
//! This is the one description of the format; `src/bridge/wire.hpp` refers here. Any change
//! bumps [`WIRE_VERSION`] and `kWireVersion` in `wire.hpp` together: each side checks the
//! other's version on every call, and a mismatch is an internal error.
//!
//! Integers are little-endian: `u8`, `u32`. Text is `u32` byte length, then UTF-8 bytes.
//!
//! ## Input (Rust to C++)
//!
//! ```text
//! input   = u32 version, u32 stream-count, stream*
//! stream  = tree*, END
//! tree    = GROUP, u8 delimiter, stream          the group's contents, closed by END
//!         | IDENT, u8 raw, text                  text without `r#`
//!         | PUNCT, u8 char, u8 joint
//!         | LITERAL, text                        source text, as `Literal`'s `Display`
//! ```
//!
//! Tags: `END` 0, `GROUP` 1, `IDENT` 2, `PUNCT` 3, `LITERAL` 4 (and for output only
//! `COPY_INPUT` 5, `MOVE_INPUT` 6, `SOURCE_RUN` 7). Delimiters: parenthesis 0, brace 1, bracket 2, none 3.
//! Flags are 0 or 1. Streams come in the macro's argument order: an attribute sends its
//! arguments, then the item; a derive sends the item.
//!
//! *Tree numbers.* Every tree of the input, across all streams, gets a number in preorder
//! (a group before its contents), starting at 0. The Rust side keeps the trees themselves
//! (moved out of the input streams, not cloned), indexed by that number.
//!
//! *Span numbers.* Span 0 is `Span::call_site()`, span `0xFFFF_FFFF` is `Span::mixed_site()`
//! (names resolved at the macro crate's edition, for paths that must mean the same in every
//! edition of the user's crate). Input tree `k` has the span numbers
//! `1 + 3k` (its `span()`), `2 + 3k` (`span_open()`) and `3 + 3k` (`span_close()`); a leaf's
//! three numbers all mean its span. Spans never cross: the Rust side reads them from the
//! kept tree only when the output uses them, so an expansion pays for the spans it uses.
//!
//! ## Output (C++ to Rust)
//!
//! ```text
//! output  = u32 version, item*                   the top-level stream, to the end of the bytes
//! item    = GROUP, u8 delimiter, span, item*, END
//!         | IDENT, u8 raw, span, text
//!         | PUNCT, u8 char, u8 joint, span
//!         | LITERAL, span, text                  parsed with `str::parse::<Literal>`
//!         | COPY_INPUT, u32 tree                 a clone of kept input tree `tree`
//!         | MOVE_INPUT, u32 tree                 kept input tree `tree` itself; the last use
//!         | SOURCE_RUN, text                     tokens with the call-site span, as source text
//! span    = u32 location, u32 resolution         span numbers as above
//! ```
//!
//! A span pair is `spans[resolution].located_at(spans[location])`, or just `spans[n]` when
//! both numbers are `n`: every span the core makes (`located_at`, `resolved_at`, a join,
//! which falls back to its first span) reduces to such a pair. A group the core builds gets
//! one span (`Group::set_span`), so its delimiters share it.
//!
//! The core re-emits input by reference: a leaf that it did not change, and a group whose
//! contents are exactly its input contents (each child itself re-emitted by reference, in
//! order, none missing), go out as the original `proc_macro` object, with its exact spans
//! and literal forms. The last reference to a tree, counting span uses too, is a
//! `MOVE_INPUT`; earlier ones are `COPY_INPUT`.
//!
//! Consecutive generated trees with the call-site span and no input tree behind them come
//! as one `SOURCE_RUN`: their source text, which the Rust side turns into tokens with one
//! `TokenStream::from_str` (whose tokens get the call-site span). The core writes the text
//! so that it lexes back to exactly those trees: joint punctuation against what it joins, a
//! space after every other token. `$crate`, negative literals and joint punctuation that
//! text cannot keep joint go out as records of their own; a group goes into a run whole
//! only when it is delimited and everything in it can, else it is a `GROUP` record with
//! runs inside.
//!
//! An `IDENT` with the text `$crate` is rebuilt from an input `$crate` when the input has
//! one, since older compilers refuse `Ident::new("$crate", _)`.
//!
//! ## The call
//!
//! `holdfast_expand(kind, input, length, &lexer, &mut output)` returns a status: 0, the
//! output is an output buffer; 1, an internal error, the output is the message to panic
//! with. The output's bytes belong to the core until `holdfast_free_output(owner)`. Kinds:
//! 0 `#[holdfast]`, 1 `#[pinned_drop]`, 2 the internal derive.
//!
//! The core has no lexer: the text of its templates (the generated code's fixed parts),
//! which it reads the first time an expansion needs them, comes to `lexer`, which parses it
//! as a `TokenStream` with the compiler's own lexer and answers with an input buffer of one
//! stream (its spans and tree numbers mean nothing to the core, which puts template tokens
//! at the call site). Its bytes stay the shim's until the next call.
//!
//! Both sides walk nesting with explicit stacks, never by recursion; the core refuses input
//! nested more than 256 groups deep with a compile error.

use std::ffi::c_void;
use std::os::raw::c_int;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// Version of the byte format; `kWireVersion` in `src/bridge/wire.hpp` must match.
pub(crate) const WIRE_VERSION: u32 = 3;

/// The span number that stands for `Span::mixed_site()`, outside the table.
const MIXED_SITE: u32 = u32::MAX;

const END: u8 = 0;
const GROUP: u8 = 1;
const IDENT: u8 = 2;
const PUNCT: u8 = 3;
const LITERAL: u8 = 4;
const COPY_INPUT: u8 = 5;
const MOVE_INPUT: u8 = 6;
const SOURCE_RUN: u8 = 7;

const STATUS_OK: c_int = 0;
const STATUS_INTERNAL_ERROR: c_int = 1;

/// Input tree `k` needs span numbers up to `3 + 3k`, inside a `u32`.
const MAX_TREES: usize = ((u32::MAX - 3) / 3) as usize;

/// The macro an entry call expands; the numbers are part of the format.
#[derive(Clone, Copy)]
#[repr(u32)]
pub(crate) enum MacroKind {
    Holdfast = 0,
    PinnedDrop = 1,
    Derive = 2,
}

/// Expands one macro invocation in the C++ core.
pub(crate) fn expand<const N: usize>(kind: MacroKind, streams: [TokenStream; N]) -> TokenStream {
    let (input, kept) = encode_input(streams);
    let output = CoreOutput::expand(kind, &input);
    match output.status {
        STATUS_OK => decode_output(output.bytes(), kept),
        STATUS_INTERNAL_ERROR => panic!("{}", String::from_utf8_lossy(output.bytes())),
        status => internal_error(&format!("unknown status {} from the C++ core", status)),
    }
}

fn internal_error(what: &str) -> ! {
    panic!("internal error: token bridge: {}", what)
}

// ---- Input ------------------------------------------------------------------------------

/// What the output needs from the input: the kept trees, and a `$crate` identifier.
struct Kept {
    trees: Vec<Option<TokenTree>>,
    /// Older compilers (1.65 among them) refuse `Ident::new("$crate", _)`; a rebuilt
    /// `$crate` is made from an input one instead.
    dollar_crate: Option<Ident>,
}

fn encode_input<const N: usize>(streams: [TokenStream; N]) -> (Vec<u8>, Kept) {
    let mut bytes = Vec::with_capacity(4096);
    let mut dollar_crate = None;
    put_u32(&mut bytes, WIRE_VERSION);
    put_u32(&mut bytes, N as u32);
    let mut trees = Vec::new();
    let mut open = Vec::new();
    for stream in streams {
        open.push(stream.into_iter());
        while let Some(contents) = open.last_mut() {
            let tree = match contents.next() {
                Some(tree) => tree,
                None => {
                    open.pop();
                    bytes.push(END);
                    continue;
                }
            };
            match &tree {
                TokenTree::Group(group) => {
                    bytes.push(GROUP);
                    bytes.push(delimiter_code(group.delimiter()));
                    open.push(group.stream().into_iter());
                }
                TokenTree::Ident(ident) => {
                    if put_ident(&mut bytes, ident) == "$crate" && dollar_crate.is_none() {
                        dollar_crate = Some(ident.clone());
                    }
                }
                TokenTree::Punct(punct) => {
                    bytes.push(PUNCT);
                    bytes.push(punct_byte(punct.as_char()));
                    bytes.push((punct.spacing() == Spacing::Joint) as u8);
                }
                TokenTree::Literal(literal) => {
                    bytes.push(LITERAL);
                    put_text(&mut bytes, literal.to_string().as_bytes());
                }
            }
            trees.push(Some(tree));
        }
    }
    if trees.len() > MAX_TREES {
        internal_error("too many input token trees");
    }
    (
        bytes,
        Kept {
            trees,
            dollar_crate,
        },
    )
}

fn put_u32(bytes: &mut Vec<u8>, value: u32) {
    bytes.extend_from_slice(&value.to_le_bytes());
}

/// Writes text as the format wants it.
///
/// The shim runs unoptimised in users' builds, so its per-token work goes through as few
/// calls as it can: `to_string` of a token is one call into `proc_macro` (optimised, and
/// without the formatting machinery that `write!` would instantiate here).
fn put_text(bytes: &mut Vec<u8>, text: &[u8]) {
    put_u32(bytes, text.len() as u32);
    bytes.extend_from_slice(text);
}

/// An identifier's text says whether it is raw: it starts with `r#`. Returns the text
/// without it.
fn put_ident(bytes: &mut Vec<u8>, ident: &Ident) -> String {
    let mut text = ident.to_string();
    bytes.push(IDENT);
    if text.starts_with("r#") {
        bytes.push(1);
        text.drain(..2);
    } else {
        bytes.push(0);
    }
    put_text(bytes, text.as_bytes());
    text
}

fn punct_byte(ch: char) -> u8 {
    if ch.is_ascii() {
        ch as u8
    } else {
        internal_error("punctuation outside ASCII")
    }
}

fn delimiter_code(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

// ---- The call ---------------------------------------------------------------------------

#[repr(C)]
struct RawOutput {
    data: *const u8,
    length: usize,
    owner: *mut c_void,
}

/// The host lexer the core calls for template text (`HoldfastLexer` in
/// `src/bridge/entry.hpp`); `context` is the `Vec<u8>` that holds the last answer.
#[repr(C)]
struct RawLexer {
    lex: extern "C" fn(*mut c_void, *const u8, usize, *mut *const u8, *mut usize) -> c_int,
    context: *mut c_void,
}

extern "C" {
    fn holdfast_expand(
        kind: u32,
        input: *const u8,
        input_length: usize,
        lexer: *const RawLexer,
        output: *mut RawOutput,
    ) -> c_int;
    fn holdfast_free_output(owner: *mut c_void);
}

/// Lexes template text for the core: the input buffer of the text as one `TokenStream`.
/// Nothing unwinds into the core: a panic or text that does not lex is a failed status.
extern "C" fn lex_template(
    context: *mut c_void,
    text: *const u8,
    length: usize,
    tokens: *mut *const u8,
    tokens_length: *mut usize,
) -> c_int {
    let lexed = std::panic::catch_unwind(|| {
        // SAFETY: the core passes `length` bytes at `text`, alive during the call.
        let text = unsafe { std::slice::from_raw_parts(text, length) };
        let stream: TokenStream = std::str::from_utf8(text).ok()?.parse().ok()?;
        Some(encode_input([stream]).0)
    });
    match lexed {
        Ok(Some(bytes)) => {
            // SAFETY: `context` is the `Vec<u8>` of `CoreOutput::expand`, which outlives the
            // core's call, and the core calls this from that call's thread only.
            let held = unsafe { &mut *context.cast::<Vec<u8>>() };
            *held = bytes;
            // SAFETY: the core passes places for the answer; the bytes stay in `held` until
            // the next call.
            unsafe {
                *tokens = held.as_ptr();
                *tokens_length = held.len();
            }
            STATUS_OK
        }
        _ => STATUS_INTERNAL_ERROR,
    }
}

/// The core's answer; its bytes stay the core's and are freed on drop.
struct CoreOutput {
    status: c_int,
    raw: RawOutput,
}

impl CoreOutput {
    fn expand(kind: MacroKind, input: &[u8]) -> CoreOutput {
        let mut raw = RawOutput {
            data: std::ptr::null(),
            length: 0,
            owner: std::ptr::null_mut(),
        };
        let mut lexed: Vec<u8> = Vec::new();
        let lexer = RawLexer {
            lex: lex_template,
            context: (&mut lexed as *mut Vec<u8>).cast::<c_void>(),
        };
        // SAFETY: the input slice and the lexer outlive the call; the core fills `raw` on
        // every path and catches its own exceptions.
        let status =
            unsafe { holdfast_expand(kind as u32, input.as_ptr(), input.len(), &lexer, &mut raw) };
        CoreOutput { status, raw }
    }

    fn bytes(&self) -> &[u8] {
        if self.raw.length == 0 {
            &[]
        } else {
            // SAFETY: the core hands out `length` bytes at `data`, alive until freed in drop.
            unsafe { std::slice::from_raw_parts(self.raw.data, self.raw.length) }
        }
    }
}

impl Drop for CoreOutput {
    fn drop(&mut self) {
        // SAFETY: `owner` came from the core for this output and is freed once; null is allowed.
        unsafe { holdfast_free_output(self.raw.owner) }
    }
}

// ---- Output -----------------------------------------------------------------------------

/// Reads the output records. The shim runs unoptimised in users' builds, where each call
/// and each range index costs; the reads index the byte slice directly, which compiles to a
/// bounds check and a load.
struct Reader<'a> {
    bytes: &'a [u8],
    position: usize,
}

impl<'a> Reader<'a> {
    fn at_end(&self) -> bool {
        self.position == self.bytes.len()
    }

    /// Checks that `count` more bytes are there; past this, an index cannot fail.
    fn need(&self, count: usize) {
        if self.bytes.len() - self.position < count {
            internal_error("output buffer ends in the middle of a record");
        }
    }

    fn u8(&mut self) -> u8 {
        self.need(1);
        let byte = self.bytes[self.position];
        self.position += 1;
        byte
    }

    fn u32(&mut self) -> u32 {
        self.need(4);
        let b = self.bytes;
        let p = self.position;
        self.position = p + 4;
        b[p] as u32 | (b[p + 1] as u32) << 8 | (b[p + 2] as u32) << 16 | (b[p + 3] as u32) << 24
    }

    fn flag(&mut self) -> bool {
        match self.u8() {
            0 => false,
            1 => true,
            _ => internal_error("flag byte is neither 0 nor 1"),
        }
    }

    fn text(&mut self) -> &'a str {
        let length = self.u32() as usize;
        self.need(length);
        let start = self.position;
        self.position += length;
        match std::str::from_utf8(&self.bytes[start..self.position]) {
            Ok(text) => text,
            Err(_) => internal_error("token text is not UTF-8"),
        }
    }

    fn delimiter(&mut self) -> Delimiter {
        match self.u8() {
            0 => Delimiter::Parenthesis,
            1 => Delimiter::Brace,
            2 => Delimiter::Bracket,
            3 => Delimiter::None,
            _ => internal_error("unknown delimiter"),
        }
    }
}

/// The kept input, and the spans read from its trees.
struct Inputs {
    trees: Vec<Option<TokenTree>>,
    dollar_crate: Option<Ident>,
    call_site: Span,
    /// Generated tokens come in runs with the same span; one `located_at` serves a run.
    last_pair: Option<(u32, u32, Span)>,
}

impl Inputs {
    fn span(&mut self, reader: &mut Reader) -> Span {
        let location = reader.u32();
        let resolution = reader.u32();
        if let Some((l, r, span)) = self.last_pair {
            if l == location && r == resolution {
                return span;
            }
        }
        let span = if location == resolution {
            self.numbered_span(location)
        } else {
            self.numbered_span(resolution)
                .located_at(self.numbered_span(location))
        };
        self.last_pair = Some((location, resolution, span));
        span
    }

    fn numbered_span(&self, number: u32) -> Span {
        if number == 0 {
            return self.call_site;
        }
        if number == MIXED_SITE {
            return Span::mixed_site();
        }
        let index = (number - 1) / 3;
        match (self.kept(index), (number - 1) % 3) {
            (TokenTree::Group(group), 1) => group.span_open(),
            (TokenTree::Group(group), 2) => group.span_close(),
            (tree, _) => tree.span(),
        }
    }

    fn kept(&self, index: u32) -> &TokenTree {
        match self.trees.get(index as usize) {
            Some(Some(tree)) => tree,
            Some(None) => internal_error("input tree used after its last use"),
            None => internal_error("reference to an input tree that does not exist"),
        }
    }

    fn copy(&self, index: u32) -> TokenTree {
        self.kept(index).clone()
    }

    fn take(&mut self, index: u32) -> TokenTree {
        self.kept(index);
        self.trees[index as usize].take().unwrap()
    }

    fn ident(&self, text: &str, raw: bool, span: Span) -> Ident {
        if raw {
            return Ident::new_raw(text, span);
        }
        match &self.dollar_crate {
            Some(dollar_crate) if text == "$crate" => {
                let mut ident = dollar_crate.clone();
                ident.set_span(span);
                ident
            }
            _ => Ident::new(text, span),
        }
    }
}

struct OpenGroup {
    delimiter: Delimiter,
    span: Span,
    /// Where the group's contents start in the stacks of [`Contents`].
    start: (usize, usize),
}

/// The streams being built, of the top level and of every open group, on two stacks: single
/// trees, and the pieces of a stream (runs of trees, and the streams of source-text runs
/// between them). The contents of the innermost stream are the ends of the stacks; one pair
/// of vectors serves them all, so that a group costs no vectors of its own.
#[derive(Default)]
struct Contents {
    trees: Vec<TokenTree>,
    pieces: Vec<TokenStream>,
}

impl Contents {
    fn start(&self) -> (usize, usize) {
        (self.trees.len(), self.pieces.len())
    }

    fn push(&mut self, tree: TokenTree) {
        self.trees.push(tree);
    }

    fn push_stream(&mut self, start: (usize, usize), stream: TokenStream) {
        self.flush_trees(start.0);
        self.pieces.push(stream);
    }

    fn flush_trees(&mut self, start: usize) {
        if self.trees.len() > start {
            let trees = self.trees.drain(start..).collect();
            self.pieces.push(trees);
        }
    }

    /// Takes the stream that starts at `start` off the stacks: one call into the compiler
    /// for its trees, one more to join the pieces.
    fn take_stream(&mut self, start: (usize, usize)) -> TokenStream {
        if self.pieces.len() == start.1 {
            return self.trees.drain(start.0..).collect();
        }
        self.flush_trees(start.0);
        self.pieces.drain(start.1..).collect()
    }
}

fn decode_output(bytes: &[u8], kept: Kept) -> TokenStream {
    let mut reader = Reader { bytes, position: 0 };
    let version = reader.u32();
    if version != WIRE_VERSION {
        internal_error(&format!(
            "version mismatch (C++ side {}, Rust side {})",
            version, WIRE_VERSION
        ));
    }
    let mut inputs = Inputs {
        trees: kept.trees,
        dollar_crate: kept.dollar_crate,
        call_site: Span::call_site(),
        last_pair: None,
    };
    let mut contents = Contents::default();
    let mut open: Vec<OpenGroup> = Vec::new();
    while !reader.at_end() {
        let tree = match reader.u8() {
            GROUP => {
                let delimiter = reader.delimiter();
                let span = inputs.span(&mut reader);
                open.push(OpenGroup {
                    delimiter,
                    span,
                    start: contents.start(),
                });
                continue;
            }
            END => {
                let closed = match open.pop() {
                    Some(closed) => closed,
                    None => internal_error("`END` outside any group"),
                };
                let mut group = Group::new(closed.delimiter, contents.take_stream(closed.start));
                group.set_span(closed.span);
                TokenTree::Group(group)
            }
            IDENT => {
                let raw = reader.flag();
                let span = inputs.span(&mut reader);
                TokenTree::Ident(inputs.ident(reader.text(), raw, span))
            }
            PUNCT => {
                let ch = reader.u8() as char;
                let spacing = if reader.flag() {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(inputs.span(&mut reader));
                TokenTree::Punct(punct)
            }
            LITERAL => {
                let span = inputs.span(&mut reader);
                let text = reader.text();
                let mut literal: Literal = match text.parse() {
                    Ok(literal) => literal,
                    Err(_) => internal_error(&format!("`{}` is not a literal", text)),
                };
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            SOURCE_RUN => {
                let text = reader.text();
                let run: TokenStream = match text.parse() {
                    Ok(run) => run,
                    Err(_) => internal_error(&format!("`{}` does not lex", text)),
                };
                let start = open.last().map_or((0, 0), |group| group.start);
                contents.push_stream(start, run);
                continue;
            }
            COPY_INPUT => inputs.copy(reader.u32()),
            MOVE_INPUT => inputs.take(reader.u32()),
            tag => internal_error(&format!("unknown record tag {}", tag)),
        };
        contents.push(tree);
    }
    if !open.is_empty() {
        internal_error("unclosed group at the end of the output");
    }
    contents.take_stream((0, 0))
}

//! Items that `macro_rules!` writes: a `$lt:lifetime` fragment reaches the macros as a
//! none-delimited group, wherever the lifetime stands (parameters, bounds, references,
//! generic arguments, trait objects, `for<>` binders, impl headers, loop labels); and a
//! field access whose indices the lexer splits over a float literal (`t.0. 1` is `t` `.`
//! `0.` `1`, `t.0.0` is `t` `.` `0.0`) in field types and in the bodies that
//! `#[pinned_drop]` rewrites.
//!
//! The float forms are written out in macro bodies and `#[rustfmt::skip]` items, where the
//! formatter leaves their spacing alone.

use std::borrow::Cow;
use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

fn address<T: ?Sized>(value: &T) -> usize {
    value as *const T as *const u8 as usize
}

fn first_char(text: &str) -> &str {
    &text[..1]
}

fn same(value: &u8) -> &u8 {
    value
}

macro_rules! borrowing {
    ($lt:lifetime, $hr:lifetime) => {
        #[holdfast]
        struct Borrowing<$lt, T: $lt, F>
        where
            T: ?Sized + $lt,
            $lt: $lt,
            F: for<$hr> Fn(&$hr str) -> &$hr str,
        {
            #[pin]
            target: &$lt mut T,
            text: Cow<$lt, str>,
            shared: &$lt [u8],
            hook: Box<dyn Fn(&str) -> usize + $lt>,
            pick: F,
            pointer: for<$hr> fn(&$hr u8) -> &$hr u8,
        }
    };
}

// A fragment handed on to another macro arrives as it would directly.
macro_rules! forward {
    ($lt:lifetime, $hr:lifetime) => {
        borrowing!($lt, $hr);
    };
}

forward!('a, 'h);

#[test]
fn lifetime_fragments_type_the_fields_of_a_projection() {
    let mut target = 7u32;
    let bytes = [1u8, 2, 3];
    let words = String::from("one two");
    let mut value = Box::pin(Borrowing {
        target: &mut target,
        text: Cow::Borrowed(&words[..3]),
        shared: &bytes,
        hook: Box::new(|text: &str| text.len() + words.len()),
        pick: first_char,
        pointer: same,
    });

    let this = value.as_mut().project();
    let target_ref: Pin<&mut &mut u32> = this.target;
    **Pin::into_inner(target_ref) += 1;
    let text: &mut Cow<'_, str> = this.text;
    text.to_mut().push('!');
    let shared: &mut &[u8] = this.shared;
    assert_eq!(address(*shared), address(&bytes));
    assert_eq!((this.hook)("ab"), 2 + words.len());
    assert_eq!((this.pick)("xyz"), "x");
    let five = 5u8;
    assert_eq!(address((this.pointer)(&five)), address(&five));

    let this = value.as_ref().project_ref();
    let target_ref: Pin<&&mut u32> = this.target;
    assert_eq!(**target_ref, 8);
    assert_eq!(this.text, "one!");
    drop(value);
    assert_eq!(target, 8);
}

macro_rules! either {
    ($lt:lifetime) => {
        #[holdfast(project = EitherProj, project_replace = EitherOwn)]
        enum Either<$lt, T>
        where
            T: $lt,
        {
            Pinned(#[pin] T, &$lt str),
            Borrowed { text: Cow<$lt, str> },
        }
    };
}

either!('e);

#[test]
fn lifetime_fragments_in_an_enum_project_and_replace() {
    let words = String::from("left right");
    let mut value = Box::pin(Either::Pinned(PhantomPinned, &words[..4]));
    let pinned_at = match &*value {
        Either::Pinned(pinned, _) => address(pinned),
        Either::Borrowed { .. } => unreachable!(),
    };
    match value.as_mut().project() {
        EitherProj::Pinned(pinned, text) => {
            let _: Pin<&mut PhantomPinned> = pinned;
            assert_eq!(address(&*pinned), pinned_at);
            assert_eq!(*text, "left");
        }
        EitherProj::Borrowed { .. } => unreachable!(),
    }
    let replaced = value.as_mut().project_replace(Either::Borrowed {
        text: Cow::Borrowed(&words[5..]),
    });
    assert!(matches!(replaced, EitherOwn::Pinned(_, "left")));
    match value.as_mut().project() {
        EitherProj::Borrowed { text } => assert_eq!(text, "right"),
        EitherProj::Pinned(..) => unreachable!(),
    }
}

#[path = "support/event_log.rs"]
mod event_log;
use event_log::Log;

type Grid = ((u32, u32), (u32, u32));

#[rustfmt::skip]
macro_rules! logged {
    ($lt:lifetime, $outer:lifetime) => {
        #[holdfast(PinnedDrop)]
        struct Logged<$lt> {
            #[pin]
            pinned: PhantomPinned,
            log: &$lt Log,
            grid: Grid,
        }

        #[pinned_drop]
        impl<$lt> PinnedDrop for Logged<$lt> {
            fn drop(self: Pin<&mut Self>) {
                let this = self.project();
                let log: &$lt Log = *this.log;
                let grid = *this.grid;
                let mut rounds = 0;
                let total = $outer: loop {
                    rounds += 1;
                    while rounds < 3 {
                        continue $outer;
                    }
                    break $outer grid.0. 0 + grid.0.1 + grid.1 .0 + grid. 1. 1;
                };
                log.push(format!("{} rounds, total {}, {}", rounds, total, grid.0. 1.pow(2)));
            }
        }
    };
}

logged!('l, 'outer);

#[test]
fn pinned_drop_of_an_impl_with_a_lifetime_fragment_runs_its_body() {
    let log = Log::default();
    let value = Box::pin(Logged {
        pinned: PhantomPinned,
        log: &log,
        grid: ((1, 2), (3, 4)),
    });
    assert!(log.take().is_empty());
    drop(value);
    assert_eq!(log.take(), ["3 rounds, total 10, 4"]);
}

#[holdfast(PinnedDrop)]
struct Tally<'a> {
    #[pin]
    pinned: PhantomPinned,
    log: &'a Log,
    grid: Grid,
}

// Every expression position a split field access can take, in the body that the
// attribute rewrites.
#[rustfmt::skip]
#[pinned_drop]
impl PinnedDrop for Tally<'_> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        let g = *this.grid;
        let table = [10u32, 20, 30];
        let doubled = |grid: Grid| grid.0. 1 * 2;
        let negated = -(g.1. 0 as i64);
        let borrowed = &g.1. 1;
        let picked = match g.0. 0 {
            1 => table[g.0. 1 as usize],
            _ => 0,
        };
        let tested = if g.1. 1 > g.0. 0 { g.0. 0.max(g.1. 0) } else { 0 };
        let ranged: u32 = (g.0. 0..g.1. 1).sum();
        let nested = ((g, 5u32), 6u32);
        this.log.push(format!(
            "{} {} {} {} {} {} {} {}",
            doubled(g), negated, borrowed, picked, tested, ranged, nested.0. 1, nested.0.0. 1. 0
        ));
    }
}

#[test]
fn pinned_drop_body_reads_fields_split_over_float_literals() {
    let log = Log::default();
    drop(Box::pin(Tally {
        pinned: PhantomPinned,
        log: &log,
        grid: ((1, 2), (3, 4)),
    }));
    assert_eq!(log.take(), ["4 -3 4 30 3 6 5 3"]);
}

const DIMS: ((usize, usize), usize) = ((2, 3), 4);

#[rustfmt::skip]
#[holdfast]
struct Shaped {
    #[pin]
    rows: [u8; DIMS.0. 0],
    cols: [u8; DIMS.0. 1],
    area: [u8; DIMS.0.0 * DIMS.0 .1],
}

#[test]
fn array_lengths_read_fields_split_over_float_literals() {
    let mut value = Box::pin(Shaped {
        rows: [1; 2],
        cols: [2; 3],
        area: [3; 6],
    });
    let this = value.as_mut().project();
    let rows: Pin<&mut [u8; 2]> = this.rows;
    let cols: &mut [u8; 3] = this.cols;
    let area: &mut [u8; 6] = this.area;
    assert_eq!((rows.len(), cols.len(), area.len()), (2, 3, 6));
}

// The receiver's type as `$t:ty` fragments: the whole `Pin<&mut Self>`, and its parts.
macro_rules! with_receiver {
    ($name:ident, $receiver:ty) => {
        #[holdfast(PinnedDrop)]
        struct $name<'a> {
            #[pin]
            pinned: u8,
            log: &'a Log,
        }

        #[pinned_drop]
        impl PinnedDrop for $name<'_> {
            fn drop(self: $receiver) {
                let this = self.project();
                this.log
                    .push(format!("{} {}", stringify!($name), this.pinned));
            }
        }
    };
}
with_receiver!(Whole, Pin<&mut Self>);

macro_rules! with_receiver_parts {
    ($name:ident, $pointee:ty, $reference:ty) => {
        #[holdfast(PinnedDrop)]
        struct $name<'a> {
            #[pin]
            pinned: u8,
            log: &'a Log,
        }

        #[pinned_drop]
        impl PinnedDrop for $name<'_> {
            fn drop(self: Pin<$reference>) {
                let this = self.project();
                let _: &$pointee = &*this.pinned;
                this.log
                    .push(format!("{} {}", stringify!($name), this.pinned));
            }
        }
    };
}
with_receiver_parts!(Parts, u8, &mut Self);

#[test]
fn pinned_drop_receivers_from_type_fragments() {
    let log = Log::default();
    drop(Box::pin(Whole {
        pinned: 1,
        log: &log,
    }));
    drop(Box::pin(Parts {
        pinned: 2,
        log: &log,
    }));
    assert_eq!(log.take(), ["Whole 1", "Parts 2"]);
}

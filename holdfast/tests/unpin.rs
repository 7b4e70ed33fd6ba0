//! When a `#[holdfast]` type is `Unpin`: exactly when all of its `#[pin]` fields are (the
//! other fields never count), never with `!Unpin`, and as the user's `UnsafeUnpin` impl
//! says with `UnsafeUnpin`.
//!
//! Every check is decided by the type checker: if a property breaks, this file stops
//! compiling and `cargo test` fails. Checks inside generic functions hold for every argument
//! that meets the function's bounds, since the body is checked once for all of them; the
//! negative checks use concrete types. The conflicting user impls that the generated items
//! rule out are compile-fail cases of the diagnostics suite (ui/tests/ui/unpin).
#![allow(dead_code)]
#![allow(clippy::extra_unused_lifetimes)]

use core::marker::PhantomPinned;
use core::pin::Pin;

use holdfast::{holdfast, UnsafeUnpin};

#[macro_use]
#[path = "support/trait_facts.rs"]
mod trait_facts;

trait Object {}

/// The pinned field decides; the unpinned one does not, however `!Unpin` it is.
#[holdfast]
struct Pair<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

fn pair_is_unpin_when_its_pinned_field_is<T: Unpin, U>() {
    holds!(Pair<T, U>: Unpin);
}

fn pair_facts() {
    holds!(Pair<u8, PhantomPinned>: Unpin);
    fails!(Pair<PhantomPinned, u8>: Unpin);
}

/// Without pinned fields the type is always `Unpin`.
#[holdfast]
struct NothingPinned<T> {
    value: T,
}

fn nothing_pinned_is_always_unpin<T>() {
    holds!(NothingPinned<T>: Unpin);
}

/// Every pinned field counts: one `!Unpin` among them is enough.
#[holdfast]
struct Several<A, B> {
    #[pin]
    a: A,
    #[pin]
    b: B,
    c: PhantomPinned,
}

fn several_is_unpin_when_all_pinned_fields_are<A: Unpin, B: Unpin>() {
    holds!(Several<A, B>: Unpin);
}

fn several_facts() {
    fails!(Several<PhantomPinned, u8>: Unpin);
    fails!(Several<u8, PhantomPinned>: Unpin);
}

/// In an enum, the pinned fields of all variants count together.
#[holdfast(project = VariantsProj)]
enum Variants<A, B> {
    First(#[pin] A, u8),
    Second {
        #[pin]
        b: B,
        other: PhantomPinned,
    },
    Empty,
}

fn variants_is_unpin_when_all_pinned_fields_are<A: Unpin, B: Unpin>() {
    holds!(Variants<A, B>: Unpin);
}

fn variants_facts() {
    fails!(Variants<PhantomPinned, u8>: Unpin);
    fails!(Variants<u8, PhantomPinned>: Unpin);
}

/// Lifetimes, bounds, defaults, const parameters and where clauses do not change the rule;
/// a pinned field type may name them.
#[holdfast]
struct Generics<'a, 'b: 'a, T: Clone + 'a, const N: usize, U = u8>
where
    U: Default,
{
    #[pin]
    array: [T; N],
    #[pin]
    borrowed: &'a mut U,
    other: &'b PhantomPinned,
}

fn generics_is_unpin_when_its_pinned_fields_are<
    'a,
    'b: 'a,
    T: Clone + Unpin + 'a,
    const N: usize,
>() {
    holds!(Generics<'a, 'b, T, N>: Unpin);
}

fn generics_facts() {
    fails!(Generics<'static, 'static, PhantomPinned, 1>: Unpin);
}

/// A pinned last field that is not `Sized`, after a field of a lifetime parameter.
#[holdfast]
struct Unsized<'a, T: ?Sized> {
    r: &'a u8,
    #[pin]
    t: T,
}

fn unsized_is_unpin_when_its_pinned_field_is<'a, T: ?Sized + Unpin>() {
    holds!(Unsized<'a, T>: Unpin);
}

fn unsized_facts() {
    holds!(Unsized<'static, [u8]>: Unpin);
    holds!(Unsized<'static, dyn Object + Unpin>: Unpin);
    fails!(Unsized<'static, dyn Object>: Unpin);
    fails!(Unsized<'static, [PhantomPinned]>: Unpin);
}

/// `Self` in a pinned field type is the type itself.
#[holdfast]
struct Recursive {
    #[pin]
    next: Option<Box<Self>>,
    #[pin]
    pinned: PhantomPinned,
}

fn recursive_facts() {
    fails!(Recursive: Unpin);
}

/// `!Unpin`: never `Unpin`, whatever the fields.
#[holdfast(!Unpin)]
struct NeverUnpin<T> {
    #[pin]
    pinned: T,
    unpinned: u8,
}

#[holdfast(!Unpin)]
struct NeverUnpinWithoutPinnedFields {
    unpinned: u8,
}

fn never_unpin_facts() {
    fails!(NeverUnpin<u8>: Unpin);
    fails!(NeverUnpinWithoutPinnedFields: Unpin);
    fails!(NeverUnpin<u8>: UnsafeUnpin);
}

/// `UnsafeUnpin`: `Unpin` exactly where the user's impl applies, even against the fields.
#[holdfast(UnsafeUnpin)]
struct Promised<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

// SAFETY: with `T: Unpin` the only pinned field does not care whether it moves.
unsafe impl<T: Unpin, U> UnsafeUnpin for Promised<T, U> {}

fn promised_is_unpin_where_the_promise_holds<T: Unpin, U>() {
    holds!(Promised<T, U>: Unpin);
}

fn promised_facts() {
    holds!(Promised<u8, PhantomPinned>: Unpin);
    fails!(Promised<PhantomPinned, u8>: Unpin);
}

/// The user's condition need not mention the fields at all.
#[holdfast(UnsafeUnpin)]
struct PromisedAlways<T> {
    #[pin]
    pinned: T,
}

// SAFETY: nothing in these tests relies on `pinned` staying in place.
unsafe impl<T> UnsafeUnpin for PromisedAlways<T> {}

fn promised_always_is_unpin<T>() {
    holds!(PromisedAlways<T>: Unpin);
}

/// Without a user impl, an `UnsafeUnpin` type is never `Unpin`.
#[holdfast(UnsafeUnpin)]
struct NotPromised<T> {
    #[pin]
    pinned: T,
}

fn not_promised_facts() {
    fails!(NotPromised<u8>: Unpin);
}

/// Generated items of a type from another module and of a `pub` type follow the same rule.
mod elsewhere {
    use holdfast::holdfast;

    #[holdfast]
    pub struct Public<T> {
        #[pin]
        pub(crate) pinned: T,
        pub unpinned: u8,
    }
}

fn elsewhere_facts() {
    holds!(elsewhere::Public<u8>: Unpin);
    fails!(elsewhere::Public<PhantomPinned>: Unpin);
}

/// Where the type is `Unpin`, safe code may move out of the pin; that is what the impl is
/// for, and it keeps working with projections.
#[test]
fn unpin_values_can_be_moved_out_of_their_pin() {
    let mut pair = Pair {
        pinned: 1u8,
        unpinned: 2u16,
    };
    let mut pinned = Pin::new(&mut pair);
    *pinned.as_mut().project().pinned = 3;
    let pair: &mut Pair<u8, u16> = Pin::into_inner(pinned);
    assert_eq!((pair.pinned, pair.unpinned), (3, 2));
}

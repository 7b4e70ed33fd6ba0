//! The `Unpin` and `UnsafeUnpin` behaviour of the marker types that generated `Unpin` impls
//! are built from.
//!
//! Every check here is decided by the type checker: if a property breaks, this file stops
//! compiling and `cargo test` fails. There is nothing left to run, so the file has no
//! `#[test]` functions. Checks inside generic functions hold for every argument, since the
//! body is checked once for all of them; the negative checks use concrete types.
#![allow(dead_code)]
// The lifetime parameters that appear only in a body make a check hold for every lifetime.
#![allow(clippy::extra_unused_lifetimes)]

use core::marker::PhantomPinned;

use holdfast::__private::{PinnedField, Unchanged};
use holdfast::UnsafeUnpin;

#[macro_use]
#[path = "support/trait_facts.rs"]
mod trait_facts;

/// `Unpin` (moving is fine), but no `UnsafeUnpin` impl.
struct NoPromise;

/// Not `Unpin`, yet with an `UnsafeUnpin` impl: tells the two traits apart.
struct Promised(PhantomPinned);

// SAFETY: never constructed; only its trait facts are looked at.
unsafe impl UnsafeUnpin for Promised {}

trait Object {}

/// `__private::PhantomPinned` is the marker that makes a `!Unpin` type `!Unpin`.
fn phantom_pinned_is_never_unpin() {
    fails!(holdfast::__private::PhantomPinned: Unpin);
}

/// `PinnedField` passes `Unpin` on: `T: Unpin` is enough.
fn wrapper_is_unpin_when_its_argument_is<'a, T: ?Sized + Unpin>() {
    holds!(PinnedField<'a, T>: Unpin);
}

/// ... and necessary: an argument that is not `Unpin` leaves `PinnedField` not `Unpin`, sized or
/// not. `Promised` shows that `UnsafeUnpin` of the argument does not stand in for `Unpin`.
fn wrapper_is_not_unpin_when_its_argument_is_not() {
    fails!(PinnedField<'static, PhantomPinned>: Unpin);
    fails!(PinnedField<'static, dyn Object>: Unpin);
    fails!(PinnedField<'static, Promised>: Unpin);
}

/// `PinnedField` passes `UnsafeUnpin` on: `T: UnsafeUnpin` is enough.
fn wrapper_is_unsafe_unpin_when_its_argument_is<'a, T: ?Sized + UnsafeUnpin>() {
    holds!(PinnedField<'a, T>: UnsafeUnpin);
}

/// ... and necessary: without the user's impl there is no `UnsafeUnpin`, and being `Unpin`
/// does not stand in for it.
fn wrapper_is_not_unsafe_unpin_without_the_promise() {
    fails!(PinnedField<'static, NoPromise>: UnsafeUnpin);
    fails!(PinnedField<'static, u8>: UnsafeUnpin);
    fails!(PinnedField<'static, PhantomPinned>: UnsafeUnpin);
}

/// `Unchanged<T>` is `T` itself, unsized arguments included.
fn unchanged_is_its_argument<T>(value: T) -> Unchanged<T> {
    value
}

fn unchanged_takes_unsized_arguments(value: &str) -> &Unchanged<str> {
    value
}

/// A trait object as the argument of `Unchanged` keeps the default lifetime it has outside
/// (`'static`), also behind a reference with a shorter lifetime: this returns what the
/// reference points to as `*mut (dyn Object + 'static)`.
fn unchanged_keeps_the_default_object_lifetime<'a>(
    pointer: &'a mut Unchanged<*mut dyn Object>,
) -> *mut (dyn Object + 'static) {
    *pointer
}

/// The three kinds of `Unpin` impl that `#[holdfast]` emits, written out by hand in the shape
/// the macro uses, with `deny(warnings)` so that a user crate denying warnings can take them.
#[deny(warnings)]
mod generated_shape {
    use core::marker::PhantomPinned;

    use holdfast::__private::PinnedField;
    use holdfast::UnsafeUnpin;

    /// `struct Pair<T, U> { #[pin] pub pinned: T, pub unpinned: U }`: `Unpin` follows the
    /// pinned field only.
    pub struct Pair<T, U> {
        pub pinned: T,
        pub unpinned: U,
    }

    impl<'pin, T, U> Unpin for Pair<T, U> where PinnedField<'pin, T>: Unpin {}

    /// `#[holdfast(!Unpin)] struct Never { pub field: u8 }`: never `Unpin`. The impl has no
    /// type parameter, so only the lifetime inside `PinnedField` keeps the false bound from being
    /// rejected as the impl is checked.
    pub struct Never {
        pub field: u8,
    }

    impl<'pin> Unpin for Never where PinnedField<'pin, PhantomPinned>: Unpin {}

    /// `#[holdfast(UnsafeUnpin)] struct Chosen<T> { #[pin] pub pinned: T }` with the user's
    /// `unsafe impl<T: Unpin> UnsafeUnpin`: `Unpin` exactly when that impl holds.
    pub struct Chosen<T> {
        pub pinned: T,
    }

    impl<'pin, T> Unpin for Chosen<T> where PinnedField<'pin, Self>: UnsafeUnpin {}

    // SAFETY: with `T: Unpin` the pinned field does not care whether it moves.
    unsafe impl<T: Unpin> UnsafeUnpin for Chosen<T> {}

    /// `#[holdfast(UnsafeUnpin)] struct Unchosen { pub field: u8 }` without an `UnsafeUnpin`
    /// impl: never `Unpin`, and, as for `Never`, no error at the impl.
    pub struct Unchosen {
        pub field: u8,
    }

    impl<'pin> Unpin for Unchosen where PinnedField<'pin, Self>: UnsafeUnpin {}
}

fn generated_impls_follow_the_pinned_fields<T: Unpin>() {
    use generated_shape::Pair;
    holds!(Pair<T, PhantomPinned>: Unpin);
    fails!(Pair<PhantomPinned, u8>: Unpin);
}

fn generated_impls_never_unpin() {
    fails!(generated_shape::Never: Unpin);
    fails!(generated_shape::Unchosen: Unpin);
}

fn generated_impls_follow_the_users_promise<T: Unpin>() {
    use generated_shape::Chosen;
    holds!(Chosen<T>: Unpin);
    fails!(Chosen<PhantomPinned>: Unpin);
}

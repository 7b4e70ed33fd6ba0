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

use holdfast::__private::{AlwaysUnpin, PinnedFieldsOf, Wrapper};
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

/// `AlwaysUnpin` keeps an unpinned field out of the `Unpin` condition: `Unpin` whatever the
/// lifetime and the type argument, sized or not.
fn always_unpin_is_unpin_for_every_argument<'a, T: ?Sized>() {
    holds!(AlwaysUnpin<'a, T>: Unpin);
}

/// `AlwaysUnpin` also hides the arguments that are `!Unpin` the most plainly.
fn always_unpin_hides_unpinnable_arguments() {
    holds!(AlwaysUnpin<'static, PhantomPinned>: Unpin);
    holds!(AlwaysUnpin<'static, dyn Object>: Unpin);
}

/// `Wrapper` passes `Unpin` on: `T: Unpin` is enough.
fn wrapper_is_unpin_when_its_argument_is<'a, T: ?Sized + Unpin>() {
    holds!(Wrapper<'a, T>: Unpin);
}

/// ... and necessary: an argument that is not `Unpin` leaves `Wrapper` not `Unpin`, sized or
/// not. `Promised` shows that `UnsafeUnpin` of the argument does not stand in for `Unpin`.
fn wrapper_is_not_unpin_when_its_argument_is_not() {
    fails!(Wrapper<'static, PhantomPinned>: Unpin);
    fails!(Wrapper<'static, dyn Object>: Unpin);
    fails!(Wrapper<'static, Promised>: Unpin);
}

/// `Wrapper` passes `UnsafeUnpin` on: `T: UnsafeUnpin` is enough.
fn wrapper_is_unsafe_unpin_when_its_argument_is<'a, T: ?Sized + UnsafeUnpin>() {
    holds!(Wrapper<'a, T>: UnsafeUnpin);
}

/// ... and necessary: without the user's impl there is no `UnsafeUnpin`, and being `Unpin`
/// does not stand in for it.
fn wrapper_is_not_unsafe_unpin_without_the_promise() {
    fails!(Wrapper<'static, NoPromise>: UnsafeUnpin);
    fails!(Wrapper<'static, u8>: UnsafeUnpin);
    fails!(Wrapper<'static, PhantomPinned>: UnsafeUnpin);
}

/// `PinnedFieldsOf<T>` is `T` itself, so every bound on one is the same bound on the other.
fn pinned_fields_of_is_its_argument<T>(value: T) -> PinnedFieldsOf<T> {
    value
}

/// A bound on `T` gives the bound on `PinnedFieldsOf<T>`, for unsized `T` too ...
fn pinned_fields_of_has_the_bounds_of_its_argument<T: ?Sized + Unpin + UnsafeUnpin>() {
    holds!(PinnedFieldsOf<T>: Unpin);
    holds!(PinnedFieldsOf<T>: UnsafeUnpin);
}

/// ... and a bound on `PinnedFieldsOf<T>`, the form in generated where-clauses, gives the
/// bound on `T`.
fn pinned_fields_of_bounds_give_the_bounds_of_its_argument<T: ?Sized>()
where
    PinnedFieldsOf<T>: Unpin + UnsafeUnpin,
{
    holds!(T: Unpin);
    holds!(T: UnsafeUnpin);
}

/// No bound appears that the argument lacks.
fn pinned_fields_of_adds_no_bound() {
    fails!(PinnedFieldsOf<PhantomPinned>: Unpin);
    fails!(PinnedFieldsOf<Wrapper<'static, PhantomPinned>>: Unpin);
    fails!(PinnedFieldsOf<NoPromise>: UnsafeUnpin);
    fails!(PinnedFieldsOf<Wrapper<'static, NoPromise>>: UnsafeUnpin);
}

/// The three kinds of `Unpin` impl that `#[holdfast]` emits, written out by hand in the shape
/// the macro uses, with `deny(warnings)` so that a user crate denying warnings can take them.
#[deny(warnings)]
mod generated_shape {
    use core::marker::PhantomPinned;

    use holdfast::__private::{AlwaysUnpin, PhantomData, PinnedFieldsOf, Wrapper};
    use holdfast::UnsafeUnpin;

    /// `struct Pair<T, U> { #[pin] pub pinned: T, pub unpinned: U }`: `Unpin` follows the
    /// pinned field only.
    pub struct Pair<T, U> {
        pub pinned: T,
        pub unpinned: U,
    }

    const _: () = {
        #[allow(dead_code)]
        struct __Origin<'pin, T, U> {
            __pin: PhantomData<&'pin ()>,
            pinned: T,
            unpinned: AlwaysUnpin<'pin, U>,
        }
        impl<'pin, T, U> Unpin for Pair<T, U> where PinnedFieldsOf<__Origin<'pin, T, U>>: Unpin {}
    };

    /// `#[holdfast(!Unpin)] struct Never { pub field: u8 }`: never `Unpin`. The impl has no
    /// type parameter, so only the lifetime inside `Wrapper` keeps the false bound from being
    /// rejected as the impl is checked.
    pub struct Never {
        pub field: u8,
    }

    impl<'pin> Unpin for Never where PinnedFieldsOf<Wrapper<'pin, PhantomPinned>>: Unpin {}

    /// `#[holdfast(UnsafeUnpin)] struct Chosen<T> { #[pin] pub pinned: T }` with the user's
    /// `unsafe impl<T: Unpin> UnsafeUnpin`: `Unpin` exactly when that impl holds.
    pub struct Chosen<T> {
        pub pinned: T,
    }

    impl<'pin, T> Unpin for Chosen<T> where PinnedFieldsOf<Wrapper<'pin, Self>>: UnsafeUnpin {}

    // SAFETY: with `T: Unpin` the pinned field does not care whether it moves.
    unsafe impl<T: Unpin> UnsafeUnpin for Chosen<T> {}

    /// `#[holdfast(UnsafeUnpin)] struct Unchosen { pub field: u8 }` without an `UnsafeUnpin`
    /// impl: never `Unpin`, and, as for `Never`, no error at the impl.
    pub struct Unchosen {
        pub field: u8,
    }

    impl<'pin> Unpin for Unchosen where PinnedFieldsOf<Wrapper<'pin, Self>>: UnsafeUnpin {}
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

//! Safe pin projection for structs and enums.
//!
//! A type that holds a value which must not move once pinned (a future, a node of an
//! intrusive list) needs, starting from `Pin<&mut Self>`, a `Pin<&mut Field>` for that field
//! and a plain `&mut Field` for the others. Doing this by hand takes `unsafe` code and
//! promises that are easy to break without noticing: the type must not be `Unpin` unless its
//! pinned fields are, its `Drop` must not move them, and no other method may hand out
//! `&mut` to them. `#[holdfast]` writes the projection and keeps those promises for you.
//!
//! # Example
//!
//! A future combinator that applies a function to the output of another future. While the
//! inner future runs it is pinned, the function is not; once the future is done,
//! `project_replace` moves the function out by value and leaves the `Complete` state behind.
//!
//! ```
//! use std::future::Future;
//! use std::pin::Pin;
//! use std::task::{Context, Poll};
//!
//! use holdfast::holdfast;
//!
//! #[holdfast(project = MapProj, project_replace = MapOwn)]
//! enum Map<Fut, F> {
//!     Incomplete {
//!         #[pin]
//!         future: Fut,
//!         f: F,
//!     },
//!     Complete,
//! }
//!
//! impl<Fut: Future, F: FnOnce(Fut::Output) -> T, T> Future for Map<Fut, F> {
//!     type Output = T;
//!
//!     fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
//!         let output = match self.as_mut().project() {
//!             // `future` is a `Pin<&mut Fut>`, so it can be polled; the other field
//!             // would be a `&mut F`.
//!             MapProj::Incomplete { future, .. } => match future.poll(cx) {
//!                 Poll::Ready(output) => output,
//!                 Poll::Pending => return Poll::Pending,
//!             },
//!             MapProj::Complete => panic!("polled after completion"),
//!         };
//!         // The old future is dropped where it lies; `f` comes back by value.
//!         match self.project_replace(Map::Complete) {
//!             MapOwn::Incomplete { f, .. } => Poll::Ready(f(output)),
//!             MapOwn::Complete => unreachable!(),
//!         }
//!     }
//! }
//!
//! // An async block is not `Unpin`, and so neither is this `Map`: it must be pinned to be
//! // polled. Polled here once by hand; it is ready at once.
//! let mut map = Box::pin(Map::Incomplete { future: async { 20 }, f: |n| n * 2 });
//! let waker = noop_waker();
//! let mut cx = Context::from_waker(&waker);
//! assert_eq!(map.as_mut().poll(&mut cx), Poll::Ready(40));
//! assert!(matches!(map.as_mut().project(), MapProj::Complete));
//! # fn noop_waker() -> std::task::Waker {
//! #     struct Noop;
//! #     impl std::task::Wake for Noop {
//! #         fn wake(self: std::sync::Arc<Self>) {}
//! #     }
//! #     std::task::Waker::from(std::sync::Arc::new(Noop))
//! # }
//! ```
//!
//! `cargo run -p holdfast --example basic` runs this `Map` and a `Select` of two futures on
//! a tiny executor.
//!
//! # What is generated
//!
//! For a struct, or for an enum whose projection types are named (see the arguments of
//! [`macro@holdfast`]):
//!
//! - projection types that mirror the item field by field, and the methods `project` (from
//!   `Pin<&mut Self>`: `Pin<&mut Field>` for each `#[pin]` field, `&mut Field` for the
//!   others), `project_ref` (from `Pin<&Self>`, with `Pin<&Field>` and `&Field`) and, with
//!   the `project_replace` argument, `project_replace` (writes a new value in place, drops
//!   the old pinned fields where they lie, in declaration order, and returns the old
//!   unpinned fields by value, also when a pinned field's drop panics);
//! - `impl Unpin` exactly when every `#[pin]` field is `Unpin`; the other fields do not
//!   count, since they are never pinned. To choose the condition yourself, see
//!   [`UnsafeUnpin`]; `#[holdfast(!Unpin)]` makes the type never `Unpin`. Your own
//!   `impl Unpin` for the type is a conflicting implementation;
//! - a guard that rejects a plain `impl Drop`, which could move the pinned fields; drop
//!   code that needs the pinned value goes in an impl marked [`pinned_drop`], with the
//!   `PinnedDrop` argument;
//! - a check that rejects `#[repr(packed)]`, whose fields may not be aligned enough to be
//!   referenced.
//!
//! # Good to know
//!
//! - The projection types and methods of a `pub` type are `pub(crate)`: projecting is for
//!   the crate that defines the type, which is the one that knows which fields are pinned.
//!   Any other visibility (`pub(crate)`, `pub(super)`, private, `pub(self)`) is kept as
//!   written; each field of a projection type keeps the field's own visibility.
//! - `project_replace` takes and returns values, so it needs every field to be `Sized`.
//! - `Self` may be used in field types and bounds; it means the annotated type.
//! - The generated code allows the lints that would otherwise fire on code you did not
//!   write. A lint that your crate sets to `forbid` cannot be allowed, so forbidding one of
//!   those (`unreachable_pub`, `single_use_lifetimes`, `dead_code`, ...) is a compile error
//!   where the macro is used. `#![forbid(unsafe_code)]` works: the `unsafe` blocks of the
//!   generated code belong to the macro, not to your crate.
#![no_std]
#![warn(missing_docs)]
#![deny(unsafe_op_in_unsafe_fn)]

/// Generates pin projection for the struct or enum it is put on.
///
/// Mark the fields that are structurally pinned with `#[pin]`. See the
/// [crate documentation](crate) for what is generated.
pub use holdfast_macros::holdfast;

/// Marks the impl that gives a `#[holdfast(PinnedDrop)]` type drop code running on the
/// pinned value.
///
/// The impl is written as `impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { .. } }`
/// (`PinnedDrop` needs no import). When a value of `S` is dropped, the `Drop` impl that
/// `#[holdfast(PinnedDrop)]` generates runs this `drop` once, on the value where it lies,
/// before the fields are dropped; also while a panic unwinds. `self.project()` and `Self`
/// work inside it as in any method:
///
/// ```
/// use std::cell::Cell;
/// use std::pin::Pin;
///
/// use holdfast::{holdfast, pinned_drop};
///
/// #[holdfast(PinnedDrop)]
/// struct Guard<'a, T> {
///     #[pin]
///     inner: T,
///     released: &'a Cell<bool>,
/// }
///
/// #[pinned_drop]
/// impl<T> PinnedDrop for Guard<'_, T> {
///     fn drop(self: Pin<&mut Self>) {
///         let this = self.project();
///         let _inner: Pin<&mut T> = this.inner; // still pinned
///         this.released.set(true);
///     }
/// }
///
/// let released = Cell::new(false);
/// drop(Box::pin(Guard { inner: 1u8, released: &released }));
/// assert!(released.get());
/// ```
///
/// The method must be exactly `fn drop(self: Pin<&mut Self>)` (`mut self`, a path to `Pin`
/// and a lifetime are fine), safe and returning `()`, and the impl must hold nothing else;
/// anything else is a compile error that says what is wrong. The body stays safe code. A
/// `#[pinned_drop]` impl for a type declared without the `PinnedDrop` argument conflicts
/// with the one the macro writes for it.
///
/// The body is moved into a free function, where `self` becomes an ordinary parameter and
/// `Self` the impl's self type. Inside macro arguments (`matches!`, `format!`, ...) that
/// rewrite works on tokens, and two forms cannot be rewritten there: a struct variant of an
/// enum with a lifetime parameter (`matches!(*self, Self::A { .. })` for `enum E<'a>`;
/// write `if let Self::A { .. } = *self` outside the macro instead), and `self` captured
/// by name in a format string (`"{self}"`; pass it as an argument, `"{}", self`).
pub use holdfast_macros::pinned_drop;

/// The promise that lets a `#[holdfast(UnsafeUnpin)]` type be `Unpin` under a condition of
/// your choosing.
///
/// By default a `#[holdfast]` type is `Unpin` exactly when all of its `#[pin]` fields are.
/// That is always sound, but sometimes too strict: a type may know that a pinned field never
/// relies on its pinning in some cases, or may want to be `Unpin` under a bound that is not
/// about its fields at all. With `#[holdfast(UnsafeUnpin)]` the macro instead makes the type
/// `Unpin` exactly when it implements this trait, and you write that impl:
///
/// ```ignore
/// use holdfast::{holdfast, UnsafeUnpin};
///
/// #[holdfast(UnsafeUnpin)]
/// struct S<T> {
///     #[pin]
///     a: T,
///     b: u8,
/// }
///
/// // SAFETY: with `T: Unpin` the only pinned field does not care whether it moves.
/// unsafe impl<T: Unpin> UnsafeUnpin for S<T> {}
/// ```
///
/// Without any impl the type is never `Unpin`. Implementing this trait for a type that is
/// not marked `#[holdfast(UnsafeUnpin)]` has no effect.
///
/// # Safety
///
/// Wherever the impl holds, the type is `Unpin`, so safe code can turn a `Pin<&mut S>` into
/// `&mut S` and move the `#[pin]` fields out of a value that was pinned (with `mem::swap`,
/// `mem::replace`, ...). Implementing the trait is the promise that this is sound: for every
/// type the impl applies to, nothing relies on the pinned fields staying where they are
/// while pinned. An impl without bounds on a type whose pinned field is an arbitrary future
/// breaks that promise; an impl requiring `Unpin` of every pinned field's type keeps it.
pub unsafe trait UnsafeUnpin {}

/// Items that the code generated by `#[holdfast]` refers to. Not a public API: names and
/// behaviour may change in any release, and user code must not use them.
#[doc(hidden)]
pub mod __private {
    use core::mem::ManuallyDrop;

    use super::UnsafeUnpin;

    /// For generated code: the derive that registers `#[pin]` as a helper attribute.
    pub use holdfast_macros::__HoldfastInternalDerive;

    /// For generated code: `core::pin::Pin`.
    pub use core::pin::Pin;

    /// For generated code: `core::marker::PhantomData`.
    pub use core::marker::PhantomData;

    /// For generated code: `core::marker::PhantomPinned`, which is never `Unpin`.
    pub use core::marker::PhantomPinned;

    /// For generated code: `core::marker::Unpin`.
    pub use core::marker::Unpin;

    /// For generated code: `core::ops::Drop`.
    pub use core::ops::Drop;

    /// For generated code: `core::ptr` (`ptr::read` moves an unpinned field out of the old
    /// value in `project_replace`).
    pub use core::ptr;

    /// For generated code: the drop code of a `#[holdfast]` type, run on the pinned value.
    ///
    /// `#[pinned_drop]` rewrites the user's `impl PinnedDrop for S` to implement this trait
    /// and makes the method `unsafe`, so that safe code cannot call it; the generated `Drop`
    /// impl of `S` is its only caller.
    pub trait PinnedDrop {
        /// Runs the drop code of `self`.
        ///
        /// # Safety
        ///
        /// Only the generated `Drop::drop` of the type may call this, once, on the value being
        /// dropped; the value is not used again afterwards except to drop its fields.
        unsafe fn drop(self: Pin<&mut Self>);
    }

    /// For generated code: a field type that is `Unpin` whatever `T` is.
    ///
    /// The `Unpin` impl of a `#[holdfast]` type `S` depends on a generated helper struct
    /// `__S` that holds the pinned field types. The helper must name every parameter of the
    /// impl, so its first field is `AlwaysUnpin<'pin, (PhantomData<T>, ..)>` over the
    /// projection lifetime and all type parameters: that field never takes part in the
    /// condition. Never constructed.
    pub struct AlwaysUnpin<'a, T: ?Sized>(PhantomData<&'a ()>, PhantomData<T>);

    impl<T: ?Sized> Unpin for AlwaysUnpin<'_, T> {}

    /// For generated code: a type that is `Unpin` exactly when `T` is, and `UnsafeUnpin`
    /// exactly when `T` is.
    ///
    /// It puts the lifetime `'a` into a bound such as `Wrapper<'pin, PhantomPinned>: Unpin`
    /// or `Wrapper<'pin, Self>: UnsafeUnpin`. A where-clause that names no parameter of the
    /// impl is checked once, when the impl is written, so one that is false (the whole point
    /// of a `!Unpin` type) would be a compile error there instead of simply never holding.
    ///
    /// It also holds each pinned field type `F` in the helper struct behind the `Unpin`
    /// impl of a `#[holdfast]` type, as `Wrapper<'pin, F>`. Because `Wrapper` belongs to this
    /// crate, the compiler cannot prove from the user's crate that `Wrapper<'pin, F>` is not
    /// `Unpin`; a user `impl Unpin for S<Concrete>` (say, with a local trait object as `F`)
    /// therefore overlaps the generated impl and is rejected as a conflicting
    /// implementation, instead of being accepted because the helper, a local type, is
    /// provably not `Unpin` there. And `Wrapper` is `Sized` whatever `F` is, so an unsized
    /// pinned last field may be followed by more helper fields. Never constructed.
    pub struct Wrapper<'a, T: ?Sized>(PhantomData<&'a ()>, PhantomData<T>);

    // SAFETY: the impl forwards the user's promise for `T` unchanged; `Wrapper` holds no
    // value, so there is nothing of its own to pin.
    unsafe impl<T: ?Sized + UnsafeUnpin> UnsafeUnpin for Wrapper<'_, T> {}

    mod pinned_fields {
        /// Maps a type to itself. `pub` in a private module: nameable by the alias below, by
        /// no one else.
        pub trait Of {
            type Actual: ?Sized;
        }

        impl<T: ?Sized> Of for T {
            type Actual = T;
        }
    }

    /// For generated code: `T` itself, named so that a bound on it reads as a bound on the
    /// pinned fields.
    ///
    /// Generated code writes the `Unpin` condition of a type as
    /// `PinnedFieldsOf<__S<'pin, T>>: Unpin`, where `__S` is a private helper struct holding
    /// the pinned field types (see [`Wrapper`]). The projection normalises to `__S<'pin, T>`, so
    /// a bound on `PinnedFieldsOf<X>` holds exactly when the same bound holds on `X`; in the
    /// user's documentation the impl then says what its condition is about. The alias is
    /// also the one place that decides the shape of this bound: should a compiler start
    /// to object to the private helper struct in the where-clause of the public impl (today's
    /// compilers check neither the plain nor this form there), the form can change here
    /// without a change to the generated code. The helper trait sits in a private module
    /// so that the only way to name it is this alias.
    pub type PinnedFieldsOf<T> = <T as pinned_fields::Of>::Actual;

    /// For generated code: drops the value behind a pointer in place when the guard is
    /// dropped, also during unwinding.
    ///
    /// Generated code makes one guard per pinned field, so each of them is dropped where it
    /// lies (pinned values must not move before they are dropped) and every one is dropped
    /// even when dropping another panics.
    #[must_use = "the value is dropped when the guard is; bind the guard to a named local"]
    pub struct UnsafeDropInPlaceGuard<T: ?Sized> {
        target: *mut T,
    }

    impl<T: ?Sized> UnsafeDropInPlaceGuard<T> {
        /// Makes a guard that will drop `*target` in place.
        ///
        /// # Safety
        ///
        /// From now until the guard is dropped, `target` must be non-null, aligned, valid
        /// for reads and writes, and point to a valid `T`. The guard takes over dropping that
        /// value: nothing else may drop it, and nothing may use it after the guard is dropped.
        /// If the guard is leaked instead, the value is never dropped.
        #[inline]
        pub unsafe fn new(target: *mut T) -> Self {
            Self { target }
        }
    }

    impl<T: ?Sized> Drop for UnsafeDropInPlaceGuard<T> {
        #[inline]
        fn drop(&mut self) {
            // SAFETY: `new`'s caller promised that `target` points to a valid `T` that only
            // this guard drops, and a guard is dropped at most once.
            unsafe { ptr::drop_in_place(self.target) }
        }
    }

    /// For generated code: writes a value to a place when the guard is dropped, also during
    /// unwinding, without dropping what was there.
    ///
    /// `project_replace` makes one before it takes the old value apart (moving the unpinned
    /// fields out, dropping the pinned ones in place), so that the place holds the
    /// replacement afterwards even when dropping a pinned field panics.
    #[must_use = "the value is written when the guard is dropped; bind the guard to a named local"]
    pub struct UnsafeOverwriteGuard<T> {
        target: *mut T,
        value: ManuallyDrop<T>,
    }

    impl<T> UnsafeOverwriteGuard<T> {
        /// Makes a guard that will write `value` to `*target`.
        ///
        /// # Safety
        ///
        /// When the guard is dropped, `target` must be non-null, aligned and valid for
        /// writes, and its old contents must have been moved out or dropped already (or be
        /// meant to leak): the guard overwrites them without dropping them. If the guard is
        /// leaked instead, nothing is written and `value` is leaked.
        #[inline]
        pub unsafe fn new(target: *mut T, value: T) -> Self {
            Self {
                target,
                value: ManuallyDrop::new(value),
            }
        }
    }

    impl<T> Drop for UnsafeOverwriteGuard<T> {
        #[inline]
        fn drop(&mut self) {
            // SAFETY: `new`'s caller promised that `target` is valid for writes and holds
            // nothing left to drop. `value` is taken exactly once, here, and the guard is
            // gone afterwards, so it is never read again.
            unsafe { ptr::write(self.target, ManuallyDrop::take(&mut self.value)) }
        }
    }
}

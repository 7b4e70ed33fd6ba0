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
//! The repository's `cargo run -p holdfast --example basic` runs this `Map` and a `Select`
//! of two futures on a tiny executor.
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
//! # Names of the generated items
//!
//! Unless you name them, the projection types of `S` are `__SProjection<'pin, ..>` (what
//! `project` returns), `__SProjectionRef<'pin, ..>` (`project_ref`) and
//! `__SProjectionOwned<..>` (`project_replace`), with the projection lifetime `'pin`
//! followed by the parameters of `S`. They are declared inside an anonymous
//! `const _: () = { .. };` block, so no code can name them: you see them in compiler
//! messages and in the expansion, and you use them through their fields (`this.a`) and by
//! inference (`let this = self.project();`). To write one in a signature, or to match on
//! the projection of an enum, name it in the attribute:
//!
//! ```
//! use std::pin::Pin;
//!
//! use holdfast::holdfast;
//!
//! #[holdfast(project = SProj, project_ref = SProjRef, project_replace = SOwned)]
//! struct S<T> {
//!     #[pin]
//!     a: T,
//!     b: u8,
//! }
//!
//! // A named projection type is declared beside `S`, with `S`'s visibility (`pub(crate)`
//! // for a `pub` type); `'pin` comes first, then the parameters of `S`.
//! fn bump<'pin, T>(this: SProj<'pin, T>) -> Pin<&'pin mut T> {
//!     *this.b += 1;
//!     this.a
//! }
//!
//! let mut s = Box::pin(S { a: 'x', b: 1 });
//! assert_eq!(*bump(s.as_mut().project()), 'x');
//! let SProjRef { b, .. } = s.as_ref().project_ref();
//! assert_eq!(*b, 2);
//! // The owned projection holds the unpinned fields by value (and a `PhantomData` for each
//! // pinned one, which is dropped in place).
//! let SOwned { b, .. } = s.as_mut().project_replace(S { a: 'y', b: 7 });
//! assert_eq!(b, 2);
//! ```
//!
//! The other generated items (the trait `SMustNotImplDrop` that makes a plain `impl Drop`
//! conflict, the function that checks the layout is not packed) also live in that block;
//! their names appear only in compiler messages, such as the conflicting implementation
//! reported for an `impl Drop for S`. To see the whole expansion, use your editor's macro
//! expansion (rust-analyzer: "Expand macro recursively" on the attribute) or, for
//! debugging, `RUSTC_BOOTSTRAP=1 cargo rustc -- -Zunpretty=expanded` (an unstable flag of
//! the compiler, unlocked for this one command; its output is for reading, not for
//! building).
//!
//! # A C++ compiler, at build time only
//!
//! The macros' logic (parsing the item, generating the projection) is written in C++17.
//! The build script of `holdfast-macros` compiles it with the system's C++ compiler (GCC,
//! Clang, Apple Clang or MSVC; `CXX` or `HOST_CXX` chooses another) when your dependencies
//! are built, and links it into the proc macro, which runs inside the Rust compiler. The
//! code the macros generate is plain Rust, and `holdfast` itself is a `#![no_std]` Rust
//! crate: nothing C++ ends up in your binary, which links no C++ runtime because of
//! holdfast. Cross-compiling needs a C++ compiler for the machine that builds, not for the
//! target, since proc macros run on the build machine; the repository's
//! `docs/building.md` says how to choose it and how the C++ runtime is linked.
//!
//! # Supported Rust versions
//!
//! holdfast builds with Rust 1.63 or newer (`rust-version = "1.63"`), and its tests run on
//! 1.63 and on the current stable release. Raising the oldest supported version is a
//! change that is named in the release notes and done in a minor release (0.x to 0.x+1
//! before 1.0), never in a patch release.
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
//!   write. The projection types repeat your field types and names, so an `allow` or
//!   `expect` on the item, a variant or a field holds for the same part of each projection
//!   type too (as an `allow`): `#[allow(clippy::type_complexity)]` on the item covers the
//!   field types that the owned projection holds by value. A lint that your crate sets to `forbid` cannot be allowed, so forbidding one of
//!   those (`unreachable_pub`, `single_use_lifetimes`, `dead_code`, ...) is a compile error
//!   where the macro is used. `#![forbid(unsafe_code)]` works: the `unsafe` blocks of the
//!   generated code belong to the macro, not to your crate.
#![no_std]
#![warn(missing_docs)]
#![deny(unsafe_op_in_unsafe_fn)]

/// Gives a struct or an enum safe pin projection.
///
/// Mark with `#[pin]` the fields that must stay pinned; every other field is projected to
/// a plain reference. A future that counts how often it was polled:
///
/// ```
/// use std::future::Future;
/// use std::pin::Pin;
/// use std::task::{Context, Poll};
///
/// use holdfast::holdfast;
///
/// #[holdfast]
/// struct Counted<F> {
///     #[pin]
///     future: F,
///     polls: u32,
/// }
///
/// impl<F: Future> Future for Counted<F> {
///     type Output = (F::Output, u32);
///
///     fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
///         let this = self.project();
///         *this.polls += 1; // `polls` is a `&mut u32`
///         match this.future.poll(cx) {
///             // `future` is a `Pin<&mut F>`, which is what `poll` takes
///             Poll::Ready(output) => Poll::Ready((output, *this.polls)),
///             Poll::Pending => Poll::Pending,
///         }
///     }
/// }
///
/// let mut counted = Box::pin(Counted { future: async { 'x' }, polls: 0 });
/// # let waker = noop_waker();
/// # let mut cx = Context::from_waker(&waker);
/// assert_eq!(counted.as_mut().poll(&mut cx), Poll::Ready(('x', 1)));
/// # fn noop_waker() -> std::task::Waker {
/// #     struct Noop;
/// #     impl std::task::Wake for Noop {
/// #         fn wake(self: std::sync::Arc<Self>) {}
/// #     }
/// #     std::task::Waker::from(std::sync::Arc::new(Noop))
/// # }
/// ```
///
/// The attribute generates:
///
/// - `fn project(self: Pin<&mut Self>)`, returning a projection with a `Pin<&mut _>` for
///   each `#[pin]` field and a `&mut _` for every other field;
/// - `fn project_ref(self: Pin<&Self>)`, the same with `Pin<&_>` and `&_`;
/// - with the `project_replace` argument, `fn project_replace(self: Pin<&mut Self>, value:
///   Self)`, which replaces the value in place and returns its unpinned fields by value
///   (the pinned ones are dropped in place);
/// - the projection types, named `__SProjection` and so on unless you name them (see
///   [the names of the generated items](crate#names-of-the-generated-items)). For an enum
///   the projections are enums with the same variants;
/// - an `Unpin` implementation that holds exactly when every `#[pin]` field is `Unpin`;
///   with the `UnsafeUnpin` argument it holds when the type implements [`UnsafeUnpin`]
///   instead (an `unsafe` promise by you), with `!Unpin` never;
/// - a guard that makes a `Drop` implementation for the type a compile error, since
///   `drop(&mut self)` could move pinned fields. For a destructor, pass the `PinnedDrop`
///   argument and write it with [`macro@pinned_drop`];
/// - a check that rejects `#[repr(packed)]`: fields of a packed struct may be unaligned,
///   and references to pinned fields of it cannot be made.
///
/// `#[pin]` goes on fields of a struct (named or tuple) or of an enum's variants. The
/// attribute refuses unions, unit structs, enums whose variants have no fields at all and
/// enums with discriminants, with a message at the item. Packed layouts are refused too:
///
/// ```compile_fail
/// use holdfast::holdfast;
///
/// #[holdfast]
/// #[repr(packed)]
/// struct Packed {
///     #[pin]
///     a: u32,
/// }
/// ```
///
/// # Arguments
///
/// Arguments go in the attribute, separated by commas, in any order:
/// `#[holdfast(PinnedDrop, project = Proj, project_ref = ProjRef)]`. Each may be given once.
/// A mistake in them is reported at the argument, and the item itself stays defined.
///
/// ## `project = Name`, `project_ref = Name`
///
/// Name the mutable and the shared projection type, so that they can be written in
/// signatures and matched on. A struct gets `project` and `project_ref` whether or not its
/// projection types are named; an enum gets each method only with its name, since there is
/// no matching on a variant of a type without a name.
///
/// ```
/// use std::future::Future;
/// use std::pin::Pin;
/// use std::task::{Context, Poll};
///
/// use holdfast::holdfast;
///
/// #[holdfast(project = StateProj, project_ref = StateRef)]
/// enum State<F> {
///     Running(#[pin] F),
///     Done,
/// }
///
/// fn is_done<F>(state: Pin<&State<F>>) -> bool {
///     matches!(state.project_ref(), StateRef::Done)
/// }
///
/// fn poll_state<F: Future>(state: Pin<&mut State<F>>, cx: &mut Context<'_>) -> Poll<F::Output> {
///     match state.project() {
///         StateProj::Running(future) => future.poll(cx), // future: Pin<&mut F>
///         StateProj::Done => Poll::Pending,
///     }
/// }
///
/// let mut state = Box::pin(State::Running(async { 3 }));
/// # let waker = noop_waker();
/// # let mut cx = Context::from_waker(&waker);
/// assert!(!is_done(state.as_ref()));
/// assert_eq!(poll_state(state.as_mut(), &mut cx), Poll::Ready(3));
/// state.set(State::Done);
/// assert!(is_done(state.as_ref()));
/// # fn noop_waker() -> std::task::Waker {
/// #     struct Noop;
/// #     impl std::task::Wake for Noop {
/// #         fn wake(self: std::sync::Arc<Self>) {}
/// #     }
/// #     std::task::Waker::from(std::sync::Arc::new(Noop))
/// # }
/// ```
///
/// ## `project_replace`, `project_replace = Name`
///
/// Adds `fn project_replace(self: Pin<&mut Self>, replacement: Self) -> Owned`, which writes
/// `replacement` in place of the pinned value and returns the old value's unpinned fields by
/// value (its pinned fields are dropped where they lie, first to last; the owned type holds
/// a `PhantomData` for each). Without a name the owned type is hidden, which serves structs;
/// an enum needs the name, to match on the old variant. Every field must be `Sized`.
///
/// ```
/// use std::pin::Pin;
///
/// use holdfast::holdfast;
///
/// #[holdfast(project_replace)]
/// struct Slot<F, T> {
///     #[pin]
///     future: F,
///     label: T,
/// }
///
/// fn relabel<F: Default, T>(slot: Pin<&mut Slot<F, T>>, label: T) -> T {
///     slot.project_replace(Slot { future: F::default(), label }).label
/// }
///
/// // `PhantomPinned` stands for a future here: it must stay pinned, and has a `Default`.
/// let mut slot = Box::pin(Slot { future: std::marker::PhantomPinned, label: "old" });
/// assert_eq!(relabel(slot.as_mut(), "new"), "old");
/// assert_eq!(*slot.as_ref().project_ref().label, "new");
/// ```
///
/// On an enum, without a name:
///
/// ```compile_fail
/// use holdfast::holdfast;
///
/// #[holdfast(project = StateProj, project_replace)] // error: requires a value on enums
/// enum State<F> {
///     Running(#[pin] F),
///     Done,
/// }
/// ```
///
/// ## `UnsafeUnpin`
///
/// The type is `Unpin` exactly where you implement [`UnsafeUnpin`] for it, instead of
/// where all `#[pin]` fields are `Unpin`. The impl is `unsafe`: it promises that nothing
/// relies on the pinned fields staying put wherever it applies. Without an impl the type is
/// never `Unpin`.
///
/// ```
/// use holdfast::{holdfast, UnsafeUnpin};
///
/// #[holdfast(UnsafeUnpin)]
/// struct Handle<T> {
///     #[pin]
///     inner: T,
/// }
///
/// // SAFETY: with `T: Unpin`, the only pinned field does not care whether it moves.
/// unsafe impl<T: Unpin> UnsafeUnpin for Handle<T> {}
///
/// fn assert_unpin<T: Unpin>() {}
/// assert_unpin::<Handle<u8>>();
/// ```
///
/// ## `!Unpin`
///
/// The type is never `Unpin`, whatever its fields, as if it held a `PhantomPinned`. Useful
/// for a type whose address is handed out (an intrusive list node). Cannot be combined with
/// `UnsafeUnpin`.
///
/// ```
/// use holdfast::holdfast;
///
/// #[holdfast(!Unpin)]
/// struct Node {
///     next: *const Node,
/// }
///
/// let node = Box::pin(Node { next: std::ptr::null() });
/// // Shared access is all a pinned `Node` gives: `Pin::get_mut` needs `Node: Unpin`.
/// assert!(node.as_ref().project_ref().next.is_null());
/// ```
///
/// ```compile_fail,E0277
/// # use holdfast::holdfast;
/// # #[holdfast(!Unpin)]
/// # struct Node {
/// #     next: *const Node,
/// # }
/// fn assert_unpin<T: Unpin>() {}
/// assert_unpin::<Node>(); // error: `PhantomPinned` cannot be unpinned
/// ```
///
/// ## `PinnedDrop`
///
/// The type has a destructor, written with [`macro@pinned_drop`]; it receives the value
/// pinned, so it can project. Cannot be combined with `project_replace`, which takes the
/// old value apart without running its destructor.
///
/// ```
/// use std::cell::Cell;
/// use std::pin::Pin;
///
/// use holdfast::{holdfast, pinned_drop};
///
/// #[holdfast(PinnedDrop)]
/// struct Guarded<'a, T> {
///     #[pin]
///     inner: T,
///     closed: &'a Cell<bool>,
/// }
///
/// #[pinned_drop]
/// impl<T> PinnedDrop for Guarded<'_, T> {
///     fn drop(self: Pin<&mut Self>) {
///         self.project().closed.set(true);
///     }
/// }
///
/// let closed = Cell::new(false);
/// drop(Box::pin(Guarded { inner: (), closed: &closed }));
/// assert!(closed.get());
/// ```
///
/// Without this argument, a `Drop` impl for the type is a compile error (a conflicting
/// implementation of the generated `SMustNotImplDrop` trait):
///
/// ```compile_fail,E0119
/// use holdfast::holdfast;
///
/// #[holdfast]
/// struct S<T> {
///     #[pin]
///     inner: T,
/// }
///
/// impl<T> Drop for S<T> {
///     fn drop(&mut self) {} // could move `inner` out of its pin
/// }
/// ```
///
/// ## Visibility
///
/// The projection types and methods have the item's visibility, except that a `pub` item's
/// are `pub(crate)`; each projected field keeps the field's own visibility.
///
/// ## `crate = path`
///
/// The generated code finds this crate as `::holdfast`, which works in every edition as
/// long as the crate can be named `holdfast` (a plain dependency, or one renamed and then
/// aliased back with `extern crate hf as holdfast;` at the crate root). A dependency
/// renamed in the manifest (`hf = { package = "holdfast", .. }`), or holdfast reached
/// through another crate that re-exports it, needs the path spelled out, as a `use`
/// declaration would take it; `#[pinned_drop]` takes the same argument:
///
/// ```
/// extern crate holdfast as hf; // stands for `hf = { package = "holdfast", .. }`
/// # mod facade { pub use ::holdfast; }
///
/// #[hf::holdfast(crate = hf)]
/// struct Renamed {
///     #[pin]
///     inner: u8,
/// }
///
/// // A crate that re-exports holdfast as `facade::holdfast`:
/// #[facade::holdfast::holdfast(crate = facade::holdfast, PinnedDrop)]
/// struct Facade {
///     #[pin]
///     inner: u8,
/// }
///
/// #[facade::holdfast::pinned_drop(crate = facade::holdfast)]
/// impl PinnedDrop for Facade {
///     fn drop(self: core::pin::Pin<&mut Self>) {}
/// }
/// # drop(Box::pin(Facade { inner: 1 }));
/// # let _ = Box::pin(Renamed { inner: 1 }).as_mut().project();
/// ```
///
/// Without the argument, a renamed dependency fails where the generated code names
/// `::holdfast` ("could not find `holdfast`"): add `crate = <its name>`.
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
/// the attribute takes one argument only, `crate = path`, as `#[holdfast]` does. Anything
/// else is a compile error that says what is wrong, at the tokens at fault:
///
/// ```compile_fail
/// use holdfast::{holdfast, pinned_drop};
///
/// #[holdfast(PinnedDrop)]
/// struct S {
///     #[pin]
///     inner: u8,
/// }
///
/// #[pinned_drop]
/// impl PinnedDrop for S {
///     fn drop(&mut self) {} // error: `drop` must take `self: Pin<&mut Self>`
/// }
/// ```
///
/// The body stays safe code. A `#[pinned_drop]` impl for a type declared without the
/// `PinnedDrop` argument is a compile error too:
///
/// ```compile_fail
/// use std::pin::Pin;
///
/// use holdfast::{holdfast, pinned_drop};
///
/// #[holdfast] // no `PinnedDrop` argument
/// struct S {
///     #[pin]
///     inner: u8,
/// }
///
/// #[pinned_drop]
/// impl PinnedDrop for S {
///     fn drop(self: Pin<&mut Self>) {}
/// }
/// ```
///
/// The body is moved into a free function, where `self` becomes an ordinary parameter and
/// `Self` the impl's self type. Inside macro arguments (`matches!`, `format!`, ...) that
/// rewrite works on tokens, which cannot reach `self` captured in a format string
/// (`"{self}"`; write `"{}", self`), and for an enum with a lifetime parameter read
/// `Self::A {}` as a constant before a block (write `Self::A { .. }`) and, with type
/// parameters as well, `Self::MAX { y }` as a struct variant with the field `y`.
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
/// ```
/// use std::pin::Pin;
///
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
///
/// // `S<u8>` is `Unpin`, so a pinned one gives `&mut` access to the whole value.
/// let mut s = S { a: 1u8, b: 2 };
/// let whole: &mut S<u8> = Pin::new(&mut s).get_mut();
/// whole.a = 3;
/// ```
///
/// Where the impl does not hold, the type is not `Unpin`:
///
/// ```compile_fail,E0277
/// # use std::marker::PhantomPinned;
/// # use holdfast::{holdfast, UnsafeUnpin};
/// # #[holdfast(UnsafeUnpin)]
/// # struct S<T> {
/// #     #[pin]
/// #     a: T,
/// #     b: u8,
/// # }
/// # unsafe impl<T: Unpin> UnsafeUnpin for S<T> {}
/// fn assert_unpin<T: Unpin>() {}
/// assert_unpin::<S<PhantomPinned>>(); // error: the impl needs `PhantomPinned: Unpin`
/// ```
///
/// Without any impl the type is never `Unpin`. For a `#[holdfast]` type without the argument,
/// an impl of this trait conflicts with the one the attribute generates (E0119).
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
    /// impl of `S` is its only caller. The derive of a type declared `#[holdfast(PinnedDrop)]`
    /// requires it, so its message is the one for a missing `#[pinned_drop]` impl.
    #[holdfast_macros::__diagnostic(on_unimplemented(
        message = "`{Self}` is declared `#[holdfast(PinnedDrop)]` but has no `#[pinned_drop] impl PinnedDrop for {Self}`",
        label = "this argument promises a `#[pinned_drop]` impl",
        note = "write the destructor: `#[pinned_drop] impl PinnedDrop for {Self} {{ fn drop(self: Pin<&mut Self>) {{ ... }} }}`",
        note = "or, for a type without a destructor, remove the `PinnedDrop` argument"
    ))]
    pub trait PinnedDrop {
        /// Runs the drop code of `self`.
        ///
        /// # Safety
        ///
        /// Only the generated `Drop::drop` of the type may call this, once, on the value being
        /// dropped; the value is not used again afterwards except to drop its fields.
        unsafe fn drop(self: Pin<&mut Self>);
    }

    /// For generated code: a type that is `Unpin` exactly when `T` is, and `UnsafeUnpin`
    /// exactly when `T` is.
    ///
    /// The `Unpin` impl of a `#[holdfast]` type has one bound `PinnedField<'pin, F>: Unpin`
    /// for each pinned field type `F`, so that where such a type is not `Unpin` the
    /// compiler's note says which pinned field keeps it so ("required for
    /// `PinnedField<'_, F>` to implement `Unpin`"). The lifetime `'a` puts an impl parameter
    /// into every such
    /// bound (and into `PinnedField<'pin, PhantomPinned>: Unpin` or
    /// `PinnedField<'pin, Self>: UnsafeUnpin`): a where-clause that names no parameter of the
    /// impl is checked once, where the impl is written, so one that is false (a pinned
    /// `PhantomPinned`, the whole point of a `!Unpin` type) would be a compile error there
    /// instead of simply never holding.
    ///
    /// Because `PinnedField` belongs to this crate, the compiler cannot prove from the user's
    /// crate that `PinnedField<'pin, F>` is not `Unpin`; a user `impl Unpin for S<Concrete>`
    /// (say, with a local trait object as `F`) therefore overlaps the generated impl and is
    /// rejected as a conflicting implementation. The `Unpin` impl is written out rather
    /// than left to the auto-trait rules: each layer of nested `#[holdfast]` types then costs
    /// the trait solver two steps (this impl, then `F: Unpin`), not four, so deep
    /// combinator chains stay within the compiler's recursion limit. Never constructed.
    pub struct PinnedField<'a, T: ?Sized>(PhantomData<&'a ()>, PhantomData<T>);

    impl<T: ?Sized + Unpin> Unpin for PinnedField<'_, T> {}

    // SAFETY: the impl forwards the user's promise for `T` unchanged; `PinnedField` holds no
    // value, so there is nothing of its own to pin.
    unsafe impl<T: ?Sized + UnsafeUnpin> UnsafeUnpin for PinnedField<'_, T> {}

    /// For generated code: `T` itself, for the field types of the projections.
    ///
    /// A trait object without a lifetime bound takes its default lifetime from what
    /// surrounds it: `*mut dyn Sync` as a field means `*mut (dyn Sync + 'static)`, but
    /// copied into `&'pin mut (*mut dyn Sync)` it would mean `'pin`. As the argument of this
    /// alias, whose parameter has no bounds, it means `'static` again, as in the field.
    pub type Unchanged<T> = T;

    /// For generated code: `core::marker::Sized`, so that `?Sized` means the same whatever
    /// the user's code calls `Sized`.
    pub use core::marker::Sized;

    /// For generated code: implemented by the derive for every type declared
    /// `#[holdfast(PinnedDrop)]`.
    ///
    /// Only those types call their [`PinnedDrop`] code, so the impl that `#[pinned_drop]`
    /// writes calls [`pinned_drop_is_declared`] on its type: a `#[pinned_drop]` impl for any
    /// other type, whose body would never run, is a compile error. Compilers before 1.78
    /// name only the trait, hence its name; later ones show the message below.
    #[holdfast_macros::__diagnostic(on_unimplemented(
        message = "`{Self}` has a `#[pinned_drop]` impl but is not declared `#[holdfast(PinnedDrop)]`",
        label = "this destructor would never run",
        note = "declare `{Self}` with `#[holdfast(PinnedDrop)]`, or add `PinnedDrop` to the arguments of its `#[holdfast(...)]`: only then does its generated `Drop` call this impl"
    ))]
    pub trait TypeMustBeDeclaredWithHoldfastPinnedDrop {}

    /// For generated code: compiles only for types declared `#[holdfast(PinnedDrop)]`.
    #[inline(always)]
    pub fn pinned_drop_is_declared<T: ?Sized + TypeMustBeDeclaredWithHoldfastPinnedDrop>() {}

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

    /// For generated code: imported under the names that a generated pattern binds, in the
    /// body that binds them. A name that resolves to a function is a new binding, where a
    /// const, unit struct or unit variant of the user's with that name would make the
    /// pattern match against it instead. An import costs the compiler less than a function
    /// of each name would.
    pub fn shield() {}
}

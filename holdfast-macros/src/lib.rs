//! Procedural macros of the `holdfast` crate. Depend on `holdfast`, not on this crate.
//!
//! The expansion is done by a C++ core linked into this crate; the Rust code here only
//! converts tokens for it (see `bridge`).
//!
//! `#[holdfast]` checks where it stands and hands the item to the internal derive, which
//! generates the projection; `#[pinned_drop]` turns an `impl PinnedDrop` block into the
//! destructor that the derive's `Drop` impl calls.
extern crate proc_macro;

mod bridge;

use proc_macro::TokenStream;

/// Gives a struct or an enum safe pin projection.
///
/// Mark with `#[pin]` the fields that must stay pinned; every other field is projected to
/// a plain reference. For
///
/// ```ignore
/// use std::pin::Pin;
/// use holdfast::holdfast;
///
/// #[holdfast(project = FutProj)]
/// struct Timeout<F> {
///     #[pin]
///     future: F,
///     polls: u32,
/// }
///
/// impl<F: std::future::Future> Timeout<F> {
///     fn poll_once(self: Pin<&mut Self>) {
///         let this = self.project();
///         let _future: Pin<&mut F> = this.future;
///         *this.polls += 1;
///     }
/// }
/// ```
///
/// the attribute generates:
///
/// - `fn project(self: Pin<&mut Self>)`, returning a projection with a `Pin<&mut _>` for
///   each `#[pin]` field and a `&mut _` for every other field;
/// - `fn project_ref(self: Pin<&Self>)`, the same with `Pin<&_>` and `&_`;
/// - with the `project_replace` argument, `fn project_replace(self: Pin<&mut Self>, value:
///   Self)`, which replaces the value in place and returns its unpinned fields by value
///   (the pinned ones are dropped in place);
/// - the projection types. They are hidden unless named: `project = Name`,
///   `project_ref = Name` and `project_replace = Name` name them, so that they can be
///   written in signatures and, for enums, matched on. For an enum the projections are
///   enums with the same variants;
/// - an `Unpin` implementation that holds exactly when every `#[pin]` field is `Unpin`;
///   with the `UnsafeUnpin` argument it holds when the type implements
///   `holdfast::UnsafeUnpin` instead (an `unsafe` promise by the user), with `!Unpin` never;
/// - a guard that makes a `Drop` implementation for the type a compile error, since
///   `drop(&mut self)` could move pinned fields. For a destructor, pass the `PinnedDrop`
///   argument and write it with [`macro@pinned_drop`];
/// - a check that rejects `#[repr(packed)]`: fields of a packed struct may be unaligned,
///   and references to pinned fields of it cannot be made.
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
/// ```ignore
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
/// ```ignore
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
/// ```
///
/// ## `UnsafeUnpin`
///
/// The type is `Unpin` exactly where you implement `holdfast::UnsafeUnpin` for it, instead
/// of where all `#[pin]` fields are `Unpin`. The impl is `unsafe`: it promises that nothing
/// relies on the pinned fields staying put wherever it applies.
///
/// ```ignore
/// #[holdfast(UnsafeUnpin)]
/// struct Handle<T> {
///     #[pin]
///     inner: T,
/// }
///
/// // SAFETY: `inner` is only ever accessed through `Pin<&mut T>` with `T: Unpin`.
/// unsafe impl<T: Unpin> holdfast::UnsafeUnpin for Handle<T> {}
/// ```
///
/// ## `!Unpin`
///
/// The type is never `Unpin`, whatever its fields, as if it held a `PhantomPinned`. Useful
/// for a type whose address is handed out (an intrusive list node). Cannot be combined with
/// `UnsafeUnpin`.
///
/// ```ignore
/// #[holdfast(!Unpin)]
/// struct Node {
///     next: *const Node,
/// }
/// ```
///
/// ## `PinnedDrop`
///
/// The type has a destructor, written with [`macro@pinned_drop`]; it receives the value
/// pinned, so it can project. Without this argument a `Drop` impl for the type is a compile
/// error. Cannot be combined with `project_replace`, which takes the old value apart
/// without running its destructor.
///
/// ```ignore
/// #[holdfast(PinnedDrop)]
/// struct Guarded<T> {
///     #[pin]
///     inner: T,
///     closed: bool,
/// }
///
/// #[pinned_drop]
/// impl<T> PinnedDrop for Guarded<T> {
///     fn drop(self: Pin<&mut Self>) {
///         *self.project().closed = true;
///     }
/// }
/// ```
///
/// ## Visibility
///
/// The projection types and methods have the item's visibility, except that a `pub` item's
/// are `pub(crate)`; each projected field keeps the field's own visibility.
#[proc_macro_attribute]
pub fn holdfast(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::MacroKind::Holdfast, [args, input])
}

/// Writes the destructor of a `#[holdfast(PinnedDrop)]` type.
///
/// A destructor of a type with pinned fields must not move them, so it receives the value
/// pinned:
///
/// ```ignore
/// use std::pin::Pin;
/// use holdfast::{holdfast, pinned_drop};
///
/// #[holdfast(PinnedDrop)]
/// struct Connection<T> {
///     #[pin]
///     socket: T,
/// }
///
/// #[pinned_drop]
/// impl<T> PinnedDrop for Connection<T> {
///     fn drop(self: Pin<&mut Self>) {
///         let _socket: Pin<&mut T> = self.project().socket;
///     }
/// }
/// ```
///
/// The attribute turns the block into the implementation that the `Drop` implementation
/// generated by `#[holdfast(PinnedDrop)]` calls, once per drop, on the value where it was
/// pinned; `drop` is a safe method whose body may use `self` and `Self` as usual.
///
/// The block must implement `PinnedDrop` (no import needed, no `unsafe impl`) for a type
/// written as a path, and hold exactly one item: `fn drop(self: Pin<&mut Self>)`, with or
/// without `mut`, with any path to `Pin` and any lifetime, safe and returning `()`. The
/// attribute takes no arguments. Anything else is a compile error at the tokens at fault.
#[proc_macro_attribute]
pub fn pinned_drop(args: TokenStream, input: TokenStream) -> TokenStream {
    bridge::expand(bridge::MacroKind::PinnedDrop, [args, input])
}

#[doc = "Implementation detail of the `holdfast` crate. - **do not use directly**"]
#[doc(hidden)]
#[proc_macro_derive(__HoldfastInternalDerive, attributes(pin))]
pub fn __holdfast_internal_derive(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::MacroKind::Derive, [input])
}

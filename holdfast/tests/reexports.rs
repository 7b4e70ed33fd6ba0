//! The items of `holdfast::__private` that generated code takes for the standard ones are the
//! standard ones (a look-alike would let generated code compile and then break its safety),
//! and the other items have the shape generated code uses.

#![allow(dead_code)]

use std::cell::Cell;
use std::marker::PhantomPinned;

use holdfast::__private;
use holdfast::__private::PinnedDrop;

// The checks that are about types are decided by the type checker: if one breaks, this file
// stops compiling.

fn pin_is_core_pin(place: &mut u8) -> core::pin::Pin<&mut u8> {
    __private::Pin::new(place)
}

fn pin_new_unchecked_is_core_pin(place: &mut String) -> core::pin::Pin<&mut String> {
    // SAFETY: `String` is `Unpin`, so nothing relies on it staying pinned.
    unsafe { __private::Pin::new_unchecked(place) }
}

const _: core::marker::PhantomData<str> = __private::PhantomData;
const _: core::marker::PhantomPinned = __private::PhantomPinned;

struct PinnedButUnpin(PhantomPinned);

// Only the standard `Unpin` overrides the `PhantomPinned` field for the bound below.
impl __private::Unpin for PinnedButUnpin {}

fn unpin_is_core_unpin() {
    fn bound<T: core::marker::Unpin>() {}
    bound::<PinnedButUnpin>();
}

#[allow(unused_assignments)]
fn ptr_read_is_core_ptr_read() -> unsafe fn(*const String) -> String {
    // Every function has a type of its own, so this assignment compiles only if both paths
    // name the same function.
    let mut read = core::ptr::read::<String>;
    read = __private::ptr::read::<String>;
    read
}

// The derive registers `pin` as its helper attribute (on the item, the arguments the front
// end would write).
#[derive(holdfast::__private::__HoldfastInternalDerive)]
#[pin(__private())]
struct Marked {
    #[pin]
    pinned: u8,
    unpinned: u8,
}

// The attribute macros are exported at the crate root.
#[allow(unused_imports)]
use holdfast::{holdfast, pinned_drop};

struct CountsDrops<'a>(&'a Cell<u32>);

impl __private::Drop for CountsDrops<'_> {
    fn drop(&mut self) {
        self.0.set(self.0.get() + 1);
    }
}

#[test]
fn drop_is_core_drop() {
    let drops = Cell::new(0);
    drop(CountsDrops(&drops));
    assert_eq!(drops.get(), 1);
}

/// Records the address its pinned drop code ran at.
struct Node<'a> {
    dropped_at: &'a Cell<Option<usize>>,
    _pinned: PhantomPinned,
}

// As `#[pinned_drop]` rewrites it: `drop` is the only item to write.
impl PinnedDrop for Node<'_> {
    unsafe fn drop(self: __private::Pin<&mut Self>) {
        assert!(
            self.dropped_at.get().is_none(),
            "pinned drop code ran twice"
        );
        self.dropped_at.set(Some(&*self as *const Self as usize));
    }
}

// As `#[holdfast(PinnedDrop)]` emits it: the marker the rewritten impl checks, and `Drop`.
impl __private::TypeMustBeDeclaredWithHoldfastPinnedDrop for Node<'_> {}

impl __private::Drop for Node<'_> {
    fn drop(&mut self) {
        unsafe {
            let pinned = __private::Pin::new_unchecked(self);
            PinnedDrop::drop(pinned);
        }
    }
}

#[test]
fn pinned_drop_runs_from_the_generated_drop_on_the_pinned_place() {
    let dropped_at = Cell::new(None);
    let node = Box::pin(Node {
        dropped_at: &dropped_at,
        _pinned: PhantomPinned,
    });
    let at = &*node as *const Node as usize;
    drop(node);
    assert_eq!(dropped_at.get(), Some(at));
}

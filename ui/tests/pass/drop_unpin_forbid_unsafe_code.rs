// A crate that forbids `unsafe` code can use `!Unpin` and `PinnedDrop`: the `unsafe impl` of
// `!Unpin`, the `unsafe` block of the generated `Drop` and the `unsafe fn` of the pinned
// destructor carry the span of the macro call, not the span of the argument, so the lint
// does not count them as the crate's own. (The default mode's items are covered with the
// projection methods in pass/derive/forbid_unsafe_code.rs.)
#![forbid(unsafe_code)]

use std::cell::Cell;
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[holdfast(!Unpin)]
pub struct Never<T> {
    #[pin]
    pinned: T,
    unpinned: u8,
}

#[holdfast(!Unpin, project = NeverProj)]
pub enum NeverEnum<T> {
    A(#[pin] T, u8),
    B,
}

#[holdfast(PinnedDrop)]
pub struct Guard<'a> {
    #[pin]
    pinned: u8,
    dropped: &'a Cell<bool>,
}

#[pinned_drop]
impl PinnedDrop for Guard<'_> {
    fn drop(self: Pin<&mut Self>) {
        self.project().dropped.set(true);
    }
}

fn main() {
    let dropped = Cell::new(false);
    drop(Box::pin(Guard {
        pinned: 0,
        dropped: &dropped,
    }));
    assert!(dropped.get());

    let mut n = Box::pin(Never {
        pinned: 1u8,
        unpinned: 2,
    });
    let p = n.as_mut().project();
    let _: Pin<&mut u8> = p.pinned;
    *p.unpinned += 1;
    assert_eq!(*n.as_ref().project_ref().unpinned, 3);

    let mut e = Box::pin(NeverEnum::A(3u8, 4));
    assert!(matches!(e.as_mut().project(), NeverProj::A(_, 4)));
}

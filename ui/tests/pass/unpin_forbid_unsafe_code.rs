// A crate that forbids `unsafe` code can use `!Unpin`: the `unsafe impl` that this mode
// writes carries the span of the macro call, not the span of the argument, so the lint does
// not count it as the crate's own. (The default mode's items are covered with the
// projection methods in pass/derive/forbid_unsafe_code.rs.)
#![forbid(unsafe_code)]

use std::pin::Pin;

use holdfast::holdfast;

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

fn main() {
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

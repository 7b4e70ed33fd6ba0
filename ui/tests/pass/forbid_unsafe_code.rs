// A crate that forbids `unsafe` code can use holdfast: the `unsafe` that the macros write
// carries the span of the macro call, so the lint does not count it as the crate's own.
#![forbid(unsafe_code)]

use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::holdfast;

#[holdfast(project_replace)]
pub struct Conditional<T> {
    #[pin]
    pinned: T,
    unpinned: u8,
}

#[holdfast(!Unpin, project = NeverProj, project_ref = NeverRef, project_replace = NeverOwn)]
pub enum Never<T> {
    A(#[pin] T, u8),
    B,
}

fn main() {
    let mut c = Box::pin(Conditional {
        pinned: PhantomPinned,
        unpinned: 1,
    });
    *c.as_mut().project().unpinned += 1;
    let old = c.as_mut().project_replace(Conditional {
        pinned: PhantomPinned,
        unpinned: 5,
    });
    assert_eq!(old.unpinned, 2);

    let mut n = Box::pin(Never::A(3u8, 4));
    if let NeverProj::A(pinned, _) = n.as_mut().project() {
        let pinned: Pin<&mut u8> = pinned;
        assert_eq!(*pinned, 3);
    }
    if let NeverRef::A(_, unpinned) = n.as_ref().project_ref() {
        assert_eq!(*unpinned, 4);
    }
    assert!(matches!(n.as_mut().project_replace(Never::B), NeverOwn::A(_, 4)));
}

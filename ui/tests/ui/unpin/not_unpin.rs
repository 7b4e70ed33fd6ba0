// Where a pinned field is not `Unpin`, or with `!Unpin`, or with `UnsafeUnpin` and no user
// impl, the type is not `Unpin`: safe code cannot take it out of its pin.
use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::holdfast;

#[holdfast]
pub struct Conditional<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[holdfast(!Unpin)]
pub struct Never {
    #[pin]
    pinned: u8,
}

#[holdfast(UnsafeUnpin)]
pub struct NotPromised {
    #[pin]
    pinned: u8,
}

pub fn conditional(p: Pin<&mut Conditional<PhantomPinned, u8>>) -> &mut Conditional<PhantomPinned, u8> {
    Pin::into_inner(p)
}

pub fn never(p: Pin<&mut Never>) -> &mut Never {
    Pin::into_inner(p)
}

pub fn not_promised(p: Pin<&mut NotPromised>) -> &mut NotPromised {
    Pin::into_inner(p)
}

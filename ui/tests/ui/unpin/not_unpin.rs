// With `UnsafeUnpin` and no user impl of it the type is not `Unpin`: safe code cannot take it
// out of its pin, and the compiler says which impl is missing. (That a pinned field that is
// not `Unpin`, or `!Unpin`, keeps the type from being `Unpin` is checked in
// holdfast/tests/unpin.rs.)
use std::pin::Pin;

use holdfast::holdfast;

#[holdfast(UnsafeUnpin)]
pub struct NotPromised {
    #[pin]
    pinned: u8,
}

pub fn not_promised(p: Pin<&mut NotPromised>) -> &mut NotPromised {
    Pin::into_inner(p)
}

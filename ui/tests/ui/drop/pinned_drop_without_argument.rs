// A pinned destructor for a type derived without `PinnedDrop` would never run: it conflicts
// with the placeholder that the derive writes then.
use std::pin::Pin;

use holdfast::holdfast;

#[holdfast]
pub struct S {
    #[pin]
    pinned: u8,
}

impl holdfast::__private::PinnedDrop for S {
    unsafe fn drop(self: Pin<&mut Self>) {}
}

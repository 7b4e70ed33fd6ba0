// A user `impl Unpin` for a `#[holdfast]` type could make it `Unpin` while a pinned field is
// not, and safe code could then move that field out of its pin. It is a conflicting
// implementation in the default mode and with `!Unpin`, and with `UnsafeUnpin` too (there the
// user's `unsafe impl UnsafeUnpin` says when the type is `Unpin`).
use holdfast::holdfast;

#[holdfast]
pub struct Conditional<T> {
    #[pin]
    pinned: T,
}

impl<T> Unpin for Conditional<T> {}

#[holdfast(!Unpin)]
pub struct Never<T> {
    #[pin]
    pinned: T,
}

impl<T> Unpin for Never<T> {}

#[holdfast(UnsafeUnpin)]
pub struct Promised<T> {
    #[pin]
    pinned: T,
}

impl<T> Unpin for Promised<T> {}

// A user `impl Drop` gets `&mut Self` and could move a pinned field: without `PinnedDrop` it
// conflicts with the generated guard, also when the pinned field is not `Sized`; with
// `PinnedDrop` it conflicts with the generated `Drop` impl.
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[holdfast]
pub struct Plain<T> {
    #[pin]
    pinned: T,
}

impl<T> Drop for Plain<T> {
    fn drop(&mut self) {}
}

pub trait Local {}

#[holdfast]
pub struct Unsized {
    x: u8,
    #[pin]
    f: dyn Local,
}

impl Drop for Unsized {
    fn drop(&mut self) {}
}

#[holdfast(PinnedDrop)]
pub struct WithPinnedDrop {
    #[pin]
    pinned: u8,
}

#[pinned_drop]
impl PinnedDrop for WithPinnedDrop {
    fn drop(self: Pin<&mut Self>) {}
}

impl Drop for WithPinnedDrop {
    fn drop(&mut self) {}
}

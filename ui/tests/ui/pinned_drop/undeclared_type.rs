// A `#[pinned_drop]` impl for a type that no `#[holdfast(PinnedDrop)]` declared: no
// generated `Drop` would run it.
use std::pin::Pin;

use holdfast::pinned_drop;

pub struct Plain;

#[pinned_drop]
impl PinnedDrop for Plain {
    fn drop(self: Pin<&mut Self>) {}
}

pub struct Generic<T>(T);

#[pinned_drop]
impl<T> PinnedDrop for Generic<T> {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}

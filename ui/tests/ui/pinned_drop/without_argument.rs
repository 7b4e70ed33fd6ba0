// A pinned destructor for a type declared without the `PinnedDrop` argument would never
// run: the derive's placeholder impl makes it a conflicting implementation.
use core::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[holdfast]
pub struct S {
    #[pin]
    field: u8,
}

#[pinned_drop]
impl PinnedDrop for S {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}

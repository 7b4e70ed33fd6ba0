// `#[pinned_drop]` takes no arguments. The argument error is the only one, even for a block
// that is invalid as well; the placeholder impl it leaves keeps the `Drop` impl of the
// derive from reporting a missing `PinnedDrop` on top of it.
use holdfast::{holdfast, pinned_drop};

#[holdfast(PinnedDrop)]
pub struct S<T> {
    #[pin]
    field: T,
}

#[pinned_drop(x)]
impl<T> PinnedDrop for S<T> {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[holdfast(PinnedDrop)]
pub struct Invalid {
    #[pin]
    field: u8,
}

#[pinned_drop(a = 1)]
impl PinnedDrop for Invalid {
    const X: u8 = 0;
}

// A placeholder needs a path type to implement the trait for; without one, the missing
// implementation is reported too.
#[holdfast(PinnedDrop)]
pub struct NotAPath {
    #[pin]
    field: u8,
}

#[pinned_drop(x)]
impl PinnedDrop for &mut NotAPath {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

fn main() {}

// `UnsafeUnpin` decides only for `#[holdfast(UnsafeUnpin)]` types; for the others a user
// impl of it conflicts with the generated one, so it cannot look as if it meant something.
use holdfast::{holdfast, UnsafeUnpin};

#[holdfast]
pub struct Conditional<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T> UnsafeUnpin for Conditional<T> {}

#[holdfast(!Unpin)]
pub struct Never<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T> UnsafeUnpin for Never<T> {}

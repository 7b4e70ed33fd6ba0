// `UnsafeUnpin` is a promise about the pinned fields that the compiler cannot check, so
// implementing it must take `unsafe`.
use holdfast::UnsafeUnpin;

pub struct Slot<T> {
    pub value: T,
}

impl<T: Unpin> UnsafeUnpin for Slot<T> {}

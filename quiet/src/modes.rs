//! The `Unpin` and drop modes: `PinnedDrop`, `UnsafeUnpin`, `!Unpin`.

use core::pin::Pin;

use holdfast::{holdfast, pinned_drop, UnsafeUnpin};

/// Runs drop code on the pinned value.
#[derive(Debug)]
#[holdfast(PinnedDrop)]
pub struct Guarded<T> {
    /// Stays pinned.
    #[pin]
    pub inner: T,
    /// Set by the drop code.
    pub dropped: bool,
}

#[pinned_drop]
impl<T> PinnedDrop for Guarded<T> {
    fn drop(self: Pin<&mut Self>) {
        *self.project().dropped = true;
    }
}

/// `Unpin` where the user's promise says.
#[derive(Debug)]
#[holdfast(UnsafeUnpin)]
pub struct Promised<T> {
    /// Stays pinned.
    #[pin]
    pub inner: T,
}

// SAFETY: with `T: Unpin` nothing relies on `inner` staying in place.
#[allow(unsafe_code)]
unsafe impl<T: Unpin> UnsafeUnpin for Promised<T> {}

/// Never `Unpin`.
#[derive(Debug, Clone, Copy)]
#[holdfast(!Unpin, project = NeverProj)]
pub enum Never {
    /// A value.
    Value(#[pin] u8),
}

impl Never {
    /// The value.
    #[inline]
    #[must_use]
    pub fn get(self: Pin<&mut Self>) -> u8 {
        let NeverProj::Value(value) = self.project();
        *value
    }
}

//! Destructors written with `#[pinned_drop]` on generic types and enums, with attributes,
//! `mut self` and `Self` patterns in the body.

use core::cell::Cell;
use core::fmt::Debug;
use core::pin::Pin;

use holdfast::{holdfast, pinned_drop};

/// Counts its drops through a shared counter.
#[derive(Debug)]
#[holdfast(PinnedDrop)]
pub struct Counted<'count, T: Clone + Debug> {
    /// Stays pinned.
    #[pin]
    pub inner: T,
    /// Counts the drops.
    pub drops: &'count Cell<u32>,
}

#[pinned_drop]
impl<T: Clone + Debug> PinnedDrop for Counted<'_, T> {
    #[inline]
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        this.drops.set(this.drops.get() + 1);
    }
}

/// An enum whose destructor looks at its variant, through `mut self`.
#[derive(Debug)]
#[holdfast(PinnedDrop)]
pub enum State<'flag> {
    /// Running, with its flag.
    Running {
        /// Set when dropped while running.
        flag: &'flag Cell<bool>,
    },
    /// Done.
    Done,
}

#[pinned_drop]
impl PinnedDrop for State<'_> {
    #[inline]
    fn drop(mut self: Pin<&mut Self>) {
        if let Self::Running { flag } = &*self.as_mut() {
            flag.set(true);
        }
    }
}

/// Bounds both inline and in the where clause, which the destructor's signature repeats.
#[derive(Debug)]
#[holdfast(PinnedDrop)]
#[allow(clippy::type_repetition_in_bounds)]
pub struct Bounded<T: Clone>
where
    T: Debug,
{
    /// Stays pinned.
    #[pin]
    pub inner: T,
}

#[pinned_drop]
#[allow(clippy::type_repetition_in_bounds)]
impl<T: Clone> PinnedDrop for Bounded<T>
where
    T: Debug,
{
    #[inline]
    fn drop(self: Pin<&mut Self>) {
        let _inner: Pin<&mut T> = self.project().inner;
    }
}

/// A destructor whose body names the impl's lifetime, which the impl's header then uses
/// only once.
#[derive(Debug)]
#[holdfast(PinnedDrop)]
pub struct Borrowing<'data> {
    /// Stays pinned.
    #[pin]
    pub data: &'data Cell<u8>,
}

#[pinned_drop]
impl<'data> PinnedDrop for Borrowing<'data> {
    #[inline]
    fn drop(self: Pin<&mut Self>) {
        let data: &'data Cell<u8> = *self.project().data;
        data.set(0);
    }
}

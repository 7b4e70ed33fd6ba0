//! Public `#[holdfast]` types, for use from another crate (this crate's integration tests).
//!
//! Their projection types and methods are `pub(crate)`: only this crate projects, through
//! the public functions below. The crate writes no `unsafe` code; [`stream`] is a small
//! library of stream and sink adaptors as such crates export them.
#![deny(
    missing_docs,
    unreachable_pub,
    missing_debug_implementations,
    rust_2018_idioms,
    unsafe_code
)]

use core::marker::PhantomPinned;
use core::pin::Pin;

use holdfast::holdfast;

pub mod stream;

/// A value and how often it was reached through a projection.
#[derive(Debug)]
#[holdfast(project = CountedProj, project_replace)]
pub struct Counted<T> {
    /// The value, structurally pinned.
    #[pin]
    pub value: T,
    /// The count.
    pub hits: u32,
}

impl<T> Counted<T> {
    /// Counts one more hit and returns the pinned value.
    #[must_use]
    pub fn hit(self: Pin<&mut Self>) -> Pin<&mut T> {
        let CountedProj { value, hits } = self.project();
        *hits += 1;
        value
    }

    /// Replaces the value, returning the old count.
    pub fn reset(self: Pin<&mut Self>, value: T) -> u32 {
        self.project_replace(Self { value, hits: 0 }).hits
    }
}

/// A state with a pinned part.
#[derive(Debug)]
#[holdfast(project = StateProj)]
pub enum State<F> {
    /// Still running.
    Running(#[pin] F),
    /// Finished.
    Done(u32),
}

impl<F> State<F> {
    /// Whether the state is `Running`, seen through the projection.
    #[must_use]
    pub fn is_running(self: Pin<&mut Self>) -> bool {
        matches!(self.project(), StateProj::Running(_))
    }
}

/// Never moves once pinned.
#[derive(Debug, Default)]
pub struct Anchor(PhantomPinned);

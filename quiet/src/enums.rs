//! Enums with all three projection names.

use core::pin::Pin;

use holdfast::holdfast;

/// A state with a pinned value in one variant.
#[derive(Debug)]
#[holdfast(project = EitherProj, project_ref = EitherProjRef, project_replace = EitherOwned)]
pub enum Either<L, R> {
    /// The left value, pinned.
    Left(#[pin] L),
    /// The right value, pinned, and a counter.
    Right {
        /// Stays pinned.
        #[pin]
        value: R,
        /// Not pinned.
        seen: u32,
    },
    /// Nothing.
    Neither,
}

impl<L, R> Either<L, R> {
    /// Counts a visit of a right value.
    #[inline]
    #[must_use]
    pub fn visit(self: Pin<&mut Self>) -> Option<u32> {
        match self.project() {
            EitherProj::Right { seen, .. } => {
                *seen += 1;
                Some(*seen)
            }
            EitherProj::Left(_) | EitherProj::Neither => None,
        }
    }

    /// Whether this is a left value.
    #[inline]
    #[must_use]
    pub fn is_left(self: Pin<&Self>) -> bool {
        matches!(self.project_ref(), EitherProjRef::Left(_))
    }

    /// Leaves `Neither` behind and returns the counter of a right value that was there,
    /// with the pinned values dropped.
    #[inline]
    #[must_use]
    pub fn take(self: Pin<&mut Self>) -> Option<u32> {
        match self.project_replace(Self::Neither) {
            EitherOwned::Right { seen, .. } => Some(seen),
            EitherOwned::Left(_) | EitherOwned::Neither => None,
        }
    }
}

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

/// Variants of very different sizes, in the item and in its projections: the owned one
/// keeps the large unpinned field by value.
#[allow(variant_size_differences, clippy::large_enum_variant)]
#[derive(Debug, Clone, Copy)]
#[holdfast(project = SizesProj, project_ref = SizesProjRef, project_replace = SizesOwned)]
pub enum Sizes {
    /// Large.
    Large {
        /// Stays pinned.
        #[pin]
        tag: u8,
        /// Not pinned.
        data: [u8; 256],
    },
    /// Small.
    Small(#[pin] u8),
}

impl Sizes {
    /// Takes the large data out, leaving a small value.
    #[inline]
    #[must_use]
    pub fn take_data(mut self: Pin<&mut Self>) -> Option<[u8; 256]> {
        match self.as_mut().project() {
            SizesProj::Large { data, .. } => data[0] = 1,
            SizesProj::Small(_) => {}
        }
        if let SizesProjRef::Small(_) = self.as_ref().project_ref() {
            return None;
        }
        match self.project_replace(Self::Small(0)) {
            SizesOwned::Large { data, .. } => Some(data),
            SizesOwned::Small(_) => None,
        }
    }
}

/// What a variant and its fields allow holds for the same variant and fields of the
/// projections.
#[derive(Debug, Clone, Copy)]
#[holdfast(project = RetryProj, project_ref = RetryProjRef, project_replace = RetryOwned)]
pub enum Retry {
    /// Waiting.
    #[allow(clippy::option_option)]
    Waiting {
        /// Stays pinned.
        #[pin]
        timer: u8,
        /// Not pinned, allowed on the variant.
        next: Option<Option<u8>>,
    },
    /// Given up.
    GivenUp(#[allow(clippy::option_option)] Option<Option<u8>>),
}

impl Retry {
    /// The next attempt, leaving the value given up.
    #[inline]
    #[must_use]
    pub fn give_up(self: Pin<&mut Self>) -> Option<u8> {
        match self.project_replace(Self::GivenUp(None)) {
            RetryOwned::Waiting { next, .. } | RetryOwned::GivenUp(next) => next.flatten(),
        }
    }
}

//! Visibility: a public type whose pinned field has a private type, and types of every
//! visibility the user can write.

use core::pin::Pin;

use holdfast::holdfast;

/// Private to this module.
#[derive(Debug)]
struct Hidden(
    /// The value.
    u8,
);

/// Public, with a pinned field of a private type.
#[derive(Debug)]
#[holdfast(project = ExposedProj)]
pub struct Exposed {
    /// Stays pinned.
    #[pin]
    hidden: Hidden,
    /// Not pinned.
    pub count: u8,
}

impl Exposed {
    /// Makes one.
    #[inline]
    #[must_use]
    pub const fn new(value: u8) -> Self {
        Self {
            hidden: Hidden(value),
            count: 0,
        }
    }

    /// The hidden value.
    #[inline]
    #[must_use]
    pub fn hidden(self: Pin<&mut Self>) -> u8 {
        let ExposedProj { hidden, .. } = self.project();
        hidden.0
    }
}

/// Crate-visible, generic, with a pinned field of a private type.
#[derive(Debug)]
#[holdfast]
pub(crate) struct InCrate<T> {
    /// Stays pinned.
    #[pin]
    hidden: Hidden,
    /// Stays pinned.
    #[pin]
    value: T,
}

/// Visible in this module only, written the long way round.
#[allow(clippy::needless_pub_self)]
#[derive(Debug)]
#[holdfast(project_replace)]
pub(self) struct InModule<T> {
    /// Stays pinned.
    #[pin]
    hidden: Hidden,
    /// Not pinned.
    value: T,
}

/// Visible in the parent module.
#[derive(Debug)]
#[holdfast]
pub(super) struct InParent {
    /// Stays pinned.
    #[pin]
    hidden: Hidden,
}

/// Uses the non-public types.
#[inline]
#[must_use]
pub fn non_public(value: u8) -> u8 {
    let mut in_crate = InCrate {
        hidden: Hidden(value),
        value: 1_u8,
    };
    let in_crate = Pin::new(&mut in_crate).project();
    let mut in_module = InModule {
        hidden: Hidden(2),
        value: 3_u8,
    };
    let old = Pin::new(&mut in_module).project_replace(InModule {
        hidden: Hidden(4),
        value: 5,
    });
    let mut in_parent = InParent { hidden: Hidden(6) };
    let in_parent = Pin::new(&mut in_parent).project();
    in_crate.hidden.0 + *in_crate.value + old.value + in_parent.hidden.0
}

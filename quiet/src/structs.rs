//! Structs: named and tuple fields, with and without `project_replace`, with generics of
//! every kind.

use core::fmt::Debug;
use core::marker::PhantomPinned;
use core::mem;
use core::pin::Pin;

use holdfast::holdfast;

/// Named fields, one pinned, with an owned projection.
#[derive(Debug)]
#[holdfast(project_replace)]
pub struct Named<T> {
    /// Stays pinned.
    #[pin]
    pub pinned: T,
    /// Not pinned.
    pub count: u32,
}

impl<T> Named<T> {
    /// Adds one to the count.
    #[inline]
    #[must_use]
    pub fn bump(self: Pin<&mut Self>) -> u32 {
        let this = self.project();
        *this.count += 1;
        *this.count
    }

    /// Puts `new` in place and returns the old count.
    #[inline]
    #[must_use]
    pub fn reset(self: Pin<&mut Self>, new: T) -> u32 {
        self.project_replace(Self {
            pinned: new,
            count: 0,
        })
        .count
    }
}

/// Tuple fields, with projection types of its own names.
#[derive(Debug, Clone, Copy)]
#[holdfast(project = TupleProj, project_ref = TupleProjRef, project_replace = TupleOwned)]
pub struct Tuple(#[pin] pub PhantomPinned, pub u8);

impl Tuple {
    /// The unpinned field, through the shared projection.
    #[inline]
    #[must_use]
    pub fn second(self: Pin<&Self>) -> u8 {
        let TupleProjRef(_, second) = self.project_ref();
        *second
    }

    /// Sets the unpinned field and returns the old value.
    #[inline]
    #[must_use]
    pub fn swap(self: Pin<&mut Self>, value: u8) -> u8 {
        let TupleProj(_, second) = self.project();
        mem::replace(second, value)
    }

    /// Replaces the value and returns the old unpinned field.
    #[inline]
    #[must_use]
    pub fn replace(self: Pin<&mut Self>, value: u8) -> u8 {
        let TupleOwned(_, old) = self.project_replace(Self(PhantomPinned, value));
        old
    }
}

/// Lifetimes with bounds, a type parameter with inline bounds and a where clause, a
/// default, a const parameter, and a pinned field that names them.
#[derive(Debug)]
#[holdfast]
pub struct Generic<'long, 'short: 'long, T: Debug, const N: usize, U = u8>
where
    U: Default,
{
    /// Stays pinned.
    #[pin]
    pub items: [T; N],
    /// Not pinned.
    pub borrowed: &'short U,
    /// Not pinned.
    pub other: &'long mut T,
}

impl<T: Debug, const N: usize, U: Default> Generic<'_, '_, T, N, U> {
    /// The number of items, through the pinned field.
    #[inline]
    #[must_use]
    pub fn len(self: Pin<&mut Self>) -> usize {
        self.project().items.as_ref().get_ref().len()
    }

    /// Whether there are no items.
    #[inline]
    #[must_use]
    pub fn is_empty(self: Pin<&Self>) -> bool {
        self.project_ref().items.get_ref().is_empty()
    }
}

/// A private struct whose default projection names follow a lowercase name, with bounds
/// both inline and in the where clause.
#[allow(non_camel_case_types, clippy::type_repetition_in_bounds)]
#[holdfast]
struct r#type<V: Clone>
where
    V: Default,
{
    /// Stays pinned.
    #[pin]
    value: V,
}

/// Uses the private struct.
#[inline]
#[must_use]
pub fn private_struct_value(value: u8) -> u8 {
    let mut item = r#type { value };
    let pinned = Pin::new(&mut item);
    *pinned.project().value
}

/// `Self` in the field types.
#[derive(Debug)]
#[holdfast(project_replace)]
pub struct Link<'list> {
    /// Stays pinned.
    #[pin]
    pub next: Option<&'list Self>,
    /// Not pinned.
    pub previous: Option<&'list Self>,
}

impl Link<'_> {
    /// Whether there is a next link.
    #[inline]
    #[must_use]
    pub fn has_next(self: Pin<&mut Self>) -> bool {
        self.project().next.is_some()
    }
}

/// The owned projection holds the unpinned fields with their types as written, where
/// clippy looks at them as on the item: what the item and its fields allow holds there too.
#[allow(clippy::type_complexity, missing_debug_implementations)]
#[holdfast(project_replace)]
pub struct Callbacks<'callback> {
    /// Stays pinned.
    #[pin]
    pub state: u8,
    /// Not pinned, of a type too complex for clippy's taste.
    pub on_done: Option<
        &'callback dyn Fn(
            Result<(u8, &'callback dyn Fn(u8) -> Option<(u8, u16)>), (u16, u8)>,
        ) -> Option<(u8, u8)>,
    >,
    /// Not pinned, allowed on the field.
    #[allow(clippy::option_option)]
    pub retry: Option<Option<u8>>,
}

impl Callbacks<'_> {
    /// Takes the retry count out, leaving none.
    #[inline]
    #[must_use]
    pub fn take_retry(self: Pin<&mut Self>) -> Option<u8> {
        self.project_replace(Callbacks {
            state: 0,
            on_done: None,
            retry: None,
        })
        .retry
        .flatten()
    }
}

// The attributes written as `#[$a]` with `$a:meta` fragments: their tokens, the arguments
// included, then have the hygiene of the macro's caller, while what the macros generate
// around them has that of the `macro_rules!` body. `self` is hygienic, so each generated
// method and impl must spell it alike in its signature and body; every argument that
// generates code is here, for a struct and an enum, and through two layers of macros.
use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::UnsafeUnpin;

macro_rules! structure {
    ($a:meta, $name:ident) => {
        #[$a]
        pub struct $name<T> {
            #[pin]
            pinned: T,
            count: u8,
        }
    };
}

structure!(holdfast::holdfast(project_replace), Replaced);
structure!(holdfast::holdfast(project = P, project_ref = PR, project_replace = PO), Named);
structure!(holdfast::holdfast(PinnedDrop), Dropped);
structure!(holdfast::holdfast(UnsafeUnpin), Promised);
structure!(holdfast::holdfast(!Unpin), Never);

macro_rules! enumeration {
    ($a:meta, $name:ident) => {
        #[$a]
        pub enum $name<T> {
            A {
                #[pin]
                pinned: T,
                count: u8,
            },
            B(#[pin] T),
            C,
        }
    };
}

enumeration!(holdfast::holdfast(project = EP, project_ref = EPR, project_replace = EPO), Choice);

macro_rules! pinned_drop_impl {
    ($a:meta, $ty:ty) => {
        #[$a]
        impl<T> PinnedDrop for $ty {
            fn drop(self: Pin<&mut Self>) {
                *self.project().count += 1;
            }
        }
    };
}

pinned_drop_impl!(holdfast::pinned_drop, Dropped<T>);

// SAFETY: nothing relies on an `Unpin` pinned field staying put.
unsafe impl<T: Unpin> UnsafeUnpin for Promised<T> {}

macro_rules! outer {
    ($a:meta) => {
        macro_rules! inner {
            ($name:ident) => {
                #[$a]
                pub struct $name {
                    #[pin]
                    pinned: PhantomPinned,
                    count: u8,
                }
            };
        }
        inner!(Nested);
    };
}

outer!(holdfast::holdfast(project_replace = NestedOwned));

fn is_unpin<T: Unpin>() {}

fn main() {
    let mut replaced = Box::pin(Replaced { pinned: 1u8, count: 2 });
    let old = replaced.as_mut().project_replace(Replaced { pinned: 3, count: 4 });
    assert_eq!((old.count, replaced.count), (2, 4));

    let mut named = Box::pin(Named { pinned: 1u8, count: 2 });
    *named.as_mut().project().count += 1;
    let PO { count, .. } = named.as_mut().project_replace(Named { pinned: 0, count: 0 });
    assert_eq!((count, *named.as_ref().project_ref().count), (3, 0));

    drop(Dropped { pinned: 1u8, count: 2 });
    is_unpin::<Promised<u8>>();
    let mut never = Box::pin(Never { pinned: 1u8, count: 2 });
    *never.as_mut().project().count += 1;

    let mut choice = Box::pin(Choice::A { pinned: 1u8, count: 2 });
    assert!(matches!(choice.as_ref().project_ref(), EPR::A { count: 2, .. }));
    assert!(matches!(choice.as_mut().project_replace(Choice::C), EPO::A { count: 2, .. }));
    assert!(matches!(choice.as_mut().project(), EP::C));

    let mut nested = Box::pin(Nested { pinned: PhantomPinned, count: 1 });
    let NestedOwned { count, .. } =
        nested.as_mut().project_replace(Nested { pinned: PhantomPinned, count: 2 });
    assert_eq!((count, nested.count), (1, 2));
}

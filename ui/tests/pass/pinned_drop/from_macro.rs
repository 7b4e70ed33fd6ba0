// Types and pinned destructors that `macro_rules!` writes, from fragments.
use std::cell::Cell;
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

macro_rules! counted {
    ($name:ident, $field:ident: $ty:ty, $self_ty:ty) => {
        #[holdfast(PinnedDrop)]
        pub struct $name<'a> {
            #[pin]
            $field: $ty,
            drops: &'a Cell<u32>,
        }

        #[pinned_drop]
        impl PinnedDrop for $self_ty {
            fn drop(self: Pin<&mut Self>) {
                self.drops.set(self.drops.get() + 1);
            }
        }
    };
}

counted!(Fragments, value: u8, Fragments<'_>);

macro_rules! with_item {
    ($item:item) => {
        #[pinned_drop]
        $item
    };
}

#[holdfast(PinnedDrop)]
pub struct Whole<'a> {
    drops: &'a Cell<u32>,
}

with_item! {
    impl PinnedDrop for Whole<'_> {
        fn drop(self: Pin<&mut Self>) {
            self.drops.set(self.drops.get() + 10);
        }
    }
}

fn main() {
    let drops = Cell::new(0);
    drop(Fragments {
        value: 1,
        drops: &drops,
    });
    drop(Whole { drops: &drops });
    assert_eq!(drops.get(), 11);
}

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

// A `$body:block` fragment as the body, after a where clause that the generated inner
// function repeats with its trailing comma.
static BLOCK_DROPS: std::sync::atomic::AtomicU32 = std::sync::atomic::AtomicU32::new(0);

macro_rules! with_body {
    ($body:block) => {
        #[pinned_drop]
        impl<T> PinnedDrop for Bounded<T>
        where
            T: Copy,
        {
            fn drop(self: Pin<&mut Self>) $body
        }
    };
}

#[holdfast(PinnedDrop)]
pub struct Bounded<T>
where
    T: Copy,
{
    #[pin]
    value: T,
}

with_body!({
    BLOCK_DROPS.fetch_add(1, std::sync::atomic::Ordering::Relaxed);
});

fn main() {
    drop(Bounded { value: 1u8 });
    assert_eq!(BLOCK_DROPS.load(std::sync::atomic::Ordering::Relaxed), 1);
    let drops = Cell::new(0);
    drop(Fragments {
        value: 1,
        drops: &drops,
    });
    drop(Whole { drops: &drops });
    assert_eq!(drops.get(), 11);
}

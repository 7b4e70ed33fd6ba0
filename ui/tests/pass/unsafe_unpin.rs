// A user's `UnsafeUnpin` promise on a `#[holdfast(UnsafeUnpin)]` type: the trait is public,
// implementable outside holdfast, and the type is `Unpin` where the promise holds.
use holdfast::{holdfast, UnsafeUnpin};

#[holdfast(UnsafeUnpin)]
pub struct Slot<T> {
    pub value: T,
    pub uses: u32,
}

// SAFETY: no field of `Slot` is pinned.
unsafe impl<T: Unpin> UnsafeUnpin for Slot<T> {}

fn promised<T: UnsafeUnpin>() {}

fn moves_out<T: Unpin>(pinned: core::pin::Pin<&mut T>) -> &mut T {
    core::pin::Pin::into_inner(pinned)
}

fn main() {
    promised::<Slot<u8>>();
    let mut slot = Slot {
        value: 7u8,
        uses: 0,
    };
    let slot = moves_out(core::pin::Pin::new(&mut slot));
    slot.uses += 1;
    assert_eq!((slot.value, slot.uses), (7, 1));
}

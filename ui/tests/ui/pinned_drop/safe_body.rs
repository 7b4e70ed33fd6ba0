// The rewritten `drop` is an `unsafe fn`, but the body the user wrote stays safe code: it is
// moved into a safe function of its own. And the rewritten method cannot be called from
// safe code, which could run the destructor of a value that stays in use.
use core::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[holdfast(PinnedDrop)]
pub struct S {
    #[pin]
    field: u8,
    ptr: *const u8,
}

#[pinned_drop]
impl PinnedDrop for S {
    fn drop(self: Pin<&mut Self>) {
        let _value = *self.ptr;
    }
}

pub fn drop_early(value: Pin<&mut S>) {
    holdfast::__private::PinnedDrop::drop(value);
}

fn main() {}

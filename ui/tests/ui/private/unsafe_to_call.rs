// The helpers of generated code take raw pointers or run drop code on a pinned value: each
// must be `unsafe` to call, or safe code could reach them through `__private`.
use core::pin::Pin;

use holdfast::__private::{PinnedDrop, UnsafeDropInPlaceGuard, UnsafeOverwriteGuard};

pub struct Node;

impl PinnedDrop for Node {
    unsafe fn drop(self: Pin<&mut Self>) {}
}

pub fn drop_guard(place: *mut u8) -> UnsafeDropInPlaceGuard<u8> {
    UnsafeDropInPlaceGuard::new(place)
}

pub fn overwrite_guard(place: *mut u8) -> UnsafeOverwriteGuard<u8> {
    UnsafeOverwriteGuard::new(place, 0)
}

pub fn pinned_drop(node: Pin<&mut Node>) {
    PinnedDrop::drop(node);
}

// The one method must be `fn drop(self: Pin<&mut Self>)`: safe, returning nothing, with the
// pinned receiver written out. One error each, at the tokens at fault.
use holdfast::pinned_drop;

pub struct A;
pub struct B;
pub struct C;
pub struct D;
pub struct E;
pub struct F;
pub struct G;
pub struct H;
pub struct I;
pub struct J;
pub struct K;

#[pinned_drop]
impl PinnedDrop for A {
    fn drop2(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for B {
    fn drop(self: core::pin::Pin<&mut Self>) -> u8 {}
}

#[pinned_drop]
impl PinnedDrop for C {
    fn drop() {}
}

#[pinned_drop]
impl PinnedDrop for D {
    fn drop(&mut self) {}
}

#[pinned_drop]
impl PinnedDrop for E {
    fn drop(self: core::pin::Pin<&Self>) {}
}

#[pinned_drop]
impl PinnedDrop for F {
    fn drop(self: core::pin::Pin<&mut F>) {}
}

#[pinned_drop]
impl PinnedDrop for G {
    fn drop(self: core::pin::Pin<Box<Self>>) {}
}

#[pinned_drop]
impl PinnedDrop for H {
    fn drop(this: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for I {
    fn drop(self: core::pin::Pin<&mut Self>, x: u8) {}
}

#[pinned_drop]
impl PinnedDrop for J {
    unsafe fn drop(self: core::pin::Pin<&mut Self>) {}
}

// The receiver is checked before `unsafe`.
#[pinned_drop]
impl PinnedDrop for K {
    unsafe fn drop(&mut self) {}
}

fn main() {}

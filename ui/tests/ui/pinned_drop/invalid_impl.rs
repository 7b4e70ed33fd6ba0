// Blocks that are not one `fn drop(self: Pin<&mut Self>)` implementing `PinnedDrop` for a
// type written as a path: each gets one error at the tokens at fault. Every block is for a
// type of its own, since a refused block leaves a placeholder impl for its type.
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
pub struct L;
pub struct M;

#[pinned_drop]
#[pinned_drop]
impl PinnedDrop for A {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl B {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl Drop for C {
    fn drop(&mut self) {}
}

#[pinned_drop]
impl holdfast::PinnedDrop for D {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
unsafe impl PinnedDrop for E {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for F {}

#[pinned_drop]
impl PinnedDrop for &mut G {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for (H, H) {
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for I {
    const X: u8 = 0;
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for J {
    fn drop(self: core::pin::Pin<&mut Self>) {}
    type Item = u8;
}

#[pinned_drop]
impl PinnedDrop for K {
    fn drop(self: core::pin::Pin<&mut Self>) {}
    fn drop(self: core::pin::Pin<&mut Self>) {}
}

#[pinned_drop]
impl PinnedDrop for L {
    fn drop(self: core::pin::Pin<&mut Self>) {}
    fn close(&mut self) {}
}

#[pinned_drop]
impl PinnedDrop for M {
    drop_method!();
}

pub struct N;

#[pinned_drop]
impl PinnedDrop for N {
    fn drop(self: core::pin::Pin<&mut Self>);
}

fn main() {}

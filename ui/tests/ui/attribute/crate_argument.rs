// Malformed `crate = path` arguments, for `#[holdfast]` and `#[pinned_drop]`.
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[holdfast(crate)]
pub struct A(#[pin] u8);

#[holdfast(crate =)]
pub struct B(#[pin] u8);

#[holdfast(crate = "holdfast")]
pub struct C(#[pin] u8);

#[holdfast(crate = holdfast, crate = ::holdfast)]
pub struct D(#[pin] u8);

#[holdfast(crate = holdfast::<u8>)]
pub struct E(#[pin] u8);

#[holdfast(crate = _)]
pub struct G(#[pin] u8);

#[holdfast(PinnedDrop)]
pub struct F(#[pin] u8);

#[pinned_drop(crate = holdfast, PinnedDrop)]
impl PinnedDrop for F {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}

// compile-flags: --edition 2015
// The edition-2015 form of naming the dependency: `extern crate holdfast as hf;`.
extern crate holdfast as hf;

use hf::pinned_drop;
use std::pin::Pin;

#[hf::holdfast(PinnedDrop, project = P)]
pub struct S {
    #[pin]
    a: u8,
}

#[pinned_drop]
impl PinnedDrop for S {
    fn drop(self: Pin<&mut Self>) {
        let _: Pin<&mut u8> = self.project().a;
    }
}

fn main() {
    drop(Box::pin(S { a: 1 }));
}

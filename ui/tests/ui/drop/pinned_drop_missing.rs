// `PinnedDrop` without the impl that it promises is reported at the argument.
use holdfast::holdfast;

#[holdfast(PinnedDrop)]
pub struct S {
    #[pin]
    pinned: u8,
}

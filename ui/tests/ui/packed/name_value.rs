// `packed = N` is not a form of the hint; it is refused with its own message.
use holdfast::holdfast;

#[holdfast]
#[repr(packed = 2)]
pub struct S {
    #[pin]
    a: u32,
}

// The whole `repr` list is read before any hint is looked at: a malformed list is reported
// as such, even after `packed`.
use holdfast::holdfast;

#[holdfast]
#[repr(packed, 1)]
pub struct S {
    #[pin]
    a: u32,
}

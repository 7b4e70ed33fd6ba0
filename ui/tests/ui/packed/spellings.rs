// A packed layout makes references to fields unaligned, and projection hands out references
// to fields: every spelling of the hint is refused, the error at the hint.
use holdfast::holdfast;

#[holdfast]
#[repr(packed)]
pub struct Packed {
    #[pin]
    a: u32,
}

#[holdfast]
#[repr(C, packed)]
pub struct CPacked {
    #[pin]
    a: u32,
}

#[holdfast]
#[repr(packed(2))]
pub struct PackedTwo {
    #[pin]
    a: u32,
}

#[holdfast]
#[repr(C)]
#[repr(packed)]
pub struct SecondAttribute {
    #[pin]
    a: u32,
}

#[holdfast]
#[repr(packed)]
pub struct Tuple(#[pin] u32, u8);

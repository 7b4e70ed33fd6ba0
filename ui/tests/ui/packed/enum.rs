// `packed` on an enum is refused for what it is.
use holdfast::holdfast;

#[holdfast(project = EProj)]
#[repr(packed)]
pub enum E {
    A(#[pin] u32),
}

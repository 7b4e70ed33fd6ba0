// `cfg_attr` is expanded before the macros see the item, before or after `#[holdfast]`.
use holdfast::holdfast;

#[holdfast]
#[cfg_attr(all(), repr(packed))]
pub struct After {
    #[pin]
    a: u32,
}

#[cfg_attr(all(), repr(C, packed(2)))]
#[holdfast]
pub struct Before {
    #[pin]
    a: u32,
}

// compile-flags: -O
//! Sixty nested holdfast types, as a long chain of future combinators makes them, taken by
//! `&mut` in an optimised build, which asks whether each layer is `Unpin`: every layer must
//! cost the trait solver few enough steps to stay inside the default recursion limit.
use holdfast::holdfast;

#[holdfast]
pub struct W<F> {
    #[pin]
    f: F,
}

macro_rules! nest {
    ($t:ty;) => { $t };
    ($t:ty; $_x:tt $($rest:tt)*) => { nest!(W<$t>; $($rest)*) };
}
macro_rules! nest_value {
    ($e:expr;) => { $e };
    ($e:expr; $_x:tt $($rest:tt)*) => { nest_value!(W { f: $e }; $($rest)*) };
}

type Deep = nest!(u8; x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x);

#[inline(never)]
fn poke(deep: &mut Deep) -> core::pin::Pin<&mut Deep> {
    core::pin::Pin::new(deep)
}

fn main() {
    let mut deep: Deep = nest_value!(7u8; x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x);
    let pinned = poke(&mut deep);
    let _ = pinned.project();
}

// Sixty nested holdfast types, as a long chain of future combinators makes them, taken by
// `&mut`: proving the outermost `Unpin` (and, in an optimised build, that of every `&mut`
// argument) must stay inside the default recursion limit. Shared by the behaviour test
// (a debug build) and a ui pass case (an optimised one); plain comments, so that the ui
// case can `include!` it.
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

macro_rules! innermost {
    ($e:expr;) => { $e };
    ($e:expr; $_x:tt $($rest:tt)*) => { innermost!($e.f; $($rest)*) };
}

/// Moves a sixty-layer chain out of its pin and projects it.
pub fn check_sixty_layers() {
    let mut deep: Deep = nest_value!(7u8; x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x);
    let mut other: Deep = nest_value!(9u8; x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x);
    // Moving out of the pin needs the whole chain `Unpin`.
    core::mem::swap(core::pin::Pin::get_mut(poke(&mut deep)), &mut other);
    let _outer_field: core::pin::Pin<&mut _> = poke(&mut deep).project().f;
    assert_eq!(
        innermost!(deep; x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x),
        9
    );
    assert_eq!(
        innermost!(other; x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x x),
        7
    );
}

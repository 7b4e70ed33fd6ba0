// The user's own `!Unpin` types, named like items the derive generates for `S` and `T`:
// the pinned fields keep meaning these types, so neither `S` nor `T` is `Unpin`.
use std::marker::{PhantomData, PhantomPinned};

use holdfast::holdfast;

pub struct __S<'a>(PhantomPinned, PhantomData<&'a ()>);
pub struct __TProjectionOwned(PhantomPinned);

#[holdfast(project = P, project_ref = PR)]
pub struct S {
    #[pin]
    f: __S<'static>,
}

#[holdfast(project_replace)]
pub struct T {
    #[pin]
    f: __TProjectionOwned,
}

fn is_unpin<X: Unpin>() {}

fn main() {
    is_unpin::<S>();
    is_unpin::<T>();
}

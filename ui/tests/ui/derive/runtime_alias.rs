// The generated code reaches the runtime crate as `_holdfast`; an item that spells it could
// mean the runtime crate's item where the user means their own.
use holdfast::holdfast;

pub mod _holdfast {
    pub mod __private {
        pub struct PhantomData<T>(std::marker::PhantomPinned, std::marker::PhantomData<T>);
    }
}

#[holdfast]
pub struct S {
    #[pin]
    f: _holdfast::__private::PhantomData<u8>,
}

fn main() {}

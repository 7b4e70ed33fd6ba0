use holdfast::holdfast;

/// A documented struct: the doc comment stays first.
#[holdfast]
pub struct S<T> {
    #[pin]
    f: T,
    g: u8,
}

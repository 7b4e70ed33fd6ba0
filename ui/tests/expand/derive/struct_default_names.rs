// A struct without arguments: both projection types have default names and stand in the
// scoping block with everything else.
use holdfast::holdfast;

#[holdfast]
struct Foo<T> {
    #[pin]
    a: T,
    b: u8,
}

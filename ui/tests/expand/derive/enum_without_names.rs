// An enum without names: no projection type, an empty impl block, and still the `Unpin`
// condition on the pinned field.
use holdfast::holdfast;

#[holdfast]
enum E<T> {
    A {
        #[pin]
        x: T,
        y: u8,
    },
    B(T),
    C,
}

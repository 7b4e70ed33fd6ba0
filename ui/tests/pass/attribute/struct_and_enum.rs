// A struct with a pinned field and an enum with arguments compile, and stay usable as
// written, with `#[pin]` left on the field for the derive.
use holdfast::holdfast;

#[holdfast]
struct S<T> {
    #[pin]
    a: T,
    b: u8,
}

#[holdfast(project = P)]
enum E {
    A(u8),
}

fn main() {
    let s = S { a: "pinned", b: 7 };
    assert_eq!((s.a, s.b), ("pinned", 7));
    let E::A(n) = E::A(3);
    assert_eq!(n, 3);
}

// The attribute under its full path, with and without arguments.
#[holdfast::holdfast]
struct S<T> {
    #[pin]
    a: T,
    b: u8,
}

#[holdfast::holdfast(project = P)]
pub(crate) enum E {
    A(u8),
}

fn main() {
    let s = S { a: 1u8, b: 2 };
    assert_eq!(s.a + s.b, 3);
    assert!(matches!(E::A(1), E::A(1)));
}

use holdfast::holdfast;

#[holdfast]
#[pin]
struct S {
    a: u8,
}

// `#[pin]` is reported before a second `#[holdfast]`.
#[holdfast]
#[derive(Debug)]
#[pin]
#[holdfast]
struct T(u8);

fn main() {}

use holdfast::holdfast;

// `#[holdfast::holdfast]` is not exactly `holdfast`, so the first expansion does not take it
// for a duplicate; the second then finds the private `#[pin(...)]` the first one added.
#[holdfast]
#[holdfast::holdfast]
struct S {
    a: u8,
}

fn main() {}

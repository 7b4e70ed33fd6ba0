// `#[holdfast]` on a struct without `#[pin]` fields: the item stays usable as written, and
// nothing generated for it draws a warning.
use holdfast::holdfast;

#[holdfast]
struct Counter {
    hits: u32,
    name: &'static str,
}

fn main() {
    let mut counter = Counter {
        hits: 0,
        name: "requests",
    };
    counter.hits += 2;
    assert_eq!((counter.hits, counter.name), (2, "requests"));
}

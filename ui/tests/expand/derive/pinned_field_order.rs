// Three pinned fields: `project_replace` declares their drop guards last field first, so
// they are dropped first field first.
use holdfast::holdfast;

#[holdfast(project_replace)]
struct Three<A, B, C> {
    #[pin]
    a: A,
    #[pin]
    b: B,
    x: u8,
    #[pin]
    c: C,
}

use holdfast::holdfast;

#[holdfast]
#[holdfast]
struct S;

// Not being a struct or an enum is reported before anything else.
#[holdfast]
#[pin]
#[holdfast]
trait T {}

fn main() {}

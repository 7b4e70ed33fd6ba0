use holdfast::holdfast;

#[holdfast]
fn f() {}

fn main() {}

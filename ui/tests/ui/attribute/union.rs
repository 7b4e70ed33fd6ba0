use holdfast::holdfast;

#[holdfast]
pub union U {
    a: u8,
}

fn main() {}

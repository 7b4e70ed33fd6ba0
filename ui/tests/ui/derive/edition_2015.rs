// compile-flags: --edition 2015
// In an edition-2015 crate the derive's own messages still reach the user, at the user's
// tokens (`::core` there would be the crate root).
extern crate holdfast;

use holdfast::holdfast;

#[holdfast]
pub struct Empty {}

#[holdfast(project = Same)]
pub struct Same {
    #[pin]
    f: u8,
}

fn main() {}

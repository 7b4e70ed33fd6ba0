// extern-holdfast-as: hf
// A renamed dependency aliased back to its own name at the crate root: the generated code
// finds `holdfast` without a `crate` argument.
extern crate hf as holdfast;

use holdfast::holdfast;

#[holdfast(project_replace)]
pub struct S {
    #[pin]
    a: u8,
    b: u8,
}

fn main() {
    let mut s = Box::pin(S { a: 1, b: 2 });
    *s.as_mut().project().b += 1;
    let old = s.as_mut().project_replace(S { a: 3, b: 4 });
    assert_eq!((old.b, s.b), (3, 4));
}

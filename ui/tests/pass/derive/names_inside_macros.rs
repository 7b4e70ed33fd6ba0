// User items that the user's own macros name inside the item: the names the generated code
// declares to keep its patterns bindings stay inside the bodies that bind them, so that
// the field types the output repeats (in the projection types, the `Unpin` condition)
// still find the user's items.
#![allow(dead_code, non_upper_case_globals)]

use holdfast::holdfast;

const this: usize = 2;
const __binding_0: usize = 3;
macro_rules! two {
    () => {
        this
    };
}
macro_rules! three {
    () => {
        __binding_0
    };
}

#[holdfast(project_replace)]
struct S {
    #[pin]
    a: [u8; two!()],
    b: [u8; three!()],
}

#[holdfast(project = EProj, project_ref = ERef, project_replace = EOwn)]
enum E {
    A(#[pin] [u8; two!()], [u8; three!()]),
    B,
}

fn main() {
    let mut s = Box::pin(S { a: [1; 2], b: [2; 3] });
    let p = s.as_mut().project();
    assert_eq!(p.a.len() + p.b.len(), 5);
    let r = s.as_ref().project_ref();
    assert_eq!(r.b.iter().map(|&x| usize::from(x)).sum::<usize>(), 6);
    let old = s.as_mut().project_replace(S { a: [0; 2], b: [0; 3] });
    assert_eq!(old.b, [2; 3]);

    let mut e = Box::pin(E::A([1; 2], [2; 3]));
    match e.as_mut().project() {
        EProj::A(a, b) => assert_eq!(a.len() + b.len(), 5),
        EProj::B => unreachable!(),
    }
    match e.as_ref().project_ref() {
        ERef::A(_, b) => assert_eq!(b.len(), 3),
        ERef::B => unreachable!(),
    }
    match e.as_mut().project_replace(E::B) {
        EOwn::A(_, b) => assert_eq!(b, [2; 3]),
        EOwn::B => unreachable!(),
    }
}

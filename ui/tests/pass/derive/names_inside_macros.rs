// User items that the user's own macros name inside the item: the names the generated code
// declares to keep its patterns bindings stay inside the bodies that bind them (the shield
// of `project_replace`'s parameter around that method's impl alone), and the packed-layout
// check names no item, so that the field types the output repeats (in the projection
// types, the `Unpin` condition) still find the user's items.
#![allow(dead_code, non_upper_case_globals)]

use holdfast::holdfast;

const this: usize = 2;
const __binding_0: usize = 3;
const __replacement: usize = 4;
const __assert_not_repr_packed: usize = 5;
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
macro_rules! four {
    () => {
        __replacement
    };
}
macro_rules! five {
    () => {
        __assert_not_repr_packed
    };
}

#[holdfast(project_replace)]
struct S {
    #[pin]
    a: [u8; two!()],
    b: [u8; three!()],
    #[pin]
    c: [u8; four!()],
    d: [u8; five!()],
}

#[holdfast(project = EProj, project_ref = ERef, project_replace = EOwn)]
enum E {
    A(#[pin] [u8; two!()], [u8; three!()]),
    B { c: [u8; four!()], d: [u8; five!()] },
}

#[holdfast(project_replace)]
struct T(#[pin] [u8; four!()], [u8; five!()]);

fn main() {
    let mut s = Box::pin(S { a: [1; 2], b: [2; 3], c: [3; 4], d: [4; 5] });
    let p = s.as_mut().project();
    assert_eq!(p.a.len() + p.b.len() + p.c.len() + p.d.len(), 14);
    let r = s.as_ref().project_ref();
    assert_eq!(r.b.iter().map(|&x| usize::from(x)).sum::<usize>(), 6);
    let old = s.as_mut().project_replace(S { a: [0; 2], b: [0; 3], c: [0; 4], d: [0; 5] });
    assert_eq!((old.b, old.d), ([2; 3], [4; 5]));

    let mut t = Box::pin(T([1; 4], [2; 5]));
    let old = t.as_mut().project_replace(T([0; 4], [0; 5]));
    assert_eq!((old.1, t.as_mut().project().1.len()), ([2; 5], 5));

    let mut e = Box::pin(E::A([1; 2], [2; 3]));
    match e.as_mut().project() {
        EProj::A(a, b) => assert_eq!(a.len() + b.len(), 5),
        EProj::B { .. } => unreachable!(),
    }
    match e.as_ref().project_ref() {
        ERef::A(_, b) => assert_eq!(b.len(), 3),
        ERef::B { .. } => unreachable!(),
    }
    match e.as_mut().project_replace(E::B { c: [5; 4], d: [6; 5] }) {
        EOwn::A(_, b) => assert_eq!(b, [2; 3]),
        EOwn::B { .. } => unreachable!(),
    }
    match e.as_mut().project() {
        EProj::B { c, d } => assert_eq!((c.len(), d[0]), (4, 6)),
        EProj::A(..) => unreachable!(),
    }
}

// Names the user picks that the generated code also spells, or could be captured by: the
// derive's own items, locals, the runtime crate's alias, prelude names, `Pin`'s methods.
// Everything here compiles and behaves as it would without `#[holdfast]`.
#![allow(dead_code, non_upper_case_globals, non_camel_case_types, unused_imports)]

use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

// User types named like everything the derive generates for `S` and `E`: elsewhere in the
// crate, and inside the projected types, they stay the user's own.
pub struct __S;
pub struct __SProjection;
pub struct __SProjectionRef;
pub struct __SProjectionOwned;
pub struct SMustNotImplDrop;
pub struct __assert_not_repr_packed;
pub struct __EProjection;
pub struct __EProjectionOwned;

// Consts and unit structs named like fields and generated locals: a binding of that name
// in the generated code would become a pattern.
const b: u8 = 0;
const __binding_0: u8 = 0;
pub struct this;

#[holdfast(project_replace)]
pub struct S {
    #[pin]
    __result: __SProjectionOwned,
    __guard: u8,
    b: u8,
    __self_ptr: __SProjection,
    __replacement: __SProjectionRef,
    own: __S,
}

#[holdfast(project = EProj, project_replace = EOwned)]
pub enum E {
    A {
        #[pin]
        __pinned_self: __EProjection,
        b: u8,
    },
    B(__EProjectionOwned, SMustNotImplDrop),
}

// Inherent methods named like `Pin`'s: generated code calls `Pin`'s by path.
impl S {
    fn get_ref(self: Pin<&Self>) -> u8 {
        1
    }
    fn get_unchecked_mut(self: Pin<&mut Self>) -> u8 {
        2
    }
}

// A module without the prelude, with its own `Sized` and `Drop`: the generated code names
// neither by the prelude.
#[no_implicit_prelude]
mod bare {
    pub trait Sized {}
    pub struct Drop;

    #[::holdfast::holdfast(PinnedDrop)]
    pub struct P<T: ?::core::marker::Sized> {
        pub count: u8,
        #[pin]
        pub tail: T,
    }

    #[::holdfast::pinned_drop]
    impl<T: ?::core::marker::Sized> PinnedDrop for P<T> {
        fn drop(self: ::core::pin::Pin<&mut Self>) {
            let _ = self.project().count;
        }
    }
}

fn main() {
    let mut s = Box::pin(S {
        __result: __SProjectionOwned,
        __guard: 1,
        b: 2,
        __self_ptr: __SProjection,
        __replacement: __SProjectionRef,
        own: __S,
    });
    {
        let proj = s.as_mut().project();
        let _: Pin<&mut __SProjectionOwned> = proj.__result;
        *proj.__guard += 10;
        *proj.b += 20;
    }
    assert_eq!((s.__guard, s.b), (11, 22));
    assert_eq!(S::get_ref(s.as_ref()) + S::get_unchecked_mut(s.as_mut()), 3);
    let old = s.as_mut().project_replace(S {
        __result: __SProjectionOwned,
        __guard: 3,
        b: 4,
        __self_ptr: __SProjection,
        __replacement: __SProjectionRef,
        own: __S,
    });
    assert_eq!((old.__guard, old.b, s.__guard, s.b), (11, 22, 3, 4));

    let mut e = Box::pin(E::A { __pinned_self: __EProjection, b: 5 });
    if let EProj::A { b: field, .. } = e.as_mut().project() {
        *field += 1;
    }
    match e.as_mut().project_replace(E::B(__EProjectionOwned, SMustNotImplDrop)) {
        EOwned::A { b: field, .. } => assert_eq!(field, 6),
        EOwned::B(..) => unreachable!(),
    }

    let p: Pin<Box<bare::P<[u8]>>> = Box::pin(bare::P { count: 1, tail: [1u8, 2] });
    assert_eq!(p.tail.len(), 2);
}

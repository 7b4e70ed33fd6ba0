// Items at the edges of what the derive reads: every kind of generic parameter and bound,
// higher-ranked and trailing-comma where clauses, unsized and function-pointer field
// types, `cfg`'d fields and variants, doc comments, raw identifiers, `Self`, restricted
// visibilities, other attributes beside `#[pin]`, macros in field types whose tokens hold
// `self`. Each must expand to code that compiles, quietly, on every supported compiler.
#![allow(dead_code)]

use std::fmt::Debug;
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop, UnsafeUnpin};

#[holdfast(project = SProj, project_replace)]
struct S<'a, T: 'a + Debug, const N: usize>
where
    for<'b> &'b T: Debug,
{
    /// Documented, and pinned.
    #[pin]
    t: &'a T,
    #[cfg(any())]
    removed: u8,
    array: [u8; N],
    call: fn(&T) -> usize,
}

#[holdfast(project = EProj, project_ref = ERef, project_replace = EOwn)]
pub(crate) enum E<T>
where
    T: Copy,
{
    #[cfg(all())]
    A(#[pin] T),
    /// Documented.
    B {
        #[doc = "a field"]
        b: Option<Box<Self>>,
    },
    #[cfg(any())]
    Removed,
    C,
}

mod inner {
    use holdfast::holdfast;

    #[holdfast(!Unpin)]
    pub(super) struct U(pub(in crate) u8, #[pin] pub(super) Box<dyn Fn() + Send>);
}

#[holdfast(UnsafeUnpin)]
#[repr(C)]
struct Unsized<T: ?Sized> {
    len: usize,
    #[pin]
    tail: T,
}

// SAFETY: the pinned tail is only ever reached through `Pin`; with `T: Unpin` nothing
// relies on it staying put.
unsafe impl<T: ?Sized + Unpin> UnsafeUnpin for Unsized<T> {}

#[holdfast(PinnedDrop)]
struct D<T: Debug> {
    #[pin]
    r#type: T,
    r#in: Vec<T>,
}

#[pinned_drop]
impl<T: Debug> PinnedDrop for D<T> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        let _: Pin<&mut T> = this.r#type;
        this.r#in.clear();
    }
}

// Macros in field types whose tokens hold `self`: the projection types repeat the tokens
// as written (a `self` there is no receiver to rename).
macro_rules! by_self {
    (self) => {
        u16
    };
}
macro_rules! len {
    (self) => {
        2
    };
}

#[holdfast(project = MacroProj, project_replace = MacroOwn)]
enum Macros {
    A(#[pin] by_self!(self), [u8; len!(self)]),
    B { b: by_self!(self) },
}

fn main() {
    let value = 7u8;
    let mut s = Box::pin(S::<'_, u8, 2> {
        t: &value,
        array: [1, 2],
        call: |_| 3,
    });
    let SProj { t, array, call } = s.as_mut().project();
    assert_eq!((**t, *array, call(&0)), (7, [1, 2], 3));

    let mut e = Box::pin(E::A(1u8));
    assert!(matches!(e.as_ref().project_ref(), ERef::A(_)));
    assert!(matches!(
        e.as_mut().project_replace(E::B { b: None }),
        EOwn::A(_)
    ));
    assert!(matches!(e.as_mut().project(), EProj::B { b: None }));

    let mut u = Box::pin(inner::U(1, Box::new(|| ())));
    (u.as_mut().project().1)();

    let mut tail: Pin<Box<Unsized<[u8]>>> = Box::pin(Unsized { len: 2, tail: [1u8, 2] });
    let this = tail.as_mut().project();
    assert_eq!((*this.len, this.tail.len()), (2, 2));

    let d = Box::pin(D { r#type: 1u8, r#in: vec![2] });
    drop(d);

    let mut m = Box::pin(Macros::A(1, [2, 3]));
    if let MacroProj::A(a, b) = m.as_mut().project() {
        let _: Pin<&mut u16> = a;
        assert_eq!(*b, [2, 3]);
    }
    assert!(matches!(m.as_mut().project_replace(Macros::B { b: 4 }), MacroOwn::A(_, [2, 3])));
}

//! Representation hints other than `packed` keep working, also written through macro
//! fragments, and the projections they give point at aligned fields. (Every spelling of
//! `packed` is refused; those are compile-fail cases in ui/tests/ui/packed.)

use std::pin::Pin;

use holdfast::holdfast;

fn is_aligned<T>(r: &T) -> bool {
    (r as *const T as usize) % std::mem::align_of::<T>() == 0
}

#[holdfast]
#[repr(C)]
struct C {
    a: u8,
    #[pin]
    b: u64,
}

#[holdfast]
#[repr(C, align(32))]
struct Aligned(u8, #[pin] u32);

#[holdfast]
#[repr(transparent)]
struct Transparent<T> {
    #[pin]
    inner: T,
}

#[holdfast(project = SmallProj)]
#[repr(u8)]
enum Small {
    A(#[pin] u64),
    B(u16),
}

macro_rules! with_repr {
    ($name:ident, $m:meta) => {
        #[holdfast]
        #[$m]
        struct $name {
            a: u8,
            #[pin]
            b: u64,
        }
    };
}

with_repr!(FromFragment, repr(C));
with_repr!(AlignedFromFragment, repr(align(16)));

#[test]
fn projections_of_represented_types_are_aligned() {
    let mut c = Box::pin(C { a: 1, b: 2 });
    let p = c.as_mut().project();
    assert!(is_aligned(&*p.a) && is_aligned(&*p.b));
    assert_eq!((*p.a, *p.b), (1, 2));

    let mut aligned = Box::pin(Aligned(3, 4));
    assert_eq!(address(&*aligned) % 32, 0);
    let p = aligned.as_mut().project();
    assert!(is_aligned(&*p.0) && is_aligned(&*p.1));
    assert_eq!((*p.0, *p.1), (3, 4));

    let mut transparent = Box::pin(Transparent { inner: 5u16 });
    let p: Pin<&mut u16> = transparent.as_mut().project().inner;
    assert!(is_aligned(&*p));
    assert_eq!(*p, 5);

    for (mut small, expected) in [(Box::pin(Small::A(6)), 6), (Box::pin(Small::B(7)), 7)] {
        let value = match small.as_mut().project() {
            SmallProj::A(x) => {
                assert!(is_aligned(&*x));
                *x
            }
            SmallProj::B(x) => {
                assert!(is_aligned(&*x));
                u64::from(*x)
            }
        };
        assert_eq!(value, expected);
    }

    let mut fragment = Box::pin(FromFragment { a: 7, b: 8 });
    let p = fragment.as_mut().project();
    assert!(is_aligned(&*p.b));
    assert_eq!((*p.a, *p.b), (7, 8));

    let mut aligned = Box::pin(AlignedFromFragment { a: 9, b: 10 });
    assert_eq!(address(&*aligned) % 16, 0);
    let p = aligned.as_ref().project_ref();
    assert!(is_aligned(&*p.b));
    assert_eq!((*p.a, *p.b), (9, 10));
    let _ = aligned.as_mut().project();
}

fn address<T>(r: &T) -> usize {
    r as *const T as usize
}

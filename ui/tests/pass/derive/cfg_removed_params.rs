// Parameters that `#[cfg]` removes from fn pointer types and from fn items inside array
// lengths: rustc hands the derive such an item with the parameters' commas left in, and the
// projections repeat the field types, which must compile and be called as written.
use std::pin::Pin;

use holdfast::holdfast;

fn add(a: u16, b: u16) -> u16 {
    a + b
}

#[holdfast(project = SProj, project_ref = SRef, project_replace = SOwn)]
struct S {
    #[pin]
    add: fn(#[cfg(any())] u8, u16, #[cfg(any())] u32, u16) -> u16,
    first: Option<fn(#[cfg(any())] x: u8, #[cfg(all())] y: u16, #[cfg(any())] z: u32) -> u16>,
    len: [u8; {
        const fn two(#[cfg(any())] a: u8, b: usize) -> usize {
            b
        }
        two(2)
    }],
}

#[holdfast(project = EProj)]
enum E {
    Call(#[pin] fn(#[cfg(any())] u8, u16) -> u16),
}

fn main() {
    let mut s = Box::pin(S {
        add,
        first: Some(|y| y),
        len: [7; 2],
    });
    let projected = s.as_mut().project();
    let add: Pin<&mut fn(u16, u16) -> u16> = projected.add;
    assert_eq!((*add)(1, 2), 3);
    assert_eq!((projected.first.unwrap())(5), 5);
    assert_eq!(projected.len.len(), 2);
    assert_eq!((*s.as_ref().project_ref().add)(2, 2), 4);
    let owned = s.as_mut().project_replace(S {
        add: self::add,
        first: None,
        len: [0; 2],
    });
    assert_eq!(owned.len, [7; 2]);
    let mut e = Box::pin(E::Call(|x| x + 1));
    match e.as_mut().project() {
        EProj::Call(f) => assert_eq!((*f)(1), 2),
    }
}

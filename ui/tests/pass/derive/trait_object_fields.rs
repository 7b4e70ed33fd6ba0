// Trait objects without a lifetime bound in field types, where the default lifetime comes
// from what surrounds them: behind raw pointers, in arrays, tuples and function pointer
// types, and as the unsized last field. The projected fields mean what the fields mean,
// `'static` objects, whatever the projection's own lifetime.
#![allow(dead_code)]

use std::fmt::Debug;
use std::pin::Pin;

use holdfast::holdfast;

pub trait Tr {}

#[holdfast]
pub struct Pointers(#[pin] u8, *mut dyn Sync);

#[holdfast(project = P, project_ref = PRef)]
pub struct Nested {
    #[pin]
    a: [*const dyn Tr; 2],
    b: (u8, *mut dyn Tr),
    c: fn() -> *mut dyn Tr,
    d: Box<dyn Debug>,
}

#[holdfast]
pub struct Tail {
    #[pin]
    head: u8,
    tail: dyn Debug,
}

fn pointer(this: Pin<&mut Pointers>) -> *mut (dyn Sync + 'static) {
    *this.project().1
}

fn nested(this: Pin<&mut Nested>) -> (*const (dyn Tr + 'static), *mut (dyn Tr + 'static)) {
    let p = this.project();
    (p.a.get_mut()[0], p.b.1)
}

fn nested_ref<'a>(this: Pin<&'a Nested>) -> &'a (dyn Debug + 'static) {
    &**this.project_ref().d
}

// Checked, not run: a value of a type with an unsized last field that is no generic
// parameter cannot be made.
fn tail(this: Pin<&mut Tail>) -> &mut (dyn Debug + 'static) {
    this.project().tail
}

impl Tr for u8 {}

fn main() {
    let mut x = 5u8;
    let raw: *mut dyn Tr = &mut x;
    let mut n = Box::pin(Nested {
        a: [raw, raw],
        b: (1, raw),
        c: || std::ptr::null_mut::<u8>() as *mut dyn Tr,
        d: Box::new(7),
    });
    let (a, b) = nested(n.as_mut());
    assert_eq!((a as *const u8, b as *mut u8), (raw as *const u8, raw as *mut u8));
    assert_eq!(format!("{:?}", nested_ref(n.as_ref())), "7");
    let mut s = Box::pin(Pointers(0, &mut x as *mut u8 as *mut dyn Sync));
    assert!(!pointer(s.as_mut()).is_null());
}

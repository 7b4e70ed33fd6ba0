#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
use holdfast::holdfast;

#[doc = " A documented struct: the doc comment stays first."]
#[pin(__private())]
pub struct S<T> {
    #[pin]
    f: T,
    g: u8,
}

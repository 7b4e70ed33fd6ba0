#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
use holdfast::holdfast;

#[pin(__private(project = EProj))]
enum E { A(u8), }
#[automatically_derived]
impl ::core::fmt::Debug for E {
    #[inline]
    fn fmt(&self, f: &mut ::core::fmt::Formatter) -> ::core::fmt::Result {
        match self {
            E::A(__self_0) =>
                ::core::fmt::Formatter::debug_tuple_field1_finish(f, "A",
                    &__self_0),
        }
    }
}

#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
use holdfast::holdfast;

#[pin(__private(project = EProj))]
enum E { A(u8), }
#[allow(dead_code, deprecated, explicit_outlives_requirements,
single_use_lifetimes, unreachable_pub, unused_tuple_struct_fields, clippy ::
unknown_clippy_lints, clippy :: absolute_paths, clippy :: min_ident_chars,
clippy :: pattern_type_mismatch, clippy :: pub_with_shorthand, clippy ::
redundant_pub_crate, clippy :: single_char_lifetime_names, clippy ::
type_repetition_in_bounds, clippy :: missing_docs_in_private_items, clippy ::
mut_mut)]
enum EProj<'pin> where E: 'pin { A(&'pin mut (u8)), }
#[allow(unused_qualifications, deprecated, explicit_outlives_requirements,
single_use_lifetimes, unreachable_pub, unused_tuple_struct_fields, clippy ::
unknown_clippy_lints, clippy :: absolute_paths, clippy :: min_ident_chars,
clippy :: pattern_type_mismatch, clippy :: pub_with_shorthand, clippy ::
redundant_pub_crate, clippy :: single_char_lifetime_names, clippy ::
type_repetition_in_bounds, non_camel_case_types, clippy ::
elidable_lifetime_names, clippy :: missing_const_for_fn, clippy ::
multiple_bound_locations, clippy :: needless_lifetimes, clippy ::
semicolon_if_nothing_returned, clippy :: use_self, clippy ::
used_underscore_binding)]
const _: () =
    {
        #[allow(unused_imports)]
        use ::holdfast as _holdfast;
        impl E {
            #[allow(dead_code)]
            #[inline]
            fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>)
                -> EProj<'pin> {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __binding_0;
                unsafe {
                    match _holdfast::__private::Pin::get_unchecked_mut(self) {
                        Self::A(__binding_0) => EProj::A(__binding_0),
                    }
                }
            }
        }
        impl<'pin> _holdfast::__private::Unpin for E {}
        #[doc(hidden)]
        unsafe impl<'pin> _holdfast::UnsafeUnpin for E { }
        trait EMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            EMustNotImplDrop for T {
        }
        impl EMustNotImplDrop for E {}
        #[doc(hidden)]
        impl _holdfast::__private::PinnedDrop for E {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };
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

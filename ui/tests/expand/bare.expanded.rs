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
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        mut_mut)]
        pub(crate) struct __SProjection<'pin, T> where S<T>: 'pin {
            f: ::holdfast::__private::Pin<&'pin mut (T)>,
            g: &'pin mut (u8),
        }
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        ref_option_ref)]
        pub(crate) struct __SProjectionRef<'pin, T> where S<T>: 'pin {
            f: ::holdfast::__private::Pin<&'pin (T)>,
            g: &'pin (u8),
        }
        impl<T> S<T> {
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project<'pin>(self:
                    _holdfast::__private::Pin<&'pin mut Self>)
                -> __SProjection<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1, shield as this,
                };
                #[forbid(unaligned_references, safe_packed_borrows)]
                let _ = |this: &Self| { let _ = &this.f; let _ = &this.g; };
                unsafe {
                    let Self { f: __binding_0, g: __binding_1 } =
                        _holdfast::__private::Pin::get_unchecked_mut(self);
                    __SProjection {
                        f: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        g: __binding_1,
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project_ref<'pin>(self:
                    _holdfast::__private::Pin<&'pin Self>)
                -> __SProjectionRef<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                };
                unsafe {
                    let Self { f: __binding_0, g: __binding_1 } =
                        _holdfast::__private::Pin::get_ref(self);
                    __SProjectionRef {
                        f: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        g: __binding_1,
                    }
                }
            }
        }
        impl<'pin, T> _holdfast::__private::Unpin for S<T> where
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T> _holdfast::UnsafeUnpin for S<T> where
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {
        }
        trait SMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            SMustNotImplDrop for T {
        }
        impl<T> SMustNotImplDrop for S<T> {}
        #[doc(hidden)]
        impl<T> _holdfast::__private::PinnedDrop for S<T> {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

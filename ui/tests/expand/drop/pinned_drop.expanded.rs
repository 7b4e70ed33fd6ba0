#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
use holdfast::holdfast;

#[pin(__private(PinnedDrop))]
pub struct Struct<T: Clone> where T: Default {
    #[pin]
    a: T,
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
        pub(crate) struct __StructProjection<'pin, T: Clone> where T: Default,
            Struct<T>: 'pin {
            a: ::holdfast::__private::Pin<&'pin mut (T)>,
        }
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        ref_option_ref)]
        pub(crate) struct __StructProjectionRef<'pin, T: Clone> where
            T: Default, Struct<T>: 'pin {
            a: ::holdfast::__private::Pin<&'pin (T)>,
        }
        impl<T: Clone> Struct<T> where T: Default {
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project<'pin>(self:
                    _holdfast::__private::Pin<&'pin mut Self>)
                -> __StructProjection<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as this,
                };
                #[forbid(unaligned_references, safe_packed_borrows)]
                let _ = |this: &Self| { let _ = &this.a; };
                unsafe {
                    let Self { a: __binding_0 } =
                        _holdfast::__private::Pin::get_unchecked_mut(self);
                    __StructProjection {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project_ref<'pin>(self:
                    _holdfast::__private::Pin<&'pin Self>)
                -> __StructProjectionRef<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __binding_0;
                unsafe {
                    let Self { a: __binding_0 } =
                        _holdfast::__private::Pin::get_ref(self);
                    __StructProjectionRef {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                    }
                }
            }
        }
        impl<'pin, T: Clone> _holdfast::__private::Unpin for Struct<T> where
            T: Default,
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T: Clone> _holdfast::UnsafeUnpin for Struct<T> where
            T: Default,
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {
        }
        impl<T: Clone> _holdfast::__private::Drop for Struct<T> where
            T: Default {
            #[allow(clippy :: missing_inline_in_public_items)]
            fn drop(&mut self) {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __pinned_self;
                unsafe {
                    let __pinned_self =
                        _holdfast::__private::Pin::new_unchecked(self);
                    _holdfast::__private::PinnedDrop::drop(__pinned_self);
                }
            }
        }
        impl<T: Clone>
            _holdfast::__private::TypeMustBeDeclaredWithHoldfastPinnedDrop for
            Struct<T> where T: Default {}
    };

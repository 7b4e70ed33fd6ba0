#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
use holdfast::holdfast;

#[pin(__private(! Unpin))]
pub struct Struct<'a, T: Clone, U> where U: Default {
    #[pin]
    a: T,
    b: &'a U,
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
        pub(crate) struct __StructProjection<'pin, 'a, T: Clone, U> where
            U: Default, Struct<'a, T, U>: 'pin {
            a: ::holdfast::__private::Pin<&'pin mut (T)>,
            b: &'pin mut (&'a U),
        }
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        ref_option_ref)]
        pub(crate) struct __StructProjectionRef<'pin, 'a, T: Clone, U> where
            U: Default, Struct<'a, T, U>: 'pin {
            a: ::holdfast::__private::Pin<&'pin (T)>,
            b: &'pin (&'a U),
        }
        impl<'a, T: Clone, U> Struct<'a, T, U> where U: Default {
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project<'pin>(self:
                    _holdfast::__private::Pin<&'pin mut Self>)
                -> __StructProjection<'pin, 'a, T, U> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1, shield as this,
                };
                #[forbid(unaligned_references, safe_packed_borrows)]
                let _ = |this: &Self| { let _ = &this.a; let _ = &this.b; };
                unsafe {
                    let Self { a: __binding_0, b: __binding_1 } =
                        _holdfast::__private::Pin::get_unchecked_mut(self);
                    __StructProjection {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        b: __binding_1,
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project_ref<'pin>(self:
                    _holdfast::__private::Pin<&'pin Self>)
                -> __StructProjectionRef<'pin, 'a, T, U> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                };
                unsafe {
                    let Self { a: __binding_0, b: __binding_1 } =
                        _holdfast::__private::Pin::get_ref(self);
                    __StructProjectionRef {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        b: __binding_1,
                    }
                }
            }
        }
        #[doc(hidden)]
        impl<'pin, 'a, T: Clone, U> _holdfast::__private::Unpin for
            Struct<'a, T, U> where U: Default,
            _holdfast::__private::PinnedField<'pin,
            _holdfast::__private::PhantomPinned>: _holdfast::__private::Unpin
            {
        }
        #[doc(hidden)]
        unsafe impl<'pin, 'a, T: Clone, U> _holdfast::UnsafeUnpin for
            Struct<'a, T, U> where U: Default,
            _holdfast::__private::PinnedField<'pin,
            _holdfast::__private::PhantomPinned>: _holdfast::__private::Unpin
            {
        }
        trait StructMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            StructMustNotImplDrop for T {
        }
        impl<'a, T: Clone, U> StructMustNotImplDrop for Struct<'a, T, U> where
            U: Default {}
        #[doc(hidden)]
        impl<'a, T: Clone, U> _holdfast::__private::PinnedDrop for
            Struct<'a, T, U> where U: Default {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
// An enum gets only the projection types it names: here the mutable and the owned one, and
// the methods `project` and `project_replace`.
use holdfast::holdfast;

#[pin(__private(project = EP, project_replace = EOwn))]
enum E<T> {
    A {
        #[pin]
        x: T,
        y: u8,
    },
    B(T),
    C,
}
#[allow(dead_code, deprecated, explicit_outlives_requirements,
single_use_lifetimes, unreachable_pub, unused_tuple_struct_fields, clippy ::
unknown_clippy_lints, clippy :: absolute_paths, clippy :: min_ident_chars,
clippy :: pattern_type_mismatch, clippy :: pub_with_shorthand, clippy ::
redundant_pub_crate, clippy :: single_char_lifetime_names, clippy ::
type_repetition_in_bounds, clippy :: missing_docs_in_private_items, clippy ::
mut_mut)]
enum EP<'pin, T> where E<T>: 'pin {
    A {
        x: ::holdfast::__private::Pin<&'pin mut (T)>,
        y: &'pin mut (u8),
    },
    B(&'pin mut (T)),
    C,
}
#[allow(dead_code, deprecated, explicit_outlives_requirements,
single_use_lifetimes, unreachable_pub, unused_tuple_struct_fields, clippy ::
unknown_clippy_lints, clippy :: absolute_paths, clippy :: min_ident_chars,
clippy :: pattern_type_mismatch, clippy :: pub_with_shorthand, clippy ::
redundant_pub_crate, clippy :: single_char_lifetime_names, clippy ::
type_repetition_in_bounds, variant_size_differences, clippy ::
large_enum_variant, clippy :: missing_docs_in_private_items)]
enum EOwn<T> {
    A {
        x: ::holdfast::__private::PhantomData<T>,
        y: u8,
    },
    B(T),
    C,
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
        impl<T> E<T> {
            #[allow(dead_code)]
            #[inline]
            fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>)
                -> EP<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                };
                unsafe {
                    match _holdfast::__private::Pin::get_unchecked_mut(self) {
                        Self::A { x: __binding_0, y: __binding_1 } =>
                            EP::A {
                                x: _holdfast::__private::Pin::new_unchecked(__binding_0),
                                y: __binding_1,
                            },
                        Self::B(__binding_0) => EP::B(__binding_0),
                        Self::C => EP::C,
                    }
                }
            }
        }
        const _: () =
            {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __replacement;
                impl<T> E<T> {
                    #[allow(dead_code)]
                    #[inline]
                    fn project_replace(self:
                            _holdfast::__private::Pin<&mut Self>, __replacement: Self)
                        -> EOwn<T> {
                        #[allow(unused_imports)]
                        use ::holdfast::__private::{
                            shield as __binding_0, shield as __binding_1,
                            shield as __self_ptr, shield as __guard, shield as __result,
                        };
                        unsafe {
                            let __self_ptr: *mut Self =
                                _holdfast::__private::Pin::get_unchecked_mut(self);
                            let __guard =
                                _holdfast::__private::UnsafeOverwriteGuard::new(__self_ptr,
                                    __replacement);
                            match &mut *__self_ptr {
                                Self::A { x: __binding_0, y: __binding_1 } => {
                                    let __result =
                                        EOwn::A {
                                            x: _holdfast::__private::PhantomData,
                                            y: _holdfast::__private::ptr::read(__binding_1),
                                        };
                                    {
                                        let __guard =
                                            _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0);
                                    }
                                    __result
                                }
                                Self::B(__binding_0) => {
                                    let __result =
                                        EOwn::B(_holdfast::__private::ptr::read(__binding_0));
                                    {}
                                    __result
                                }
                                Self::C => { let __result = EOwn::C; {} __result }
                            }
                        }
                    }
                }
            };
        impl<'pin, T> _holdfast::__private::Unpin for E<T> where
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T> _holdfast::UnsafeUnpin for E<T> where
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {
        }
        trait EMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            EMustNotImplDrop for T {
        }
        impl<T> EMustNotImplDrop for E<T> {}
        #[doc(hidden)]
        impl<T> _holdfast::__private::PinnedDrop for E<T> {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

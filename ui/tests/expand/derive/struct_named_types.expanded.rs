#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
// Projection types the user named stand beside the item, with the global lint allowances;
// the shared one keeps its default name and stays in the block.
use holdfast::holdfast;

#[pin(__private(project = FooProj, project_replace = FooOwn))]
pub struct Foo<T: Clone> where T: Copy {
    #[pin]
    pub a: T,
    b: u8,
}
#[allow(dead_code, deprecated, explicit_outlives_requirements,
single_use_lifetimes, unreachable_pub, unused_tuple_struct_fields, clippy ::
unknown_clippy_lints, clippy :: absolute_paths, clippy :: min_ident_chars,
clippy :: pattern_type_mismatch, clippy :: pub_with_shorthand, clippy ::
redundant_pub_crate, clippy :: single_char_lifetime_names, clippy ::
type_repetition_in_bounds, clippy :: missing_docs_in_private_items, clippy ::
mut_mut)]
pub(crate) struct FooProj<'pin, T: Clone> where T: Copy, Foo<T>: 'pin {
    pub a: ::holdfast::__private::Pin<&'pin mut (T)>,
    b: &'pin mut (u8),
}
#[allow(dead_code, deprecated, explicit_outlives_requirements,
single_use_lifetimes, unreachable_pub, unused_tuple_struct_fields, clippy ::
unknown_clippy_lints, clippy :: absolute_paths, clippy :: min_ident_chars,
clippy :: pattern_type_mismatch, clippy :: pub_with_shorthand, clippy ::
redundant_pub_crate, clippy :: single_char_lifetime_names, clippy ::
type_repetition_in_bounds, clippy :: missing_docs_in_private_items)]
pub(crate) struct FooOwn<T: Clone> where T: Copy {
    pub a: ::holdfast::__private::PhantomData<T>,
    b: u8,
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
        ref_option_ref)]
        pub(crate) struct __FooProjectionRef<'pin, T: Clone> where T: Copy,
            Foo<T>: 'pin {
            pub a: ::holdfast::__private::Pin<&'pin (T)>,
            b: &'pin (u8),
        }
        impl<T: Clone> Foo<T> where T: Copy {
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project<'pin>(self:
                    _holdfast::__private::Pin<&'pin mut Self>)
                -> FooProj<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1, shield as this,
                };
                #[forbid(unaligned_references, safe_packed_borrows)]
                let _ = |this: &Self| { let _ = &this.a; let _ = &this.b; };
                unsafe {
                    let Self { a: __binding_0, b: __binding_1 } =
                        _holdfast::__private::Pin::get_unchecked_mut(self);
                    FooProj {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        b: __binding_1,
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            pub(crate) fn project_ref<'pin>(self:
                    _holdfast::__private::Pin<&'pin Self>)
                -> __FooProjectionRef<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                };
                unsafe {
                    let Self { a: __binding_0, b: __binding_1 } =
                        _holdfast::__private::Pin::get_ref(self);
                    __FooProjectionRef {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        b: __binding_1,
                    }
                }
            }
        }
        const _: () =
            {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __replacement;
                impl<T: Clone> Foo<T> where T: Copy {
                    #[allow(dead_code)]
                    #[inline]
                    pub(crate) fn project_replace(self:
                            _holdfast::__private::Pin<&mut Self>, __replacement: Self)
                        -> FooOwn<T> {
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
                            let Self { a: __binding_0, b: __binding_1 } =
                                &mut *__self_ptr;
                            let __result =
                                FooOwn {
                                    a: _holdfast::__private::PhantomData,
                                    b: _holdfast::__private::ptr::read(__binding_1),
                                };
                            {
                                let __guard =
                                    _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0);
                            }
                            __result
                        }
                    }
                }
            };
        impl<'pin, T: Clone> _holdfast::__private::Unpin for Foo<T> where
            T: Copy,
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T: Clone> _holdfast::UnsafeUnpin for Foo<T> where
            T: Copy,
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {
        }
        trait FooMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            FooMustNotImplDrop for T {
        }
        impl<T: Clone> FooMustNotImplDrop for Foo<T> where T: Copy {}
        #[doc(hidden)]
        impl<T: Clone> _holdfast::__private::PinnedDrop for Foo<T> where
            T: Copy {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

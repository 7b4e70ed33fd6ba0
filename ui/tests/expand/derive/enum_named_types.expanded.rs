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
        #[allow(unused_extern_crates)]
        extern crate holdfast as _holdfast;
        impl<T> E<T> {
            #[allow(dead_code)]
            #[inline]
            fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>)
                -> EP<'pin, T> {
                unsafe {
                    match self.get_unchecked_mut() {
                        Self::A { x, y } =>
                            EP::A { x: _holdfast::__private::Pin::new_unchecked(x), y },
                        Self::B(_0) => EP::B(_0),
                        Self::C => EP::C,
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            fn project_replace(self: _holdfast::__private::Pin<&mut Self>,
                __replacement: Self) -> EOwn<T> {
                unsafe {
                    let __self_ptr: *mut Self = self.get_unchecked_mut();
                    let __guard =
                        _holdfast::__private::UnsafeOverwriteGuard::new(__self_ptr,
                            __replacement);
                    match &mut *__self_ptr {
                        Self::A { x, y } => {
                            let __result =
                                EOwn::A {
                                    x: _holdfast::__private::PhantomData,
                                    y: _holdfast::__private::ptr::read(y),
                                };
                            {
                                let __guard =
                                    _holdfast::__private::UnsafeDropInPlaceGuard::new(x);
                            }
                            __result
                        }
                        Self::B(_0) => {
                            let __result = EOwn::B(_holdfast::__private::ptr::read(_0));
                            {}
                            __result
                        }
                        Self::C => { let __result = EOwn::C; {} __result }
                    }
                }
            }
        }
        #[allow(missing_debug_implementations, unnameable_types)]
        struct __E<'pin, T> {
            __holdfast_use_generics: _holdfast::__private::AlwaysUnpin<'pin,
            (_holdfast::__private::PhantomData<T>)>,
            __field0: _holdfast::__private::Wrapper<'pin, T>,
        }
        impl<'pin, T> _holdfast::__private::Unpin for E<T> where
            _holdfast::__private::PinnedFieldsOf<__E<'pin,
            T>>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T> _holdfast::UnsafeUnpin for E<T> where
            _holdfast::__private::PinnedFieldsOf<__E<'pin,
            T>>: _holdfast::__private::Unpin {
        }
        trait EMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?Sized + _holdfast::__private::Drop> EMustNotImplDrop for T {
        }
        impl<T> EMustNotImplDrop for E<T> {}
        #[doc(hidden)]
        impl<T> _holdfast::__private::PinnedDrop for E<T> {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

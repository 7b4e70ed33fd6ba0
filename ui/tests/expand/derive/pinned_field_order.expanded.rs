#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
// Three pinned fields: `project_replace` declares their drop guards last field first, so
// they are dropped first field first.
use holdfast::holdfast;

#[pin(__private(project_replace))]
struct Three<A, B, C> {
    #[pin]
    a: A,
    #[pin]
    b: B,
    x: u8,
    #[pin]
    c: C,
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
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        mut_mut)]
        struct __ThreeProjection<'pin, A, B, C> where Three<A, B, C>: 'pin {
            a: ::holdfast::__private::Pin<&'pin mut (A)>,
            b: ::holdfast::__private::Pin<&'pin mut (B)>,
            x: &'pin mut (u8),
            c: ::holdfast::__private::Pin<&'pin mut (C)>,
        }
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        ref_option_ref)]
        struct __ThreeProjectionRef<'pin, A, B, C> where
            Three<A, B, C>: 'pin {
            a: ::holdfast::__private::Pin<&'pin (A)>,
            b: ::holdfast::__private::Pin<&'pin (B)>,
            x: &'pin (u8),
            c: ::holdfast::__private::Pin<&'pin (C)>,
        }
        #[allow(dead_code, clippy :: missing_docs_in_private_items)]
        struct __ThreeProjectionOwned<A, B, C> {
            a: ::holdfast::__private::PhantomData<A>,
            b: ::holdfast::__private::PhantomData<B>,
            x: u8,
            c: ::holdfast::__private::PhantomData<C>,
        }
        impl<A, B, C> Three<A, B, C> {
            #[allow(dead_code)]
            #[inline]
            fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>)
                -> __ThreeProjection<'pin, A, B, C> {
                unsafe {
                    let Self { a, b, x, c } = self.get_unchecked_mut();
                    __ThreeProjection {
                        a: _holdfast::__private::Pin::new_unchecked(a),
                        b: _holdfast::__private::Pin::new_unchecked(b),
                        x,
                        c: _holdfast::__private::Pin::new_unchecked(c),
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            fn project_ref<'pin>(self: _holdfast::__private::Pin<&'pin Self>)
                -> __ThreeProjectionRef<'pin, A, B, C> {
                unsafe {
                    let Self { a, b, x, c } = self.get_ref();
                    __ThreeProjectionRef {
                        a: _holdfast::__private::Pin::new_unchecked(a),
                        b: _holdfast::__private::Pin::new_unchecked(b),
                        x,
                        c: _holdfast::__private::Pin::new_unchecked(c),
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            fn project_replace(self: _holdfast::__private::Pin<&mut Self>,
                __replacement: Self) -> __ThreeProjectionOwned<A, B, C> {
                unsafe {
                    let __self_ptr: *mut Self = self.get_unchecked_mut();
                    let __guard =
                        _holdfast::__private::UnsafeOverwriteGuard::new(__self_ptr,
                            __replacement);
                    let Self { a, b, x, c } = &mut *__self_ptr;
                    let __result =
                        __ThreeProjectionOwned {
                            a: _holdfast::__private::PhantomData,
                            b: _holdfast::__private::PhantomData,
                            x: _holdfast::__private::ptr::read(x),
                            c: _holdfast::__private::PhantomData,
                        };
                    {
                        let __guard =
                            _holdfast::__private::UnsafeDropInPlaceGuard::new(c);
                        let __guard =
                            _holdfast::__private::UnsafeDropInPlaceGuard::new(b);
                        let __guard =
                            _holdfast::__private::UnsafeDropInPlaceGuard::new(a);
                    }
                    __result
                }
            }
        }
        #[forbid(unaligned_references, safe_packed_borrows)]
        fn __assert_not_repr_packed<A, B, C>(this: &Three<A, B, C>) {
            let _ = &this.a;
            let _ = &this.b;
            let _ = &this.x;
            let _ = &this.c;
        }
        #[allow(missing_debug_implementations, unnameable_types)]
        struct __Three<'pin, A, B, C> {
            __holdfast_use_generics: _holdfast::__private::AlwaysUnpin<'pin,
            (_holdfast::__private::PhantomData<A>,
            _holdfast::__private::PhantomData<B>,
            _holdfast::__private::PhantomData<C>)>,
            __field0: _holdfast::__private::Wrapper<'pin, A>,
            __field1: _holdfast::__private::Wrapper<'pin, B>,
            __field2: _holdfast::__private::Wrapper<'pin, C>,
        }
        impl<'pin, A, B, C> _holdfast::__private::Unpin for Three<A, B, C>
            where
            _holdfast::__private::PinnedFieldsOf<__Three<'pin, A, B,
            C>>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, A, B, C> _holdfast::UnsafeUnpin for Three<A, B, C>
            where
            _holdfast::__private::PinnedFieldsOf<__Three<'pin, A, B,
            C>>: _holdfast::__private::Unpin {
        }
        trait ThreeMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?Sized + _holdfast::__private::Drop> ThreeMustNotImplDrop for
            T {
        }
        impl<A, B, C> ThreeMustNotImplDrop for Three<A, B, C> {}
        #[doc(hidden)]
        impl<A, B, C> _holdfast::__private::PinnedDrop for Three<A, B, C> {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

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
        #[allow(unused_imports)]
        use ::holdfast as _holdfast;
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
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                    shield as __binding_2, shield as __binding_3, shield as this,
                };
                #[forbid(unaligned_references, safe_packed_borrows)]
                let _ =
                    |this: &Self|
                        {
                            let _ = &this.a;
                            let _ = &this.b;
                            let _ = &this.x;
                            let _ = &this.c;
                        };
                unsafe {
                    let Self {
                            a: __binding_0,
                            b: __binding_1,
                            x: __binding_2,
                            c: __binding_3 } =
                        _holdfast::__private::Pin::get_unchecked_mut(self);
                    __ThreeProjection {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        b: _holdfast::__private::Pin::new_unchecked(__binding_1),
                        x: __binding_2,
                        c: _holdfast::__private::Pin::new_unchecked(__binding_3),
                    }
                }
            }
            #[allow(dead_code)]
            #[inline]
            fn project_ref<'pin>(self: _holdfast::__private::Pin<&'pin Self>)
                -> __ThreeProjectionRef<'pin, A, B, C> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                    shield as __binding_2, shield as __binding_3,
                };
                unsafe {
                    let Self {
                            a: __binding_0,
                            b: __binding_1,
                            x: __binding_2,
                            c: __binding_3 } = _holdfast::__private::Pin::get_ref(self);
                    __ThreeProjectionRef {
                        a: _holdfast::__private::Pin::new_unchecked(__binding_0),
                        b: _holdfast::__private::Pin::new_unchecked(__binding_1),
                        x: __binding_2,
                        c: _holdfast::__private::Pin::new_unchecked(__binding_3),
                    }
                }
            }
        }
        const _: () =
            {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __replacement;
                impl<A, B, C> Three<A, B, C> {
                    #[allow(dead_code)]
                    #[inline]
                    fn project_replace(self:
                            _holdfast::__private::Pin<&mut Self>, __replacement: Self)
                        -> __ThreeProjectionOwned<A, B, C> {
                        #[allow(unused_imports)]
                        use ::holdfast::__private::{
                            shield as __binding_0, shield as __binding_1,
                            shield as __binding_2, shield as __binding_3,
                            shield as __self_ptr, shield as __guard, shield as __result,
                        };
                        unsafe {
                            let __self_ptr: *mut Self =
                                _holdfast::__private::Pin::get_unchecked_mut(self);
                            let __guard =
                                _holdfast::__private::UnsafeOverwriteGuard::new(__self_ptr,
                                    __replacement);
                            let Self {
                                    a: __binding_0,
                                    b: __binding_1,
                                    x: __binding_2,
                                    c: __binding_3 } = &mut *__self_ptr;
                            let __result =
                                __ThreeProjectionOwned {
                                    a: _holdfast::__private::PhantomData,
                                    b: _holdfast::__private::PhantomData,
                                    x: _holdfast::__private::ptr::read(__binding_2),
                                    c: _holdfast::__private::PhantomData,
                                };
                            {
                                let __guard =
                                    _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_3);
                                let __guard =
                                    _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_1);
                                let __guard =
                                    _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0);
                            }
                            __result
                        }
                    }
                }
            };
        impl<'pin, A, B, C> _holdfast::__private::Unpin for Three<A, B, C>
            where
            _holdfast::__private::PinnedField<'pin,
            A>: _holdfast::__private::Unpin,
            _holdfast::__private::PinnedField<'pin,
            B>: _holdfast::__private::Unpin,
            _holdfast::__private::PinnedField<'pin,
            C>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, A, B, C> _holdfast::UnsafeUnpin for Three<A, B, C>
            where
            _holdfast::__private::PinnedField<'pin,
            A>: _holdfast::__private::Unpin,
            _holdfast::__private::PinnedField<'pin,
            B>: _holdfast::__private::Unpin,
            _holdfast::__private::PinnedField<'pin,
            C>: _holdfast::__private::Unpin {
        }
        trait ThreeMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            ThreeMustNotImplDrop for T {
        }
        impl<A, B, C> ThreeMustNotImplDrop for Three<A, B, C> {}
        #[doc(hidden)]
        impl<A, B, C> _holdfast::__private::PinnedDrop for Three<A, B, C> {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

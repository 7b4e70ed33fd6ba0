#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
// A tuple struct with a where clause: the clause follows the field group of each
// projection type; `project_replace` without a name adds the owned type in the block.
use holdfast::holdfast;

#[pin(__private(project_replace))]
struct Bar<T>(
    #[pin]
    T, u8) where T: Copy;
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
        struct __BarProjection<'pin,
            T>(::holdfast::__private::Pin<&'pin mut (T)>, &'pin mut (u8))
            where T: Copy, Bar<T>: 'pin;
        #[allow(dead_code, clippy :: missing_docs_in_private_items, clippy ::
        ref_option_ref)]
        struct __BarProjectionRef<'pin,
            T>(::holdfast::__private::Pin<&'pin (T)>, &'pin (u8)) where
            T: Copy, Bar<T>: 'pin;
        #[allow(dead_code, clippy :: missing_docs_in_private_items)]
        struct __BarProjectionOwned<T>(::holdfast::__private::PhantomData<T>,
            u8) where T: Copy;
        impl<T> Bar<T> where T: Copy {
            #[allow(dead_code)]
            #[inline]
            fn project<'pin>(self: _holdfast::__private::Pin<&'pin mut Self>)
                -> __BarProjection<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1, shield as this,
                };
                #[forbid(unaligned_references, safe_packed_borrows)]
                let _ = |this: &Self| { let _ = &this.0; let _ = &this.1; };
                unsafe {
                    let Self(__binding_0, __binding_1) =
                        _holdfast::__private::Pin::get_unchecked_mut(self);
                    __BarProjection(_holdfast::__private::Pin::new_unchecked(__binding_0),
                        __binding_1)
                }
            }
            #[allow(dead_code)]
            #[inline]
            fn project_ref<'pin>(self: _holdfast::__private::Pin<&'pin Self>)
                -> __BarProjectionRef<'pin, T> {
                #[allow(unused_imports)]
                use ::holdfast::__private::{
                    shield as __binding_0, shield as __binding_1,
                };
                unsafe {
                    let Self(__binding_0, __binding_1) =
                        _holdfast::__private::Pin::get_ref(self);
                    __BarProjectionRef(_holdfast::__private::Pin::new_unchecked(__binding_0),
                        __binding_1)
                }
            }
        }
        const _: () =
            {
                #[allow(unused_imports)]
                use ::holdfast::__private::shield as __replacement;
                impl<T> Bar<T> where T: Copy {
                    #[allow(dead_code)]
                    #[inline]
                    fn project_replace(self:
                            _holdfast::__private::Pin<&mut Self>, __replacement: Self)
                        -> __BarProjectionOwned<T> {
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
                            let Self(__binding_0, __binding_1) = &mut *__self_ptr;
                            let __result =
                                __BarProjectionOwned(_holdfast::__private::PhantomData,
                                    _holdfast::__private::ptr::read(__binding_1));
                            {
                                let __guard =
                                    _holdfast::__private::UnsafeDropInPlaceGuard::new(__binding_0);
                            }
                            __result
                        }
                    }
                }
            };
        impl<'pin, T> _holdfast::__private::Unpin for Bar<T> where T: Copy,
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {}
        #[doc(hidden)]
        unsafe impl<'pin, T> _holdfast::UnsafeUnpin for Bar<T> where T: Copy,
            _holdfast::__private::PinnedField<'pin,
            T>: _holdfast::__private::Unpin {
        }
        trait BarMustNotImplDrop {}
        #[allow(clippy :: drop_bounds, drop_bounds)]
        impl<T: ?_holdfast::__private::Sized + _holdfast::__private::Drop>
            BarMustNotImplDrop for T {
        }
        impl<T> BarMustNotImplDrop for Bar<T> where T: Copy {}
        #[doc(hidden)]
        impl<T> _holdfast::__private::PinnedDrop for Bar<T> where T: Copy {
            unsafe fn drop(self: _holdfast::__private::Pin<&mut Self>) {}
        }
    };

#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
// An enum without names: no projection type, an empty impl block, and still the `Unpin`
// condition on the pinned field.
use holdfast::holdfast;

#[pin(__private())]
enum E<T> {
    A {
        #[pin]
        x: T,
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
        impl<T> E<T> {}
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

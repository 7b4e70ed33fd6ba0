#![feature(prelude_import)]
extern crate std;
#[prelude_import]
use std::prelude::rust_2021::*;
use core::fmt::Debug;
use core::pin::Pin;

use holdfast::pinned_drop;

pub struct Foo<T> {
    field: T,
}

pub struct FooView<'a, T> {
    field: &'a T,
}

impl<T: Debug> Foo<T> {
    fn project(self: Pin<&mut Self>) -> FooView<'_, T> {
        FooView { field: &Pin::into_ref(self).get_ref().field }
    }

    fn log(field: &T) {
        let _ =
            ::alloc::__export::must_use({
                    ::alloc::fmt::format(format_args!("{0:?}", field))
                });
    }
}
#[doc(hidden)]
#[allow(single_use_lifetimes, clippy :: elidable_lifetime_names, clippy ::
needless_lifetimes)]
impl<T: Debug> ::holdfast::__private::PinnedDrop for Foo<T> {
    unsafe fn drop(self: Pin<&mut Self>) {
        #[allow(clippy :: missing_const_for_fn, clippy ::
        needless_pass_by_value, clippy :: single_call_fn, clippy ::
        multiple_bound_locations)]
        fn __drop_inner<T: Debug>(mut __self: Pin<&mut Foo<T>>) {
            fn __drop_inner() {}
            let this = __self.project();
            <Foo<T>>::log(this.field);
        }
        #[allow(dead_code)]
        fn __self() {}
        ::holdfast::__private::pinned_drop_is_declared::<Self>();
        __drop_inner(self);
    }
}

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
        FooView {
            field: &Pin::into_ref(self).get_ref().field,
        }
    }

    fn log(field: &T) {
        let _ = format!("{:?}", field);
    }
}

#[pinned_drop]
impl<T: Debug> PinnedDrop for Foo<T> {
    fn drop(mut self: Pin<&mut Self>) {
        let this = self.project();
        Self::log(this.field);
    }
}

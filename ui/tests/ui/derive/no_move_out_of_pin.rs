// A projection hands out a pinned field only as `Pin<&mut _>`: it cannot be swapped or
// moved out, while an unpinned field can. (With `T: Unpin` the pin could be undone by
// `Pin::get_mut`, which is why `T` here is any type.)
use std::mem;
use std::pin::Pin;

use holdfast::holdfast;

#[holdfast(project = EnumProj)]
enum E<T> {
    A(#[pin] T, T),
}

#[holdfast]
struct S<T> {
    #[pin]
    pinned: T,
    unpinned: T,
}

fn swap_struct<T>(value: Pin<&mut S<T>>, other: &mut T) {
    let this = value.project();
    mem::swap(this.unpinned, other);
    mem::swap(this.pinned, other);
}

fn swap_enum<T>(value: Pin<&mut E<T>>, other: &mut T) {
    match value.project() {
        EnumProj::A(pinned, unpinned) => {
            mem::swap(unpinned, other);
            mem::swap(pinned, other);
        }
    }
}

fn main() {}

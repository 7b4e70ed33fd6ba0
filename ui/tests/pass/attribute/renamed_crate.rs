// extern-holdfast-as: hf
// holdfast as a renamed dependency (`hf = { package = "holdfast", .. }`), and reached through
// a module that re-exports it, as a facade crate does: `crate = path` says where it is, for
// `#[holdfast]` and `#[pinned_drop]` alike.
use std::cell::Cell;
use std::marker::PhantomPinned;
use std::pin::Pin;

#[hf::holdfast(crate = hf, project = RenamedProj, project_replace)]
pub struct Renamed<T> {
    #[pin]
    pinned: T,
    plain: u8,
}

mod facade {
    pub use ::hf as reexported;
}

thread_local! {
    static DROPS: Cell<u32> = Cell::new(0);
}

#[facade::reexported::holdfast(crate = crate::facade::reexported, PinnedDrop, !Unpin)]
pub enum ThroughFacade {
    A(#[pin] PhantomPinned, u32),
}

#[facade::reexported::pinned_drop(crate = facade::reexported)]
impl PinnedDrop for ThroughFacade {
    fn drop(self: Pin<&mut Self>) {
        let Self::A(_, n) = &*self;
        DROPS.with(|drops| drops.set(drops.get() + n));
    }
}

// A path from a macro fragment, as a macro that wraps holdfast passes it on.
macro_rules! with_path {
    ($krate:path) => {
        #[hf::holdfast(crate = $krate)]
        pub struct FromFragment(#[pin] u8);
    };
}
with_path!(::hf);

fn main() {
    let mut renamed = Box::pin(Renamed { pinned: 1u8, plain: 2 });
    {
        let proj: RenamedProj<'_, u8> = renamed.as_mut().project();
        *proj.plain += 1;
        let _: Pin<&mut u8> = proj.pinned;
    }
    let old = renamed.as_mut().project_replace(Renamed { pinned: 5, plain: 6 });
    assert_eq!((old.plain, renamed.plain), (3, 6));

    drop(Box::pin(ThroughFacade::A(PhantomPinned, 7)));
    assert_eq!(DROPS.with(Cell::get), 7);

    let mut fragment = Box::pin(FromFragment(4));
    let _: Pin<&mut u8> = fragment.as_mut().project().0;
}

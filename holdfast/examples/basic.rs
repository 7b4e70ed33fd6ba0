//! Pin projection written out by hand with holdfast's runtime support: the code that
//!
//! ```ignore
//! #[holdfast]
//! struct Slot {
//!     #[pin]
//!     anchor: Anchor,
//!     uses: u32,
//! }
//! ```
//!
//! will make `#[holdfast]` generate, once its code generation lands (today it re-emits the
//! item unchanged). User code never writes the `unsafe` blocks below, nor names
//! `holdfast::__private`; the example does so only to run that code today.
//!
//! Run with `cargo run -p holdfast --example basic`.

use std::cell::Cell;
use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::__private::{
    ptr, PhantomData, PinnedDrop, UnsafeDropInPlaceGuard, UnsafeOverwriteGuard,
};

/// A value that must not move once pinned. It remembers where it was pinned and says, when
/// dropped, whether it is still there.
struct Anchor {
    name: &'static str,
    pinned_at: Cell<Option<usize>>,
    _pinned: PhantomPinned,
}

impl Anchor {
    fn new(name: &'static str) -> Self {
        Anchor {
            name,
            pinned_at: Cell::new(None),
            _pinned: PhantomPinned,
        }
    }

    fn address(&self) -> usize {
        self as *const Self as usize
    }

    fn mark_pinned(self: Pin<&Self>) {
        self.pinned_at.set(Some(self.address()));
    }
}

impl Drop for Anchor {
    fn drop(&mut self) {
        let verdict = match self.pinned_at.get() {
            None => "was never pinned",
            Some(at) if at == self.address() => "dropped where it was pinned",
            Some(_) => "MOVED after pinning",
        };
        println!("  drop anchor {:?}: {}", self.name, verdict);
    }
}

struct Slot {
    anchor: Anchor,
    uses: u32,
}

/// `Slot` seen through `Pin<&mut Slot>`: the pinned field stays pinned.
struct SlotProjection<'pin> {
    anchor: Pin<&'pin mut Anchor>,
    uses: &'pin mut u32,
}

/// What `project_replace` returns of the old value: its unpinned fields.
struct SlotProjectionOwned {
    #[allow(dead_code)]
    anchor: PhantomData<Anchor>,
    uses: u32,
}

impl Slot {
    fn project(self: Pin<&mut Self>) -> SlotProjection<'_> {
        unsafe {
            let Slot { anchor, uses } = self.get_unchecked_mut();
            SlotProjection {
                anchor: Pin::new_unchecked(anchor),
                uses,
            }
        }
    }

    fn project_replace(self: Pin<&mut Self>, replacement: Self) -> SlotProjectionOwned {
        unsafe {
            let target: *mut Self = self.get_unchecked_mut();
            // Declared first, so dropped last: the slot holds `replacement` afterwards even
            // if dropping an old pinned field panics.
            let _overwrite = UnsafeOverwriteGuard::new(target, replacement);
            let Slot { anchor, uses } = &mut *target;
            let old = SlotProjectionOwned {
                anchor: PhantomData,
                uses: ptr::read(uses),
            };
            {
                let _anchor = UnsafeDropInPlaceGuard::new(anchor as *mut Anchor);
            }
            old
        }
    }
}

/// A type with drop code that runs on the pinned value, what
/// `#[pinned_drop] impl PinnedDrop for Tracker { fn drop(self: Pin<&mut Self>) { .. } }`
/// will produce.
struct Tracker {
    anchor: Anchor,
    events: u32,
}

impl PinnedDrop for Tracker {
    unsafe fn drop(self: Pin<&mut Self>) {
        let this = self.as_ref().get_ref();
        println!(
            "  pinned drop of the tracker: {} events, its anchor still at the pinned address: {}",
            this.events,
            this.anchor.pinned_at.get() == Some(this.anchor.address())
        );
    }
}

impl Drop for Tracker {
    fn drop(&mut self) {
        // SAFETY: the value is being dropped, so it is not moved again; this is the only
        // caller of the pinned drop code.
        unsafe { PinnedDrop::drop(Pin::new_unchecked(self)) }
    }
}

fn main() {
    let mut slot = Box::pin(Slot {
        anchor: Anchor::new("first"),
        uses: 0,
    });

    println!("project:");
    for _ in 0..3 {
        let this = slot.as_mut().project();
        this.anchor.as_ref().mark_pinned();
        *this.uses += 1;
    }
    println!(
        "  anchor {:?} pinned, used {} times",
        slot.anchor.name, slot.uses
    );

    println!("project_replace with anchor \"second\":");
    let old = slot.as_mut().project_replace(Slot {
        anchor: Anchor::new("second"),
        uses: 0,
    });
    println!("  returned the old unpinned field: uses = {}", old.uses);
    println!(
        "  the slot now holds anchor {:?}, uses = {}",
        slot.anchor.name, slot.uses
    );
    slot.as_mut().project().anchor.as_ref().mark_pinned();

    let tracker = Box::pin(Tracker {
        anchor: Anchor::new("tracked"),
        events: 2,
    });
    // What `project_ref` does for a pinned field: the field of a pinned value is pinned.
    unsafe { Pin::new_unchecked(&tracker.anchor) }.mark_pinned();

    println!("end of main:");
    drop(tracker);
    drop(slot);
}

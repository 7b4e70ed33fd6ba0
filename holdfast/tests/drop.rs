//! The drop code of `#[holdfast]` types: with `PinnedDrop`, the generated `Drop` runs the
//! pinned destructor once, on the value where it was pinned, before the fields are dropped;
//! without it, the guard against a user `Drop` changes nothing about how the value drops.
//! (A user `impl Drop` is rejected; those are compile-fail cases in ui/tests/ui/drop.)
//!
//! The pinned destructors here implement the runtime trait directly, as the code that
//! `#[pinned_drop]` writes does.

use std::cell::RefCell;
use std::marker::PhantomPinned;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::pin::Pin;

use holdfast::holdfast;

/// What happened, in order: `pinned drop <id> at <address>` and `field <id>`.
#[derive(Default)]
struct Log(RefCell<Vec<String>>);

impl Log {
    fn push(&self, event: String) {
        self.0.borrow_mut().push(event);
    }

    fn take(&self) -> Vec<String> {
        self.0.take()
    }
}

/// A field that logs its drop.
struct Field<'a> {
    id: u32,
    log: &'a Log,
}

impl Drop for Field<'_> {
    fn drop(&mut self) {
        self.log.push(format!("field {}", self.id));
    }
}

fn address<T: ?Sized>(place: &T) -> usize {
    place as *const T as *const u8 as usize
}

#[holdfast(PinnedDrop)]
struct Node<'a, T> {
    #[pin]
    pinned: Field<'a>,
    #[pin]
    _marker: PhantomPinned,
    unpinned: Field<'a>,
    value: T,
    id: u32,
}

impl<T> holdfast::__private::PinnedDrop for Node<'_, T> {
    unsafe fn drop(self: Pin<&mut Self>) {
        let at = address(&*self);
        let this = self.project();
        // The projection works here: the pinned field stays pinned, the others are plain.
        let _: Pin<&mut Field<'_>> = this.pinned;
        this.unpinned.id += 100;
        this.unpinned
            .log
            .push(format!("pinned drop {} at {}", this.id, at));
    }
}

#[test]
fn pinned_drop_runs_once_in_place_before_the_fields() {
    let log = Log::default();
    let node = Box::pin(Node {
        pinned: Field { id: 1, log: &log },
        _marker: PhantomPinned,
        unpinned: Field { id: 2, log: &log },
        value: "x",
        id: 7,
    });
    let at = address(&*node);
    drop(node);
    assert_eq!(
        log.take(),
        [
            format!("pinned drop 7 at {}", at),
            "field 1".to_string(),
            "field 102".to_string(),
        ]
    );
}

#[test]
fn pinned_drop_runs_during_unwinding() {
    let log = Log::default();
    let unwound = catch_unwind(AssertUnwindSafe(|| {
        let node = Box::pin(Node {
            pinned: Field { id: 1, log: &log },
            _marker: PhantomPinned,
            unpinned: Field { id: 2, log: &log },
            value: 0u8,
            id: 8,
        });
        let at = address(&*node);
        log.push(format!("pinned at {}", at));
        std::panic::resume_unwind(Box::new(()));
    }));
    assert!(unwound.is_err());
    let events = log.take();
    let at = events[0].trim_start_matches("pinned at ");
    assert_eq!(
        events[1..],
        [
            format!("pinned drop 8 at {}", at),
            "field 1".to_string(),
            "field 102".to_string(),
        ]
    );
}

#[holdfast(PinnedDrop, project = StateProj)]
enum State<'a> {
    Running {
        #[pin]
        task: Field<'a>,
        log: &'a Log,
    },
    Done(&'a Log),
}

impl holdfast::__private::PinnedDrop for State<'_> {
    unsafe fn drop(self: Pin<&mut Self>) {
        match self.project() {
            StateProj::Running { task, log } => {
                log.push(format!("pinned drop running {}", task.id))
            }
            StateProj::Done(log) => log.push("pinned drop done".to_string()),
        }
    }
}

#[test]
fn pinned_drop_of_an_enum_sees_the_variant() {
    let log = Log::default();
    drop(Box::pin(State::Running {
        task: Field { id: 3, log: &log },
        log: &log,
    }));
    drop(Box::pin(State::Done(&log)));
    assert_eq!(
        log.take(),
        ["pinned drop running 3", "field 3", "pinned drop done"]
    );
}

/// Without `PinnedDrop` the fields drop as they would without the attribute.
#[holdfast]
struct Plain<'a> {
    #[pin]
    first: Field<'a>,
    second: Field<'a>,
}

#[test]
fn without_pinned_drop_the_fields_drop_in_declaration_order() {
    let log = Log::default();
    drop(Box::pin(Plain {
        first: Field { id: 1, log: &log },
        second: Field { id: 2, log: &log },
    }));
    assert_eq!(log.take(), ["field 1", "field 2"]);
}

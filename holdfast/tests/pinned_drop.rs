//! Pinned destructors written with `#[pinned_drop]`: they run once per drop, on the value
//! where it was pinned, before its fields drop, also while unwinding; and their signature
//! may carry generics, lifetimes (the method's own too), where clauses, `mut self` and
//! `-> ()`, for structs and enums.

use std::fmt::Debug;
use std::marker::PhantomPinned;
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[path = "support/event_log.rs"]
mod event_log;
use event_log::Log;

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
struct Node<'a> {
    #[pin]
    pinned: Field<'a>,
    #[pin]
    _marker: PhantomPinned,
    unpinned: Field<'a>,
}

#[pinned_drop]
impl PinnedDrop for Node<'_> {
    fn drop(self: Pin<&mut Self>) {
        let at = address(&*self);
        let this = self.project();
        let pinned: Pin<&mut Field<'_>> = this.pinned;
        let unpinned: &mut Field<'_> = this.unpinned;
        unpinned.id += 100;
        unpinned
            .log
            .push(format!("pinned drop {} at {}", pinned.id, at));
    }
}

fn node(log: &Log) -> Pin<Box<Node<'_>>> {
    Box::pin(Node {
        pinned: Field { id: 1, log },
        _marker: PhantomPinned,
        unpinned: Field { id: 2, log },
    })
}

#[test]
fn runs_once_on_the_pinned_value_before_its_fields() {
    let log = Log::default();
    let value = node(&log);
    let at = address(&*value);
    drop(value);
    assert_eq!(
        log.take(),
        [
            format!("pinned drop 1 at {}", at),
            "field 1".to_string(),
            "field 102".to_string(),
        ]
    );
}

#[test]
fn runs_once_per_value() {
    let log = Log::default();
    let values = vec![node(&log), node(&log), node(&log)];
    drop(values);
    let events = log.take();
    assert_eq!(events.len(), 9);
    assert_eq!(
        events
            .iter()
            .filter(|e| e.starts_with("pinned drop"))
            .count(),
        3
    );
}

#[test]
fn runs_while_unwinding() {
    let log = Log::default();
    let unwound = catch_unwind(AssertUnwindSafe(|| {
        let value = node(&log);
        log.push(format!("pinned at {}", address(&*value)));
        std::panic::resume_unwind(Box::new(()));
    }));
    assert!(unwound.is_err());
    let events = log.take();
    let at = events[0].trim_start_matches("pinned at ");
    assert_eq!(
        events[1..],
        [
            format!("pinned drop 1 at {}", at),
            "field 1".to_string(),
            "field 102".to_string(),
        ]
    );
}

/// A value pinned on the stack with `pin!`-style shadowing is dropped in place too.
#[test]
fn runs_on_a_value_pinned_on_the_stack() {
    let log = Log::default();
    {
        let mut value = Node {
            pinned: Field { id: 5, log: &log },
            _marker: PhantomPinned,
            unpinned: Field { id: 6, log: &log },
        };
        // SAFETY: `value` is shadowed and never moved again.
        let value = unsafe { Pin::new_unchecked(&mut value) };
        log.push(format!("pinned at {}", address(&*value)));
    }
    let events = log.take();
    let at = events[0].trim_start_matches("pinned at ");
    assert_eq!(events[1], format!("pinned drop 5 at {}", at));
}

#[holdfast(PinnedDrop, project = TaskProj)]
enum Task<'a, T: Debug> {
    Running {
        #[pin]
        future: T,
        log: &'a Log,
    },
    Done(&'a Log),
}

#[pinned_drop]
impl<'a, T: Debug> PinnedDrop for Task<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        match self.project() {
            TaskProj::Running { future, log } => {
                let _: Pin<&mut T> = future;
                log.push("running".to_string())
            }
            TaskProj::Done(log) => log.push("done".to_string()),
        }
    }
}

#[test]
fn enums_see_their_variant() {
    let log = Log::default();
    drop(Task::Running {
        future: 1u8,
        log: &log,
    });
    drop(Task::<u8>::Done(&log));
    assert_eq!(log.take(), ["running", "done"]);
}

/// A signature with everything it may have: the impl's generics with bounds inline and in
/// the where clause, the method's own lifetime, `mut self` and `-> ()`.
#[holdfast(PinnedDrop)]
struct Generic<'a, T: Debug, const N: usize>
where
    T: Clone,
{
    #[pin]
    items: [T; N],
    log: &'a Log,
}

#[pinned_drop]
impl<'a, T: Debug, const N: usize> PinnedDrop for Generic<'a, T, N>
where
    T: Clone,
{
    #[allow(clippy::unused_unit)]
    fn drop<'x>(mut self: Pin<&'x mut Self>) -> () {
        let items: Pin<&mut [T; N]> = self.as_mut().project().items;
        let text = format!("{:?}", &*items);
        let this: Pin<&'x mut Self> = self;
        let log: &'x mut &'a Log = this.project().log;
        log.push(format!("{} of {}", text, N));
    }
}

#[test]
fn generic_signatures_keep_their_parameters() {
    let log = Log::default();
    drop(Generic {
        items: [1, 2],
        log: &log,
    });
    assert_eq!(log.take(), ["[1, 2] of 2"]);
}

/// `Self::` functions and associated constants, and `Self` as a type.
#[holdfast(PinnedDrop)]
struct Counted<'a> {
    log: &'a Log,
    id: u32,
}

impl<'a> Counted<'a> {
    const PREFIX: &'static str = "counted";

    fn describe(this: &Self) -> String {
        format!("{} {}", Self::PREFIX, this.id)
    }
}

#[pinned_drop]
impl PinnedDrop for Counted<'_> {
    fn drop(self: Pin<&mut Self>) {
        let this: &Self = &self;
        let text: String = Self::describe(this);
        assert_eq!(Self::PREFIX, "counted");
        self.log.push(text);
    }
}

#[test]
fn self_paths_name_the_type() {
    let log = Log::default();
    drop(Counted { log: &log, id: 3 });
    assert_eq!(log.take(), ["counted 3"]);
}

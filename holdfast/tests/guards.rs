//! The drop guards of `project_replace` and the generated drop code: what they drop, where,
//! how often, and that unwinding does not skip them.

use std::cell::RefCell;
use std::mem::ManuallyDrop;
use std::panic::{catch_unwind, resume_unwind, AssertUnwindSafe};
use std::pin::Pin;
use std::ptr;

use holdfast::__private::{UnsafeDropInPlaceGuard, UnsafeOverwriteGuard};

/// One drop of a `Tracked`: which one, and at which address it was dropped.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
struct Dropped {
    id: u32,
    at: usize,
}

#[derive(Default)]
struct Log(RefCell<Vec<Dropped>>);

impl Log {
    fn entries(&self) -> Vec<Dropped> {
        self.0.borrow().clone()
    }

    fn ids(&self) -> Vec<u32> {
        self.0.borrow().iter().map(|d| d.id).collect()
    }
}

/// The payload of the panics these tests start on purpose. `resume_unwind` does not call the
/// panic hook, so the test output stays quiet.
#[derive(Debug, PartialEq, Eq)]
struct Planned(u32);

fn unwind(id: u32) -> ! {
    resume_unwind(Box::new(Planned(id)))
}

/// Runs `body`, returning the id of the planned panic it ended with, if any.
fn planned_panic(body: impl FnOnce()) -> Option<u32> {
    match catch_unwind(AssertUnwindSafe(body)) {
        Ok(()) => None,
        Err(payload) => match payload.downcast::<Planned>() {
            Ok(planned) => Some(planned.0),
            Err(other) => resume_unwind(other),
        },
    }
}

/// Logs its drops; with `panics`, its drop panics after logging.
struct Tracked<'a> {
    id: u32,
    panics: bool,
    log: &'a Log,
}

impl<'a> Tracked<'a> {
    fn new(id: u32, log: &'a Log) -> Self {
        Tracked {
            id,
            panics: false,
            log,
        }
    }

    fn panicking(id: u32, log: &'a Log) -> Self {
        Tracked {
            id,
            panics: true,
            log,
        }
    }
}

impl Drop for Tracked<'_> {
    fn drop(&mut self) {
        let at = address(self);
        self.log.0.borrow_mut().push(Dropped { id: self.id, at });
        if self.panics {
            unwind(self.id);
        }
    }
}

fn address<T: ?Sized>(place: &T) -> usize {
    place as *const T as *const u8 as usize
}

/// How a scope holding a guard is left.
#[derive(Debug, Clone, Copy)]
enum Exit {
    Normally,
    Unwinding,
}

const EXITS: [Exit; 2] = [Exit::Normally, Exit::Unwinding];

fn leave(exit: Exit) {
    if let Exit::Unwinding = exit {
        unwind(0);
    }
}

fn expected_panic(exit: Exit) -> Option<u32> {
    match exit {
        Exit::Normally => None,
        Exit::Unwinding => Some(0),
    }
}

#[test]
fn drop_in_place_guard_drops_the_value_once_where_it_lies() {
    for exit in EXITS {
        let log = Log::default();
        let mut slot = ManuallyDrop::new(Tracked::new(1, &log));
        let at = address(&*slot);
        let panicked = planned_panic(|| {
            let _guard = unsafe { UnsafeDropInPlaceGuard::new(&mut *slot as *mut Tracked) };
            assert!(
                log.entries().is_empty(),
                "{:?}: dropped before the guard",
                exit
            );
            leave(exit);
        });
        assert_eq!(panicked, expected_panic(exit), "{:?}", exit);
        assert_eq!(log.entries(), [Dropped { id: 1, at }], "{:?}", exit);
    }
}

trait Object {}

impl Object for Tracked<'_> {}

#[test]
fn drop_in_place_guard_drops_unsized_values() {
    for exit in EXITS {
        let log = Log::default();
        let mut items = ManuallyDrop::new([
            Tracked::new(1, &log),
            Tracked::new(2, &log),
            Tracked::new(3, &log),
        ]);
        let expected: Vec<Dropped> = items
            .iter()
            .map(|t| Dropped {
                id: t.id,
                at: address(t),
            })
            .collect();
        let mut object = ManuallyDrop::new(Tracked::new(4, &log));
        let object_at = address(&*object);
        let panicked = planned_panic(|| {
            let slice: *mut [Tracked] = &mut items[..];
            let object: *mut (dyn Object + '_) = &mut *object;
            let _slice = unsafe { UnsafeDropInPlaceGuard::new(slice) };
            let _object = unsafe { UnsafeDropInPlaceGuard::new(object) };
            leave(exit);
        });
        assert_eq!(panicked, expected_panic(exit), "{:?}", exit);
        let mut all = vec![Dropped {
            id: 4,
            at: object_at,
        }];
        all.extend(expected);
        assert_eq!(log.entries(), all, "{:?}", exit);
    }
}

#[test]
fn overwrite_guard_writes_the_value_without_dropping_the_old_one() {
    for exit in EXITS {
        let log = Log::default();
        let mut slot = Tracked::new(1, &log);
        let mut old = None;
        let panicked = planned_panic(|| {
            let target: *mut Tracked = &mut slot;
            // Take the old value out first, as `project_replace` does, so that each value
            // has exactly one owner at every step.
            old = Some(unsafe { ptr::read(target) });
            let _guard = unsafe { UnsafeOverwriteGuard::new(target, Tracked::new(2, &log)) };
            leave(exit);
        });
        assert_eq!(panicked, expected_panic(exit), "{:?}", exit);
        assert!(log.entries().is_empty(), "{:?}: {:?}", exit, log.ids());
        assert_eq!(slot.id, 2, "{:?}", exit);
        drop(old);
        drop(slot);
        assert_eq!(log.ids(), [1, 2], "{:?}", exit);
    }
}

/// `struct Three { #[pin] a, #[pin] b, c }`, whose `project_replace` is written out below the
/// way the macro emits it.
struct Three<'a> {
    a: Tracked<'a>,
    b: Tracked<'a>,
    c: Tracked<'a>,
}

/// Returns the unpinned field of the old value; drops its pinned fields in place.
fn project_replace<'a>(this: Pin<&mut Three<'a>>, replacement: Three<'a>) -> Tracked<'a> {
    unsafe {
        let target: *mut Three<'a> = this.get_unchecked_mut();
        let _overwrite = UnsafeOverwriteGuard::new(target, replacement);
        let Three { a, b, c } = &mut *target;
        let c = ptr::read(c);
        {
            let _a = UnsafeDropInPlaceGuard::new(a as *mut Tracked);
            let _b = UnsafeDropInPlaceGuard::new(b as *mut Tracked);
        }
        c
    }
}

#[test]
fn project_replace_drops_each_old_field_once_and_leaves_the_replacement_even_on_panic() {
    // Which pinned field of the old value panics when dropped, if any.
    let cases: [(&str, Option<u32>); 3] = [("none", None), ("a", Some(1)), ("b", Some(2))];
    for (name, panicking) in cases {
        let log = Log::default();
        let field = |id: u32| {
            if panicking == Some(id) {
                Tracked::panicking(id, &log)
            } else {
                Tracked::new(id, &log)
            }
        };
        let mut place = Three {
            a: field(1),
            b: field(2),
            c: field(3),
        };
        let (a_at, b_at) = (address(&place.a), address(&place.b));
        let replacement = Three {
            a: Tracked::new(4, &log),
            b: Tracked::new(5, &log),
            c: Tracked::new(6, &log),
        };
        let mut returned = None;
        let panicked = planned_panic(|| {
            returned = Some(project_replace(Pin::new(&mut place), replacement));
        });
        assert_eq!(panicked, panicking, "{}", name);
        assert_eq!(returned.is_some(), panicking.is_none(), "{}", name);

        let mut entries = log.entries();
        let c_dropped = entries.iter().position(|d| d.id == 3);
        assert_eq!(
            c_dropped.is_some(),
            panicking.is_some(),
            "{}: {:?}",
            name,
            entries
        );
        if let Some(i) = c_dropped {
            // Unwinding dropped the unpinned field that was already moved out.
            entries.remove(i);
        }
        entries.sort_by_key(|d| d.id);
        assert_eq!(
            entries,
            [Dropped { id: 1, at: a_at }, Dropped { id: 2, at: b_at }],
            "{}: the pinned fields are dropped once each, in place",
            name
        );
        assert_eq!((place.a.id, place.b.id, place.c.id), (4, 5, 6), "{}", name);

        drop(returned);
        drop(place);
        let mut ids = log.ids();
        ids.sort_unstable();
        assert_eq!(
            ids,
            [1, 2, 3, 4, 5, 6],
            "{}: every value is dropped once",
            name
        );
    }
}

//! `project_replace` through the real compiler: the unpinned fields of the old value come
//! back by value, its pinned fields are dropped where they lie, in declaration order, and
//! the replacement is in place afterwards, also when dropping a pinned field panics.
//! Every value is counted: nothing is leaked and nothing is dropped twice.

use std::cell::RefCell;
use std::panic::{catch_unwind, resume_unwind, AssertUnwindSafe};

use holdfast::holdfast;

/// What happened to the tracked values: `(name, address)` per drop, in order.
#[derive(Default)]
struct Log(RefCell<Vec<(&'static str, usize)>>);

impl Log {
    fn names(&self) -> Vec<&'static str> {
        self.0.borrow().iter().map(|d| d.0).collect()
    }
    fn address_of(&self, name: &str) -> Option<usize> {
        self.0.borrow().iter().find(|d| d.0 == name).map(|d| d.1)
    }
}

/// A value that logs its drop, and panics while dropping if asked to.
struct Tracked<'a> {
    name: &'static str,
    log: &'a Log,
    panic_on_drop: bool,
}

/// The payload of the planned panics; `resume_unwind` keeps the test output quiet.
#[derive(Debug, PartialEq, Eq)]
struct Planned(&'static str);

impl Drop for Tracked<'_> {
    fn drop(&mut self) {
        self.log
            .0
            .borrow_mut()
            .push((self.name, self as *const Self as usize));
        if self.panic_on_drop {
            resume_unwind(Box::new(Planned(self.name)));
        }
    }
}

fn tracked<'a>(name: &'static str, log: &'a Log) -> Tracked<'a> {
    Tracked {
        name,
        log,
        panic_on_drop: false,
    }
}

fn panicking<'a>(name: &'static str, log: &'a Log) -> Tracked<'a> {
    Tracked {
        name,
        log,
        panic_on_drop: true,
    }
}

#[holdfast(project_replace)]
struct Three<'a> {
    #[pin]
    first: Tracked<'a>,
    kept: Tracked<'a>,
    #[pin]
    second: Tracked<'a>,
    #[pin]
    third: Tracked<'a>,
}

fn names_in(value: &Three<'_>) -> [&'static str; 4] {
    [
        value.first.name,
        value.kept.name,
        value.second.name,
        value.third.name,
    ]
}

fn three<'a>(log: &'a Log, prefix: [&'static str; 4]) -> Three<'a> {
    Three {
        first: tracked(prefix[0], log),
        kept: tracked(prefix[1], log),
        second: tracked(prefix[2], log),
        third: tracked(prefix[3], log),
    }
}

#[test]
fn moves_unpinned_fields_out_and_drops_pinned_ones_in_place_in_order() {
    let log = Log::default();
    let mut value = Box::pin(three(&log, ["a1", "k1", "a2", "a3"]));
    let pinned_at = [
        address(&value.first),
        address(&value.second),
        address(&value.third),
    ];

    let old = value
        .as_mut()
        .project_replace(three(&log, ["b1", "k2", "b2", "b3"]));
    // The pinned fields, dropped at their pinned addresses, first to last; the unpinned
    // one was not dropped: it came back.
    assert_eq!(log.names(), ["a1", "a2", "a3"]);
    assert_eq!(
        [
            log.address_of("a1"),
            log.address_of("a2"),
            log.address_of("a3")
        ],
        pinned_at.map(Some)
    );
    assert_eq!(old.kept.name, "k1");
    // The replacement is in place.
    assert_eq!(names_in(&value), ["b1", "k2", "b2", "b3"]);
    drop(old);
    drop(value);
    assert_eq!(
        log.names(),
        ["a1", "a2", "a3", "k1", "b1", "k2", "b2", "b3"]
    );
}

fn address<T>(value: &T) -> usize {
    value as *const T as usize
}

/// Drops the replaced value with `panic_at` panicking, and checks the outcome: the panic
/// comes out of `project_replace`, every old value is dropped exactly once (the pinned ones
/// in order, the unpinned one as a local of the method), and the replacement is in place.
fn replace_with_panic_at(panic_at: usize) {
    let log = Log::default();
    let names = ["a1", "a2", "a3"];
    let make = |i: usize| {
        if i == panic_at {
            panicking(names[i], &log)
        } else {
            tracked(names[i], &log)
        }
    };
    let mut value = Box::pin(Three {
        first: make(0),
        kept: tracked("k1", &log),
        second: make(1),
        third: make(2),
    });
    let outcome = catch_unwind(AssertUnwindSafe(|| {
        value
            .as_mut()
            .project_replace(three(&log, ["b1", "k2", "b2", "b3"]));
    }));
    let payload = outcome.expect_err("the drop of a pinned field panicked");
    assert_eq!(
        payload.downcast_ref::<Planned>(),
        Some(&Planned(names[panic_at]))
    );

    let mut dropped = log.names();
    dropped.sort_unstable();
    assert_eq!(dropped, ["a1", "a2", "a3", "k1"], "panic at {}", panic_at);
    let pinned_order: Vec<_> = log
        .names()
        .into_iter()
        .filter(|name| name.starts_with('a'))
        .collect();
    assert_eq!(pinned_order, names, "panic at {}", panic_at);
    assert_eq!(names_in(&value), ["b1", "k2", "b2", "b3"]);
    drop(value);
    let mut dropped = log.names();
    dropped.sort_unstable();
    assert_eq!(
        dropped,
        ["a1", "a2", "a3", "b1", "b2", "b3", "k1", "k2"],
        "panic at {}",
        panic_at
    );
}

#[test]
fn a_panicking_pinned_drop_leaks_nothing_and_drops_nothing_twice() {
    for panic_at in 0..3 {
        replace_with_panic_at(panic_at);
    }
}

#[holdfast(project = ChoiceProj, project_replace = ChoiceOwn)]
enum Choice<'a> {
    Both {
        #[pin]
        pinned: Tracked<'a>,
        plain: Tracked<'a>,
    },
    Plain(Tracked<'a>),
    Nothing,
}

#[test]
fn enum_project_replace_takes_the_present_variant_apart() {
    let log = Log::default();
    let mut value = Box::pin(Choice::Both {
        pinned: tracked("pinned", &log),
        plain: tracked("plain", &log),
    });
    let pinned_at = match value.as_mut().project() {
        ChoiceProj::Both { pinned, .. } => address(&*pinned),
        _ => unreachable!(),
    };
    match value
        .as_mut()
        .project_replace(Choice::Plain(tracked("next", &log)))
    {
        ChoiceOwn::Both { plain, .. } => {
            assert_eq!(log.names(), ["pinned"]);
            assert_eq!(log.address_of("pinned"), Some(pinned_at));
            assert_eq!(plain.name, "plain");
        }
        _ => unreachable!(),
    }
    assert_eq!(log.names(), ["pinned", "plain"]);
    match value.as_mut().project_replace(Choice::Nothing) {
        ChoiceOwn::Plain(next) => assert_eq!(next.name, "next"),
        _ => unreachable!(),
    }
    assert!(matches!(
        value.as_mut().project_replace(Choice::Nothing),
        ChoiceOwn::Nothing
    ));
    drop(value);
    assert_eq!(log.names(), ["pinned", "plain", "next"]);
}

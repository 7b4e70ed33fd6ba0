//! What the body of a `#[pinned_drop]` method may hold: `self` and `Self` in expressions,
//! patterns, macro arguments, closures and `macro_rules!` definitions mean the value and its
//! type; nested items keep their own `self`; `self::` paths name the module; and the name
//! of the function that the body is moved into is not reachable from it.

use std::cell::RefCell;
use std::pin::Pin;

use holdfast::{holdfast, pinned_drop};

#[path = "support/event_log.rs"]
mod event_log;
use event_log::Log;

const CONST: u32 = 40;

#[holdfast(PinnedDrop, project = EventProj)]
enum Event<'a, T: Copy + Into<u32>> {
    A { log: &'a Log, value: T },
    B(&'a Log),
}

#[pinned_drop]
impl<'a, T: Copy + Into<u32>> PinnedDrop for Event<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        // Struct-variant patterns of an enum with a lifetime parameter, in macro tokens and
        // parsed, and a path into this module inside macro tokens.
        let is_a = matches!(*self, Self::A { .. });
        assert!(!matches!(&*self, Self::A { value, .. } if (*value).into() > 100));
        let value = match &*self {
            Self::A { value, .. } => (*value).into() + CONST,
            Self::B(_) => CONST,
        };
        let log = match self.project() {
            EventProj::A { log, .. } | EventProj::B(log) => *log,
        };
        log.push(format!("{} {} {}", is_a, value, self::CONST));
    }
}

#[test]
fn self_in_patterns_and_macro_tokens() {
    let log = Log::default();
    drop(Event::A {
        log: &log,
        value: 2u8,
    });
    drop(Event::<u8>::B(&log));
    assert_eq!(log.take(), ["true 42 40", "false 40 40"]);
}

std::thread_local! {
    static SHAPES: RefCell<Vec<String>> = const { RefCell::new(Vec::new()) };
}

#[holdfast(PinnedDrop)]
enum Shape<T: Copy + Into<u32>> {
    A { value: T },
    B(T),
}

#[pinned_drop]
impl<T: Copy + Into<u32>> PinnedDrop for Shape<T> {
    fn drop(self: Pin<&mut Self>) {
        // `Self` paths inside macro tokens: a struct variant and a tuple variant of an enum
        // with a type parameter, and `self::` naming this module.
        let value: u32 = match *self {
            Self::A { value } | Self::B(value) => value.into(),
        };
        let text = format!(
            "{} {} {}",
            matches!(*self, Self::A { .. }),
            matches!(*self, Self::B(_)),
            self::CONST + value
        );
        SHAPES.with(|shapes| shapes.borrow_mut().push(text));
    }
}

#[test]
fn self_paths_in_macro_tokens_of_a_generic_enum() {
    drop(Shape::A { value: 1u8 });
    drop(Shape::B(2u8));
    let seen = SHAPES.with(|shapes| shapes.take());
    assert_eq!(seen, ["true false 41", "false true 42"]);
}

#[holdfast(PinnedDrop)]
struct Body<'a> {
    log: &'a Log,
    #[pin]
    count: u32,
}

#[pinned_drop]
impl PinnedDrop for Body<'_> {
    fn drop(mut self: Pin<&mut Self>) {
        // A formatting macro naming `self`.
        let text = format!("count {} of {}", self.count, Self::NAME);
        self.log.push(text);

        // A closure capturing the projection.
        let this = self.as_mut().project();
        let log = *this.log;
        let mut count = this.count;
        let mut bump = || *count += 1;
        bump();
        bump();
        log.push(format!("bumped {}", *count));

        // A nested function with an impl of its own: its `self` is its own.
        struct Inner(u32);
        impl Inner {
            fn double(&self) -> u32 {
                self.0 * 2
            }
        }
        fn nested(inner: Inner) -> u32 {
            inner.double()
        }
        log.push(format!("nested {}", nested(Inner(self.count))));

        // A macro defined in the body reaches the value through `self`.
        macro_rules! record {
            ($what:expr) => {
                self.log.push(format!("{} {}", $what, self.count))
            };
        }
        record!("macro");

        // Names like those of the generated function and parameter stay the body's own.
        fn __drop_inner(__self: &str) -> String {
            format!("own {}", __self)
        }
        log.push(__drop_inner("fn"));
    }
}

impl Body<'_> {
    const NAME: &'static str = "body";
}

#[test]
fn macros_closures_and_nested_items_in_the_body() {
    let log = Log::default();
    drop(Body {
        log: &log,
        count: 1,
    });
    assert_eq!(
        log.take(),
        [
            "count 1 of body",
            "bumped 3",
            "nested 6",
            "macro 3",
            "own fn"
        ]
    );
}

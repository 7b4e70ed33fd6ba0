//! A crate that moved to holdfast from a declarative pin-projection macro keeps a
//! `macro_rules!` front end of its own, and its types reach `#[holdfast]` through every kind
//! of fragment: attributes as `$(#[$meta:meta])*` (the `#[holdfast(..)]` among them, and each
//! field's `#[pin]`), `$vis:vis` (empty too), `$field:ident: $ty:ty`, bounds as `$path`,
//! array lengths as `$expr`, the arguments as `$($args:tt)*`, and a whole item as `$item`.
//! The tests run the types it defines.

use std::cell::RefCell;
use std::future::Future;
use std::pin::Pin;
use std::rc::Rc;
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};

use holdfast::{holdfast, pinned_drop};

struct NoopWake;

impl Wake for NoopWake {
    fn wake(self: Arc<Self>) {}
}

fn poll_once<F: Future>(future: Pin<&mut F>) -> Poll<F::Output> {
    let waker = Waker::from(Arc::new(NoopWake));
    future.poll(&mut Context::from_waker(&waker))
}

/// Pending `polls` times, then ready with `value`.
struct Delay<T> {
    polls: u32,
    value: Option<T>,
}

impl<T> Unpin for Delay<T> {}

impl<T> Future for Delay<T> {
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<T> {
        if self.polls == 0 {
            return Poll::Ready(self.value.take().expect("polled after completion"));
        }
        self.polls -= 1;
        Poll::Pending
    }
}

const fn delay<T>(polls: u32, value: T) -> Delay<T> {
    Delay {
        polls,
        value: Some(value),
    }
}

/// The crate's front end: a struct, its attributes and its fields, each passed on as the
/// fragment it was matched as.
macro_rules! adaptor {
    (
        $(#[$meta:meta])*
        $vis:vis struct $name:ident<$($param:ident $(: $bound:path)?),*> {
            $( $(#[$field_meta:meta])* $field_vis:vis $field:ident : $ty:ty ),* $(,)?
        }
    ) => {
        $(#[$meta])*
        $vis struct $name<$($param $(: $bound)?),*> {
            $( $(#[$field_meta])* $field_vis $field: $ty ),*
        }
    };
}

adaptor! {
    /// Calls `f` on a reference to the output before giving it back.
    #[holdfast(project = InspectProj)]
    #[must_use = "futures do nothing unless polled"]
    pub(crate) struct Inspect<Fut: Future, F> {
        /// The inner future.
        #[pin]
        future: Fut,
        f: Option<F>,
    }
}

impl<Fut: Future, F: FnOnce(&Fut::Output)> Future for Inspect<Fut, F> {
    type Output = Fut::Output;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Fut::Output> {
        let InspectProj { future, f } = self.project();
        future.poll(cx).map(|output| {
            (f.take().expect("polled after completion"))(&output);
            output
        })
    }
}

adaptor! {
    // No visibility: `$vis` matches nothing.
    #[holdfast(project = ZipProj, project_replace = ZipOwn)]
    struct Zip<A, B> {
        #[pin]
        a: A,
        #[pin]
        b: B,
        pub(crate) outputs: (Vec<u8>, Vec<u8>),
    }
}

impl<A: Future<Output = u8>, B: Future<Output = u8>> Future for Zip<A, B> {
    type Output = (u8, u8);

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<(u8, u8)> {
        let ZipProj { a, b, outputs } = self.project();
        if outputs.0.is_empty() {
            if let Poll::Ready(output) = a.poll(cx) {
                outputs.0.push(output);
            }
        }
        if outputs.1.is_empty() {
            if let Poll::Ready(output) = b.poll(cx) {
                outputs.1.push(output);
            }
        }
        match (outputs.0.first(), outputs.1.first()) {
            (Some(&a), Some(&b)) => Poll::Ready((a, b)),
            _ => Poll::Pending,
        }
    }
}

/// The arguments as tokens, the pinned field's type and an array length as fragments.
macro_rules! buffer {
    ($name:ident, [$($args:tt)*], $pinned:ty, $len:expr) => {
        #[holdfast($($args)*)]
        struct $name<T> {
            #[pin]
            inner: $pinned,
            slots: [Option<T>; $len],
        }
    };
}

buffer!(Ring, [project = RingProj, PinnedDrop], Delay<u8>, 2 + 1);

thread_local! {
    static RING_DROPS: RefCell<Vec<usize>> = const { RefCell::new(Vec::new()) };
}

#[pinned_drop]
impl<T> PinnedDrop for Ring<T> {
    fn drop(self: Pin<&mut Self>) {
        let RingProj { slots, .. } = self.project();
        let filled = slots.iter().filter(|slot| slot.is_some()).count();
        RING_DROPS.with(|drops| drops.borrow_mut().push(filled));
    }
}

/// A whole item as a fragment, under an attribute of the front end.
macro_rules! state_machine {
    ($item:item) => {
        #[holdfast(project = StepProj, project_replace = StepOwn)]
        $item
    };
}

state_machine! {
    enum Step<Fut: Future> {
        Running(#[pin] Fut, Rc<RefCell<Vec<&'static str>>>),
        Finished(Fut::Output),
    }
}

impl<Fut: Future> Step<Fut> {
    fn advance(mut self: Pin<&mut Self>) -> bool {
        let output = match self.as_mut().project() {
            StepProj::Running(future, log) => match poll_once(future) {
                Poll::Ready(output) => {
                    log.borrow_mut().push("ready");
                    output
                }
                Poll::Pending => {
                    log.borrow_mut().push("pending");
                    return false;
                }
            },
            StepProj::Finished(_) => return true,
        };
        match self.project_replace(Self::Finished(output)) {
            StepOwn::Running(_, log) => log.borrow_mut().push("replaced"),
            StepOwn::Finished(_) => unreachable!(),
        }
        true
    }
}

#[test]
fn attributes_and_fields_through_meta_vis_and_ty_fragments() {
    let seen = RefCell::new(None);
    let mut inspect = Box::pin(Inspect {
        future: delay(1, 'i'),
        f: Some(|output: &char| *seen.borrow_mut() = Some(*output)),
    });
    assert_eq!(poll_once(inspect.as_mut()), Poll::Pending);
    assert_eq!(*seen.borrow(), None);
    assert_eq!(poll_once(inspect.as_mut()), Poll::Ready('i'));
    assert_eq!(*seen.borrow(), Some('i'));

    let mut zip = Box::pin(Zip {
        a: delay(2, 1),
        b: delay(0, 2),
        outputs: (Vec::new(), Vec::new()),
    });
    assert_eq!(poll_once(zip.as_mut()), Poll::Pending);
    assert_eq!(poll_once(zip.as_mut()), Poll::Pending);
    assert_eq!(poll_once(zip.as_mut()), Poll::Ready((1, 2)));
    let ZipOwn { outputs, .. } = zip.as_mut().project_replace(Zip {
        a: delay(0, 3),
        b: delay(0, 4),
        outputs: (Vec::new(), Vec::new()),
    });
    assert_eq!(outputs, (vec![1], vec![2]));
    assert_eq!(poll_once(zip.as_mut()), Poll::Ready((3, 4)));
}

#[test]
fn arguments_as_tokens_and_a_pinned_drop_of_the_generated_type() {
    let mut ring = Box::pin(Ring {
        inner: delay(0, 9),
        slots: [Some('a'), None, Some('c')],
    });
    let RingProj { inner, slots } = ring.as_mut().project();
    assert_eq!(poll_once(inner), Poll::Ready(9));
    slots[1] = Some('b');
    drop(ring);
    let empty: Ring<()> = Ring {
        inner: delay(0, 0),
        slots: [None, None, None],
    };
    drop(empty);
    assert_eq!(RING_DROPS.with(|drops| drops.take()), [3, 0]);
}

#[test]
fn an_item_fragment_under_the_attribute() {
    let log = Rc::new(RefCell::new(Vec::new()));
    let mut step = Box::pin(Step::Running(delay(1, String::from("out")), log.clone()));
    assert!(!step.as_mut().advance());
    assert!(step.as_mut().advance());
    assert!(step.as_mut().advance());
    assert!(matches!(&*step, Step::Finished(output) if output == "out"));
    assert_eq!(*log.borrow(), ["pending", "ready", "replaced"]);
    // The log went back by value with the old variant, and was dropped there.
    assert_eq!(Rc::strong_count(&log), 1);
}

//! The stream library of `holdfast_cross_crate` used from another crate, as an application
//! uses one: a pipeline of its adaptors forwarded into a sink of this crate, wrapped in
//! this crate's own `#[holdfast]` adaptors, with boxed unsized futures in a task list. The
//! library's projections are its own; this crate projects only its own types.
#![deny(
    rust_2018_idioms,
    unsafe_code,
    unreachable_pub,
    missing_debug_implementations
)]

use std::cell::RefCell;
use std::future::Future;
use std::marker::PhantomPinned;
use std::pin::Pin;
use std::rc::Rc;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};

use holdfast::holdfast;
use holdfast_cross_crate::stream::{
    instrument, BoxInstrumented, Buffered, Chain, Forward, Fuse, Instrumented, MaybeDone, Sink,
    Stream, Then,
};

#[derive(Debug, Default)]
struct CountingWaker(AtomicUsize);

impl Wake for CountingWaker {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        self.0.fetch_add(1, Ordering::Relaxed);
    }
}

/// Polls `future` until it is ready, as long as it keeps waking itself; gives the output
/// and how many polls it took.
fn block_on<F: Future>(future: F) -> (F::Output, usize) {
    let counter = Arc::new(CountingWaker::default());
    let waker = Waker::from(counter.clone());
    let mut cx = Context::from_waker(&waker);
    let mut future = Box::pin(future);
    for polls in 1..=1000 {
        let before = counter.0.load(Ordering::Relaxed);
        if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
            return (output, polls);
        }
        assert!(
            counter.0.load(Ordering::Relaxed) > before,
            "pending without a wake: it would never be polled again"
        );
    }
    panic!("the future did not finish");
}

/// Pending `polls` times (waking itself), then ready with `value`.
#[derive(Debug)]
struct Delay<T> {
    polls: u32,
    value: Option<T>,
}

const fn delay<T>(polls: u32, value: T) -> Delay<T> {
    Delay {
        polls,
        value: Some(value),
    }
}

impl<T> Unpin for Delay<T> {}

impl<T> Future for Delay<T> {
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        if self.polls == 0 {
            return Poll::Ready(self.value.take().expect("polled after completion"));
        }
        self.polls -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

#[derive(Debug)]
struct Iter<I>(I);

impl<I> Unpin for Iter<I> {}

impl<I: Iterator> Stream for Iter<I> {
    type Item = I::Item;

    fn poll_next(mut self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<Option<I::Item>> {
        Poll::Ready(self.0.next())
    }
}

/// What a `Recorder` saw.
#[derive(Debug, Clone, PartialEq, Eq)]
enum Event<T> {
    Send(T),
    Flush,
    Close,
}

/// A sink that takes `capacity` values between flushes and records every call.
#[derive(Debug)]
struct Recorder<T> {
    events: Rc<RefCell<Vec<Event<T>>>>,
    unflushed: usize,
    capacity: usize,
}

impl<T> Unpin for Recorder<T> {}

impl<T> Sink<T> for Recorder<T> {
    type Error = String;

    fn poll_ready(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Result<(), String>> {
        if self.unflushed < self.capacity {
            return Poll::Ready(Ok(()));
        }
        // Full: flush, then it is ready again.
        self.events.borrow_mut().push(Event::Flush);
        self.unflushed = 0;
        cx.waker().wake_by_ref();
        Poll::Pending
    }

    fn start_send(mut self: Pin<&mut Self>, item: T) -> Result<(), String> {
        assert!(
            self.unflushed < self.capacity,
            "start_send without poll_ready"
        );
        self.unflushed += 1;
        self.events.borrow_mut().push(Event::Send(item));
        Ok(())
    }

    fn poll_flush(mut self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<Result<(), String>> {
        if self.unflushed > 0 {
            self.events.borrow_mut().push(Event::Flush);
            self.unflushed = 0;
        }
        Poll::Ready(Ok(()))
    }

    fn poll_close(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Result<(), String>> {
        match self.as_mut().poll_flush(cx) {
            Poll::Ready(Ok(())) => {}
            other => return other,
        }
        self.events.borrow_mut().push(Event::Close);
        Poll::Ready(Ok(()))
    }
}

/// This crate's own adaptor over the library's streams: at most `remaining` values.
#[derive(Debug)]
#[holdfast(project = TakeProj)]
struct Take<St> {
    #[pin]
    stream: St,
    remaining: usize,
}

impl<St: Stream> Stream for Take<St> {
    type Item = St::Item;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<St::Item>> {
        let TakeProj { stream, remaining } = self.project();
        if *remaining == 0 {
            return Poll::Ready(None);
        }
        let item = stream.poll_next(cx);
        if let Poll::Ready(Some(_)) = item {
            *remaining -= 1;
        }
        item
    }
}

/// Maps a stream's values, so that a stream of numbers becomes a stream of futures.
#[derive(Debug)]
#[holdfast]
struct Map<St, F> {
    #[pin]
    stream: St,
    f: F,
}

impl<St: Stream, F: FnMut(St::Item) -> T, T> Stream for Map<St, F> {
    type Item = T;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<T>> {
        let this = self.project();
        this.stream.poll_next(cx).map(|item| item.map(this.f))
    }
}

/// A pipeline stage of this crate that is one library future or another, replaced by value
/// when it moves on.
#[derive(Debug)]
#[holdfast(project = StageProj, project_replace = StageOwn)]
enum Stage<Fut: Future> {
    Waiting(#[pin] MaybeDone<Fut>),
    Taken(Fut::Output),
}

impl<Fut: Future> Future for Stage<Fut>
where
    Fut::Output: Clone,
{
    type Output = Fut::Output;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Fut::Output> {
        let output = match self.as_mut().project() {
            StageProj::Waiting(mut slot) => {
                if slot.as_mut().poll(cx).is_pending() {
                    return Poll::Pending;
                }
                slot.take_output().expect("done")
            }
            StageProj::Taken(output) => return Poll::Ready(output.clone()),
        };
        // The old `MaybeDone` is dropped in place; the owned projection keeps nothing.
        match self.project_replace(Self::Taken(output.clone())) {
            StageOwn::Waiting(_) => Poll::Ready(output),
            StageOwn::Taken(_) => unreachable!(),
        }
    }
}

const fn is_unpin<T: Unpin>() {}

/// Compiles only if `$ty` is not `Unpin`: with it `Unpin`, two impls of the probe apply
/// and the path is ambiguous.
macro_rules! not_unpin {
    ($ty:ty) => {{
        trait Probe<Marker> {
            fn probe() {}
        }
        struct Anything;
        struct Implemented;
        impl<T: ?Sized> Probe<Anything> for T {}
        impl<T: ?Sized + Unpin> Probe<Implemented> for T {}
        let _ = <$ty as Probe<_>>::probe;
    }};
}

/// A stream, and a future, that must stay where it is.
#[derive(Debug, Default)]
struct Pinned(PhantomPinned);

impl Stream for Pinned {
    type Item = u8;

    fn poll_next(self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<Option<u8>> {
        Poll::Ready(None)
    }
}

impl Future for Pinned {
    type Output = u8;

    fn poll(self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<u8> {
        Poll::Ready(0)
    }
}

const fn is_send<T: Send>() {}

#[test]
fn a_pipeline_of_library_adaptors_forwards_into_a_sink_in_order() {
    let events = Rc::new(RefCell::new(Vec::new()));
    let sink = Recorder {
        events: events.clone(),
        unflushed: 0,
        capacity: 2,
    };
    // Ten numbers from two chained streams, of which seven are taken; each becomes a future
    // that takes longer the smaller it is, three at a time.
    let numbers = Take {
        stream: Chain::new(Iter(1..=4u32), Iter(5..=10)),
        remaining: 7,
    };
    let futures = Map {
        stream: numbers,
        f: |n: u32| delay(8 - n, Ok::<u32, String>(n * 10)),
    };
    let forward = Forward::new(Buffered::new(futures, 3), sink);
    let (result, polls) = block_on(forward);
    assert_eq!(result, Ok(()));
    assert!(polls > 7);
    let events = events.take();
    let sends: Vec<u32> = events
        .iter()
        .filter_map(|event| match event {
            Event::Send(n) => Some(*n),
            _ => None,
        })
        .collect();
    assert_eq!(sends, [10, 20, 30, 40, 50, 60, 70]);
    assert_eq!(events.last(), Some(&Event::Close));
    // Never more than two values between flushes.
    let mut unflushed = 0;
    for event in &events {
        match event {
            Event::Send(_) => unflushed += 1,
            Event::Flush | Event::Close => unflushed = 0,
        }
        assert!(unflushed <= 2, "{events:?}");
    }
}

#[test]
fn forward_stops_at_the_first_error_without_closing() {
    let events = Rc::new(RefCell::new(Vec::new()));
    let sink = Recorder {
        events: events.clone(),
        unflushed: 0,
        capacity: 8,
    };
    let stream = Iter(vec![Ok(1), Ok(2), Err(String::from("broken")), Ok(3)].into_iter());
    let (result, _) = block_on(Forward::new(stream, sink));
    assert_eq!(result, Err(String::from("broken")));
    assert_eq!(events.take(), [Event::Send(1), Event::Send(2)]);
}

#[test]
fn buffered_runs_at_most_its_maximum_and_keeps_the_stream_order() {
    let durations = [5, 0, 3, 0, 1];
    let futures = Map {
        stream: Iter(durations.iter().copied().enumerate()),
        f: |(index, polls): (usize, u32)| delay(polls, index),
    };
    let mut buffered = Box::pin(Buffered::new(futures, 2));
    let waker = Waker::from(Arc::new(CountingWaker::default()));
    let mut cx = Context::from_waker(&waker);
    let mut outputs = Vec::new();
    let mut most = 0;
    loop {
        match buffered.as_mut().poll_next(&mut cx) {
            Poll::Ready(Some(index)) => outputs.push(index),
            Poll::Ready(None) => break,
            Poll::Pending => {}
        }
        most = most.max(buffered.as_ref().in_progress());
    }
    assert_eq!(outputs, [0, 1, 2, 3, 4]);
    assert_eq!(most, 2);
    assert_eq!(buffered.as_ref().in_progress(), 0);
    // A `Fuse` ends for good.
    let mut fused = Box::pin(Fuse::new(Iter(0..1)));
    assert_eq!(fused.as_mut().poll_next(&mut cx), Poll::Ready(Some(0)));
    assert!(!fused.as_ref().is_done());
    assert_eq!(fused.as_mut().poll_next(&mut cx), Poll::Ready(None));
    assert!(fused.as_ref().is_done());
    assert_eq!(fused.as_mut().get_pin_mut().0.len(), 0);
}

#[test]
fn boxed_unsized_futures_of_different_types_in_one_task_list() {
    let names = [
        String::from("quick"),
        String::from("async"),
        String::from("slow"),
    ];
    let mut tasks: Vec<BoxInstrumented<'_, u32>> = vec![
        instrument(&names[0], delay(0, 1)),
        instrument(&names[1], async { 2 }),
        instrument(&names[2], delay(3, 3)),
    ];
    // An unsized coercion of this crate's own: the type is the library's.
    let own: Pin<Box<Instrumented<'_, dyn Future<Output = u32> + Send>>> =
        Box::pin(Instrumented::new("own", delay(1, 4)));
    tasks.push(own);
    let mut done = vec![None; tasks.len()];
    let waker = Waker::from(Arc::new(CountingWaker::default()));
    let mut cx = Context::from_waker(&waker);
    while done.iter().any(Option::is_none) {
        for (task, slot) in tasks.iter_mut().zip(&mut done) {
            if slot.is_none() {
                if let Poll::Ready(output) = task.as_mut().poll(&mut cx) {
                    *slot = Some(output);
                }
            }
        }
    }
    assert_eq!(done, [Some(1), Some(2), Some(3), Some(4)]);
    let stats: Vec<(&str, u32)> = tasks.iter().map(|task| task.as_ref().stats()).collect();
    assert_eq!(stats, [("quick", 1), ("async", 1), ("slow", 4), ("own", 2)]);
    is_send::<BoxInstrumented<'static, u32>>();
}

#[test]
fn then_moves_the_function_out_by_value_once() {
    let calls = Rc::new(RefCell::new(0));
    let seen = calls.clone();
    let owned = String::from("moved");
    let then = Then::new(delay(2, 3usize), move |n: usize| {
        *seen.borrow_mut() += 1;
        delay(1, owned.repeat(n))
    });
    let (output, polls) = block_on(then);
    assert_eq!(output, "movedmovedmoved");
    assert_eq!(polls, 4);
    assert_eq!(*calls.borrow(), 1);
    assert_eq!(
        Rc::strong_count(&calls),
        1,
        "the closure went with its call"
    );
}

#[test]
fn this_crates_types_wrap_the_librarys_and_replace_them_by_value() {
    let stage = Stage::Waiting(MaybeDone::Future(delay(2, String::from("out"))));
    let mut stage = Box::pin(stage);
    let waker = Waker::from(Arc::new(CountingWaker::default()));
    let mut cx = Context::from_waker(&waker);
    assert!(stage.as_mut().poll(&mut cx).is_pending());
    assert!(stage.as_mut().poll(&mut cx).is_pending());
    assert_eq!(
        stage.as_mut().poll(&mut cx),
        Poll::Ready(String::from("out"))
    );
    assert!(matches!(&*stage, Stage::Taken(output) if output == "out"));
    // Ready again with the same output, from the `Taken` state.
    assert_eq!(
        stage.as_mut().poll(&mut cx),
        Poll::Ready(String::from("out"))
    );
}

#[test]
fn unpin_follows_the_pinned_fields_across_crates() {
    is_unpin::<Chain<Iter<std::ops::Range<u8>>, Iter<std::ops::Range<u8>>>>();
    is_unpin::<Forward<Iter<std::vec::IntoIter<Result<u8, String>>>, Recorder<u8>, u8>>();
    is_unpin::<Stage<Delay<u8>>>();
    is_unpin::<Then<Delay<u8>, Delay<u8>, fn(u8) -> Delay<u8>>>();
    // Boxed, the futures in progress do not count; the pinned stream does.
    is_unpin::<Buffered<Iter<std::vec::IntoIter<Delay<u8>>>>>();
    is_unpin::<MaybeDone<Delay<PhantomPinned>>>();
    not_unpin!(Chain<Pinned, Iter<std::ops::Range<u8>>>);
    not_unpin!(Chain<Iter<std::ops::Range<u8>>, Pinned>);
    not_unpin!(Take<Fuse<Pinned>>);
    not_unpin!(Instrumented<'static, dyn Future<Output = u8> + Send>);
    not_unpin!(Stage<Instrumented<'static, Pinned>>);
    is_unpin::<Stage<Instrumented<'static, std::future::Pending<u8>>>>();
    // The pinned stream reached through an `Option` field is pinned too.
    let mut chain = Box::pin(Chain::new(Pinned::default(), Iter(0..2)));
    let waker = Waker::from(Arc::new(CountingWaker::default()));
    let mut cx = Context::from_waker(&waker);
    assert_eq!(chain.as_mut().poll_next(&mut cx), Poll::Ready(Some(0)));
}

//! Streams, sinks and their adaptors, as a library of them exports them.
//!
//! They are public `#[holdfast]` types with named projections, generic over traits whose
//! associated types appear in field types (`St::Item`, `<St::Item as Future>::Output`), with `Option` pinned
//! fields, boxed pinned futures, an unsized pinned field behind a lifetime, and a
//! `project_replace` state machine. The crate writes no `unsafe` code.

use core::fmt;
use core::future::Future;
use core::pin::Pin;
use core::task::{Context, Poll};
use std::collections::VecDeque;

use holdfast::holdfast;

macro_rules! ready {
    ($e:expr) => {
        match $e {
            Poll::Ready(value) => value,
            Poll::Pending => return Poll::Pending,
        }
    };
}

/// An asynchronous sequence of values.
pub trait Stream {
    /// The values.
    type Item;

    /// The next value, `None` at the end.
    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<Self::Item>>;
}

/// An asynchronous receiver of values, with backpressure.
pub trait Sink<Item> {
    /// What a failed send or flush gives.
    type Error;

    /// Ready once the sink can take a value.
    ///
    /// # Errors
    ///
    /// If the sink failed.
    fn poll_ready(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Result<(), Self::Error>>;

    /// Takes a value; only after `poll_ready` was ready.
    ///
    /// # Errors
    ///
    /// If the sink failed.
    fn start_send(self: Pin<&mut Self>, item: Item) -> Result<(), Self::Error>;

    /// Ready once every value taken is written.
    ///
    /// # Errors
    ///
    /// If the sink failed.
    fn poll_flush(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Result<(), Self::Error>>;

    /// Flushes, then closes the sink.
    ///
    /// # Errors
    ///
    /// If the sink failed.
    fn poll_close(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Result<(), Self::Error>>;
}

/// A stream that ends for good: once it gave `None`, it is not polled again.
#[holdfast(project = FuseProj, project_ref = FuseRef)]
pub struct Fuse<St> {
    #[pin]
    stream: St,
    done: bool,
}

impl<St> Fuse<St> {
    /// Fuses `stream`.
    pub const fn new(stream: St) -> Self {
        Self {
            stream,
            done: false,
        }
    }

    /// Whether the stream has ended.
    #[must_use]
    pub fn is_done(self: Pin<&Self>) -> bool {
        let FuseRef { done, .. } = self.project_ref();
        *done
    }

    /// The stream, pinned.
    #[must_use]
    pub fn get_pin_mut(self: Pin<&mut Self>) -> Pin<&mut St> {
        self.project().stream
    }
}

impl<St: Stream> Stream for Fuse<St> {
    type Item = St::Item;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<St::Item>> {
        let FuseProj { stream, done } = self.project();
        if *done {
            return Poll::Ready(None);
        }
        let item = ready!(stream.poll_next(cx));
        *done = item.is_none();
        Poll::Ready(item)
    }
}

impl<St: fmt::Debug> fmt::Debug for Fuse<St> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Fuse")
            .field("stream", &self.stream)
            .field("done", &self.done)
            .finish()
    }
}

/// The values of one stream, then those of another.
#[derive(Debug)]
#[holdfast(project = ChainProj)]
pub struct Chain<A, B> {
    /// `None` once the first stream ended (and was dropped, where it lay).
    #[pin]
    first: Option<A>,
    #[pin]
    second: B,
}

impl<A, B> Chain<A, B> {
    /// `first`, then `second`.
    pub const fn new(first: A, second: B) -> Self {
        Self {
            first: Some(first),
            second,
        }
    }
}

impl<A, B> Stream for Chain<A, B>
where
    A: Stream,
    B: Stream<Item = A::Item>,
{
    type Item = A::Item;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<A::Item>> {
        let ChainProj { mut first, second } = self.project();
        if let Some(stream) = first.as_mut().as_pin_mut() {
            if let Some(item) = ready!(stream.poll_next(cx)) {
                return Poll::Ready(Some(item));
            }
            first.set(None);
        }
        second.poll_next(cx)
    }
}

/// A future's place in a `Buffered`: running, then holding its output until it is taken.
#[holdfast(project = MaybeDoneProj, project_ref = MaybeDoneRef, project_replace = MaybeDoneOwn)]
pub enum MaybeDone<Fut: Future> {
    /// Still running.
    Future(#[pin] Fut),
    /// Finished, with the output not taken yet.
    Done(<Fut as Future>::Output),
    /// The output was taken.
    Gone,
}

impl<Fut: Future> MaybeDone<Fut> {
    /// Whether the output is there to be taken.
    #[must_use]
    pub fn is_done(self: Pin<&Self>) -> bool {
        matches!(self.project_ref(), MaybeDoneRef::Done(_))
    }

    /// The output, once finished; the place is `Gone` after.
    pub fn take_output(self: Pin<&mut Self>) -> Option<Fut::Output> {
        if !self.as_ref().is_done() {
            return None;
        }
        match self.project_replace(Self::Gone) {
            MaybeDoneOwn::Done(output) => Some(output),
            MaybeDoneOwn::Future(_) | MaybeDoneOwn::Gone => None,
        }
    }
}

impl<Fut: Future> Future for MaybeDone<Fut> {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        let output = match self.as_mut().project() {
            MaybeDoneProj::Future(future) => ready!(future.poll(cx)),
            MaybeDoneProj::Done(_) => return Poll::Ready(()),
            MaybeDoneProj::Gone => panic!("MaybeDone polled after its output was taken"),
        };
        self.set(Self::Done(output));
        Poll::Ready(())
    }
}

impl<Fut> fmt::Debug for MaybeDone<Fut>
where
    Fut: Future + fmt::Debug,
    Fut::Output: fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Self::Future(future) => f.debug_tuple("Future").field(future).finish(),
            Self::Done(output) => f.debug_tuple("Done").field(output).finish(),
            Self::Gone => f.write_str("Gone"),
        }
    }
}

/// Runs up to `max` of a stream's futures at once, and gives their outputs in the order of
/// the stream.
#[holdfast(project = BufferedProj, project_ref = BufferedRef)]
pub struct Buffered<St>
where
    St: Stream,
    St::Item: Future,
{
    #[pin]
    stream: Fuse<St>,
    in_progress: VecDeque<Pin<Box<MaybeDone<St::Item>>>>,
    max: usize,
}

impl<St> Buffered<St>
where
    St: Stream,
    St::Item: Future,
{
    /// Buffers `stream`'s futures, at most `max` at a time.
    ///
    /// # Panics
    ///
    /// If `max` is 0.
    pub fn new(stream: St, max: usize) -> Self {
        assert!(max > 0, "a buffer of no futures would never run one");
        Self {
            stream: Fuse::new(stream),
            in_progress: VecDeque::with_capacity(max),
            max,
        }
    }

    /// How many futures run.
    #[must_use]
    pub fn in_progress(self: Pin<&Self>) -> usize {
        self.project_ref().in_progress.len()
    }
}

impl<St> Stream for Buffered<St>
where
    St: Stream,
    St::Item: Future,
{
    type Item = <St::Item as Future>::Output;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<Self::Item>> {
        let BufferedProj {
            mut stream,
            in_progress,
            max,
        } = self.project();
        while in_progress.len() < *max {
            match stream.as_mut().poll_next(cx) {
                Poll::Ready(Some(future)) => {
                    in_progress.push_back(Box::pin(MaybeDone::Future(future)));
                }
                Poll::Ready(None) | Poll::Pending => break,
            }
        }
        for future in in_progress.iter_mut() {
            // Polled until done; the outputs wait in place for their turn.
            let _ready: Poll<()> = future.as_mut().poll(cx);
        }
        if let Some(front) = in_progress.front_mut() {
            if let Some(output) = front.as_mut().take_output() {
                drop(in_progress.pop_front());
                return Poll::Ready(Some(output));
            }
            return Poll::Pending;
        }
        if stream.as_ref().is_done() {
            Poll::Ready(None)
        } else {
            Poll::Pending
        }
    }
}

impl<St> fmt::Debug for Buffered<St>
where
    St: Stream + fmt::Debug,
    St::Item: Future,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Buffered")
            .field("stream", &self.stream)
            .field("in_progress", &self.in_progress.len())
            .field("max", &self.max)
            .finish()
    }
}

/// Sends every value of a stream of results into a sink, then closes it; stops at the
/// first error.
#[holdfast(project = ForwardProj)]
#[must_use = "futures do nothing unless polled"]
pub struct Forward<St, Si, Item> {
    /// `None` once closed.
    #[pin]
    sink: Option<Si>,
    #[pin]
    stream: Fuse<St>,
    buffered_item: Option<Item>,
}

impl<St, Si, Item> Forward<St, Si, Item> {
    /// Forwards `stream` into `sink`.
    pub const fn new(stream: St, sink: Si) -> Self {
        Self {
            sink: Some(sink),
            stream: Fuse::new(stream),
            buffered_item: None,
        }
    }
}

impl<St, Si, Item, E> Future for Forward<St, Si, Item>
where
    Si: Sink<Item, Error = E>,
    St: Stream<Item = Result<Item, E>>,
{
    type Output = Result<(), E>;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let ForwardProj {
            mut sink,
            mut stream,
            buffered_item,
        } = self.project();
        let mut si = sink
            .as_mut()
            .as_pin_mut()
            .expect("Forward polled after completion");
        loop {
            if buffered_item.is_some() {
                ready!(si.as_mut().poll_ready(cx))?;
                if let Some(item) = buffered_item.take() {
                    si.as_mut().start_send(item)?;
                }
            }
            match stream.as_mut().poll_next(cx) {
                Poll::Ready(Some(Ok(item))) => *buffered_item = Some(item),
                Poll::Ready(Some(Err(error))) => return Poll::Ready(Err(error)),
                Poll::Ready(None) => {
                    ready!(si.poll_close(cx))?;
                    sink.set(None);
                    return Poll::Ready(Ok(()));
                }
                Poll::Pending => {
                    ready!(si.poll_flush(cx))?;
                    return Poll::Pending;
                }
            }
        }
    }
}

impl<St, Si, Item> fmt::Debug for Forward<St, Si, Item>
where
    St: fmt::Debug,
    Si: fmt::Debug,
    Item: fmt::Debug,
{
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Forward")
            .field("sink", &self.sink)
            .field("stream", &self.stream)
            .field("buffered_item", &self.buffered_item)
            .finish()
    }
}

/// A boxed future that is `Send`, as executors take them.
pub type BoxFuture<'a, T> = Pin<Box<dyn Future<Output = T> + Send + 'a>>;

/// A future with a name, counting its polls; the future may be unsized (`dyn Future`),
/// behind a pointer.
#[holdfast(project = InstrumentedProj, project_ref = InstrumentedRef)]
pub struct Instrumented<'a, F: ?Sized> {
    name: &'a str,
    polls: u32,
    #[pin]
    inner: F,
}

impl<'a, F> Instrumented<'a, F> {
    /// Names `inner`.
    pub const fn new(name: &'a str, inner: F) -> Self {
        Self {
            name,
            polls: 0,
            inner,
        }
    }
}

impl<'a, F: ?Sized> Instrumented<'a, F> {
    /// The name and how often the future was polled.
    #[must_use]
    pub fn stats(self: Pin<&Self>) -> (&'a str, u32) {
        let InstrumentedRef { name, polls, .. } = self.project_ref();
        (*name, *polls)
    }
}

/// A boxed, named future of any type, as a task list holds them.
pub type BoxInstrumented<'a, T> = Pin<Box<Instrumented<'a, dyn Future<Output = T> + Send + 'a>>>;

/// Boxes and names a future, forgetting its type.
pub fn instrument<'a, F>(name: &'a str, future: F) -> BoxInstrumented<'a, F::Output>
where
    F: Future + Send + 'a,
{
    Box::pin(Instrumented::new(name, future))
}

impl<F: Future + ?Sized> Future for Instrumented<'_, F> {
    type Output = F::Output;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<F::Output> {
        let InstrumentedProj { polls, inner, .. } = self.project();
        *polls += 1;
        inner.poll(cx)
    }
}

impl<F: ?Sized> fmt::Debug for Instrumented<'_, F> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Instrumented")
            .field("name", &self.name)
            .field("polls", &self.polls)
            .finish_non_exhaustive()
    }
}

/// A future that first runs `setup`, then the future it gives, as a state machine: the
/// setup's output moves out by value when the state changes.
#[holdfast(project = ThenProj, project_replace = ThenOwn)]
pub enum Then<Fut1, Fut2, F> {
    /// Running the first future.
    First {
        /// The first future.
        #[pin]
        future: Fut1,
        /// Makes the second future of the first one's output.
        f: F,
    },
    /// Running the second future.
    Second(#[pin] Fut2),
    /// Finished.
    Empty,
}

impl<Fut1, Fut2, F> Then<Fut1, Fut2, F> {
    /// Runs `future`, then `f` of its output.
    pub const fn new(future: Fut1, f: F) -> Self {
        Self::First { future, f }
    }
}

impl<Fut1, Fut2, F> Future for Then<Fut1, Fut2, F>
where
    Fut1: Future,
    Fut2: Future,
    F: FnOnce(Fut1::Output) -> Fut2,
{
    type Output = Fut2::Output;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Fut2::Output> {
        loop {
            let output = match self.as_mut().project() {
                ThenProj::First { future, .. } => ready!(future.poll(cx)),
                ThenProj::Second(future) => {
                    let output = ready!(future.poll(cx));
                    self.set(Self::Empty);
                    return Poll::Ready(output);
                }
                ThenProj::Empty => panic!("Then polled after completion"),
            };
            match self.as_mut().project_replace(Self::Empty) {
                ThenOwn::First { f, .. } => self.set(Self::Second(f(output))),
                ThenOwn::Second(_) | ThenOwn::Empty => unreachable!(),
            }
        }
    }
}

impl<Fut1, Fut2, F> fmt::Debug for Then<Fut1, Fut2, F> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(match self {
            Self::First { .. } => "Then::First",
            Self::Second(_) => "Then::Second",
            Self::Empty => "Then::Empty",
        })
    }
}

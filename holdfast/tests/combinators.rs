//! Combinators as async crates write them, run on a small executor: stream adaptors whose
//! bounds and field types go through associated types (`St::Item: Future`, a field of
//! `<St::Item as Future>::Output`, `Fut: Future<Output = Option<T>>`), an optional pinned
//! future replaced in place, a join that moves finished outputs out with
//! `project_replace`, a buffered reader that returns a borrow of its projected buffer, a
//! pinned destructor on an unsized future behind `Pin<Box<_>>`, and a named projection
//! with methods of its own, used from closures and nested functions.

use std::cell::Cell;
use std::collections::VecDeque;
use std::future::Future;
use std::pin::Pin;
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};

use holdfast::{holdfast, pinned_drop};

struct NoopWake;

impl Wake for NoopWake {
    fn wake(self: Arc<Self>) {}
}

fn noop_waker() -> Waker {
    Waker::from(Arc::new(NoopWake))
}

/// Polls `future` to completion, failing the test if it takes implausibly long.
fn block_on<F: Future>(future: F) -> F::Output {
    let mut future = Box::pin(future);
    let waker = noop_waker();
    let mut cx = Context::from_waker(&waker);
    for _ in 0..1000 {
        if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
            return output;
        }
    }
    panic!("the future did not finish");
}

macro_rules! ready {
    ($e:expr) => {
        match $e {
            Poll::Ready(value) => value,
            Poll::Pending => return Poll::Pending,
        }
    };
}

/// Pending `polls` times, then ready with `value`; `Unpin`, as hand-written leaf futures
/// usually are.
struct Delayed<T> {
    polls: u32,
    value: Option<T>,
}

fn delayed<T>(polls: u32, value: T) -> Delayed<T> {
    Delayed {
        polls,
        value: Some(value),
    }
}

impl<T> Unpin for Delayed<T> {}

impl<T> Future for Delayed<T> {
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

trait Stream {
    type Item;
    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<Self::Item>>;
}

struct Iter<I>(I);

impl<I> Unpin for Iter<I> {}

impl<I: Iterator> Stream for Iter<I> {
    type Item = I::Item;

    fn poll_next(mut self: Pin<&mut Self>, _: &mut Context<'_>) -> Poll<Option<I::Item>> {
        Poll::Ready(self.0.next())
    }
}

/// Collects a stream, pinned where it lies inside the async block.
async fn collect<St: Stream>(stream: St) -> Vec<St::Item> {
    struct Next<'a, St>(Pin<&'a mut St>);
    impl<St: Stream> Future for Next<'_, St> {
        type Output = Option<St::Item>;
        fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
            self.0.as_mut().poll_next(cx)
        }
    }
    let mut stream = Box::pin(stream);
    let mut items = Vec::new();
    while let Some(item) = Next(stream.as_mut()).await {
        items.push(item);
    }
    items
}

/// `filter_map` with an asynchronous filter: the pending future is an `Option` pinned
/// field, polled through `as_pin_mut` and replaced with `set`.
#[holdfast]
struct FilterMap<St, Fut, F> {
    #[pin]
    stream: St,
    f: F,
    #[pin]
    pending: Option<Fut>,
}

impl<St, Fut, F, T> Stream for FilterMap<St, Fut, F>
where
    St: Stream,
    F: FnMut(St::Item) -> Fut,
    Fut: Future<Output = Option<T>>,
{
    type Item = T;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<T>> {
        let mut this = self.project();
        loop {
            if let Some(pending) = this.pending.as_mut().as_pin_mut() {
                let item = ready!(pending.poll(cx));
                this.pending.set(None);
                if let Some(item) = item {
                    return Poll::Ready(Some(item));
                }
            } else {
                match ready!(this.stream.as_mut().poll_next(cx)) {
                    Some(item) => this.pending.set(Some((this.f)(item))),
                    None => return Poll::Ready(None),
                }
            }
        }
    }
}

/// Runs up to `N` futures of a stream of futures at once; the bounds and a field type go
/// through the stream's associated type.
#[holdfast]
struct Buffered<St, const N: usize>
where
    St: Stream,
    St::Item: Future,
{
    #[pin]
    stream: St,
    stream_done: bool,
    slots: [Option<Pin<Box<St::Item>>>; N],
    ready: VecDeque<<St::Item as Future>::Output>,
}

impl<St, const N: usize> Buffered<St, N>
where
    St: Stream,
    St::Item: Future,
{
    fn new(stream: St) -> Self {
        Buffered {
            stream,
            stream_done: false,
            slots: [(); N].map(|_| None),
            ready: VecDeque::new(),
        }
    }
}

impl<St, const N: usize> Stream for Buffered<St, N>
where
    St: Stream,
    St::Item: Future,
{
    type Item = <St::Item as Future>::Output;

    fn poll_next(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Option<Self::Item>> {
        let mut this = self.project();
        for slot in this.slots.iter_mut().filter(|slot| slot.is_none()) {
            if *this.stream_done {
                break;
            }
            match this.stream.as_mut().poll_next(cx) {
                Poll::Ready(Some(future)) => *slot = Some(Box::pin(future)),
                Poll::Ready(None) => *this.stream_done = true,
                Poll::Pending => break,
            }
        }
        for slot in this.slots.iter_mut() {
            if let Some(Poll::Ready(output)) = slot.as_mut().map(|f| f.as_mut().poll(cx)) {
                this.ready.push_back(output);
                *slot = None;
            }
        }
        match this.ready.pop_front() {
            Some(output) => Poll::Ready(Some(output)),
            None if *this.stream_done && this.slots.iter().all(Option::is_none) => {
                Poll::Ready(None)
            }
            None => Poll::Pending,
        }
    }
}

#[test]
fn stream_adaptors_with_associated_type_bounds() {
    let evens = FilterMap {
        stream: Iter(0..10),
        f: |n: u32| async move { (n % 2 == 0).then(|| n * 10) },
        pending: None,
    };
    assert_eq!(block_on(collect(evens)), [0, 20, 40, 60, 80]);

    // Futures that finish in the reverse order of their start, two at a time.
    let futures = Iter((0..5u32).map(|n| delayed(5 - n, n)));
    let mut outputs = block_on(collect(Buffered::<_, 2>::new(futures)));
    assert_eq!(outputs.len(), 5);
    outputs.sort_unstable();
    assert_eq!(outputs, [0, 1, 2, 3, 4]);
}

/// A future's slot in a join: running, then holding its output until it is taken.
#[holdfast(project = MaybeDoneProj, project_replace = MaybeDoneOwn)]
enum MaybeDone<Fut: Future> {
    Running(#[pin] Fut),
    Done(Fut::Output),
    Taken,
}

impl<Fut: Future> MaybeDone<Fut> {
    /// Polls the future if it still runs; ready once the output is there.
    fn poll_done(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        let output = match self.as_mut().project() {
            MaybeDoneProj::Running(future) => ready!(future.poll(cx)),
            MaybeDoneProj::Done(_) => return Poll::Ready(()),
            MaybeDoneProj::Taken => panic!("output already taken"),
        };
        self.set(MaybeDone::Done(output));
        Poll::Ready(())
    }

    fn take_output(self: Pin<&mut Self>) -> Fut::Output {
        match self.project_replace(MaybeDone::Taken) {
            MaybeDoneOwn::Done(output) => output,
            MaybeDoneOwn::Running(_) | MaybeDoneOwn::Taken => panic!("no output to take"),
        }
    }
}

#[holdfast]
struct Join<A: Future, B: Future> {
    #[pin]
    a: MaybeDone<A>,
    #[pin]
    b: MaybeDone<B>,
}

impl<A: Future, B: Future> Future for Join<A, B> {
    type Output = (A::Output, B::Output);

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let mut this = self.project();
        let a_done = this.a.as_mut().poll_done(cx).is_ready();
        let b_done = this.b.as_mut().poll_done(cx).is_ready();
        if !(a_done && b_done) {
            return Poll::Pending;
        }
        Poll::Ready((this.a.take_output(), this.b.take_output()))
    }
}

/// Either of two futures, with the default delay type of a timeout as the second.
#[holdfast(project = TimeoutProj)]
struct Timeout<F, D = Delayed<()>>
where
    D: Future<Output = ()>,
{
    #[pin]
    future: F,
    #[pin]
    delay: D,
}

#[derive(Debug, PartialEq, Eq)]
struct Elapsed;

impl<F: Future, D: Future<Output = ()>> Future for Timeout<F, D> {
    type Output = Result<F::Output, Elapsed>;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let TimeoutProj { future, delay } = self.project();
        if let Poll::Ready(output) = future.poll(cx) {
            return Poll::Ready(Ok(output));
        }
        delay.poll(cx).map(|()| Err(Elapsed))
    }
}

#[test]
fn join_moves_finished_outputs_out_and_timeout_races_a_delay() {
    let text = String::from("moved out");
    assert_eq!(
        block_on(Join {
            a: MaybeDone::Running(delayed(3, text)),
            b: MaybeDone::Running(async { 7 }),
        }),
        (String::from("moved out"), 7)
    );
    let quick: Timeout<_> = Timeout {
        future: delayed(1, 'q'),
        delay: delayed(3, ()),
    };
    assert_eq!(block_on(quick), Ok('q'));
    let slow: Timeout<_> = Timeout {
        future: delayed(5, 's'),
        delay: delayed(2, ()),
    };
    assert_eq!(block_on(slow), Err(Elapsed));
}

trait AsyncRead {
    fn poll_read(self: Pin<&mut Self>, cx: &mut Context<'_>, buf: &mut [u8]) -> Poll<usize>;
}

impl AsyncRead for &[u8] {
    fn poll_read(mut self: Pin<&mut Self>, _: &mut Context<'_>, buf: &mut [u8]) -> Poll<usize> {
        let n = buf.len().min(self.len());
        buf[..n].copy_from_slice(&self[..n]);
        *self = &self[n..];
        Poll::Ready(n)
    }
}

/// At most `limit` bytes of the inner reader.
#[holdfast]
struct Take<R> {
    #[pin]
    inner: R,
    limit: usize,
}

impl<R: AsyncRead> AsyncRead for Take<R> {
    fn poll_read(self: Pin<&mut Self>, cx: &mut Context<'_>, buf: &mut [u8]) -> Poll<usize> {
        let this = self.project();
        let max = buf.len().min(*this.limit);
        let n = ready!(this.inner.poll_read(cx, &mut buf[..max]));
        *this.limit -= n;
        Poll::Ready(n)
    }
}

/// The first reader to its end, then the second.
#[holdfast]
struct Chain<A, B> {
    #[pin]
    first: A,
    #[pin]
    second: B,
    first_done: bool,
}

impl<A: AsyncRead, B: AsyncRead> AsyncRead for Chain<A, B> {
    fn poll_read(self: Pin<&mut Self>, cx: &mut Context<'_>, buf: &mut [u8]) -> Poll<usize> {
        let this = self.project();
        if !*this.first_done {
            match ready!(this.first.poll_read(cx, buf)) {
                0 if !buf.is_empty() => *this.first_done = true,
                n => return Poll::Ready(n),
            }
        }
        this.second.poll_read(cx, buf)
    }
}

#[holdfast]
struct BufReader<R> {
    #[pin]
    inner: R,
    buf: Box<[u8]>,
    pos: usize,
    filled: usize,
}

impl<R: AsyncRead> BufReader<R> {
    /// The buffered bytes, refilled when empty: a borrow of the projected buffer that
    /// lives as long as the pinned reference.
    fn poll_fill_buf(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<&[u8]> {
        let this = self.project();
        if *this.pos == *this.filled {
            *this.filled = ready!(this.inner.poll_read(cx, this.buf));
            *this.pos = 0;
        }
        Poll::Ready(&this.buf[*this.pos..*this.filled])
    }

    fn consume(self: Pin<&mut Self>, amount: usize) {
        let this = self.project();
        *this.pos = (*this.pos + amount).min(*this.filled);
    }
}

#[test]
fn readers_project_through_each_other() {
    let first: &[u8] = b"hello, ignored";
    let reader = Chain {
        first: Take {
            inner: first,
            limit: 5,
        },
        second: &b" world"[..],
        first_done: false,
    };
    let mut reader = Box::pin(BufReader {
        inner: reader,
        buf: vec![0; 4].into_boxed_slice(),
        pos: 0,
        filled: 0,
    });
    let waker = noop_waker();
    let mut cx = Context::from_waker(&waker);
    let mut chunks = Vec::new();
    loop {
        let chunk = match reader.as_mut().poll_fill_buf(&mut cx) {
            Poll::Ready(chunk) => chunk.to_vec(),
            Poll::Pending => unreachable!("the readers are always ready"),
        };
        if chunk.is_empty() {
            break;
        }
        // Read in steps of up to three bytes, so that a chunk is consumed in parts.
        let step = chunk.len().min(3);
        reader.as_mut().consume(step);
        chunks.push(chunk[..step].to_vec());
    }
    assert_eq!(chunks.concat(), b"hello world");
    assert!(chunks.iter().all(|chunk| chunk.len() <= 3));
}

/// A lease on a pool slot, returned by the pinned destructor; the future may be unsized.
#[holdfast(PinnedDrop)]
struct Lease<'pool, F: ?Sized> {
    pool: &'pool Cell<u32>,
    #[pin]
    future: F,
}

#[pinned_drop]
impl<F: ?Sized> PinnedDrop for Lease<'_, F> {
    fn drop(self: Pin<&mut Self>) {
        let pool = *self.project().pool;
        pool.set(pool.get() + 1);
    }
}

impl<F: Future + ?Sized> Future for Lease<'_, F> {
    type Output = F::Output;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<F::Output> {
        self.project().future.poll(cx)
    }
}

#[test]
fn pinned_drop_of_an_unsized_future_behind_a_box() {
    let returned = Cell::new(0);
    let leases: Vec<Pin<Box<Lease<'_, dyn Future<Output = u8>>>>> = vec![
        Box::pin(Lease {
            pool: &returned,
            future: delayed(2, 1),
        }),
        Box::pin(Lease {
            pool: &returned,
            future: async { 2 },
        }),
    ];
    let mut total = 0;
    for lease in leases {
        total += block_on(lease);
    }
    assert_eq!(total, 3);
    assert_eq!(returned.get(), 2);
}

/// A named projection with methods of its own, taken apart in closures and nested
/// functions.
#[holdfast(project = PairProj)]
struct Pair<A, B> {
    #[pin]
    a: A,
    #[pin]
    b: B,
    polls: u32,
}

impl<'pin, A: Future, B: Future> PairProj<'pin, A, B> {
    fn count(&mut self) -> u32 {
        *self.polls += 1;
        *self.polls
    }
}

impl<A: Future, B: Future> Pair<A, B> {
    fn poll_each(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> (bool, bool, u32) {
        fn poll_a<A: Future, B: Future>(pair: Pin<&mut Pair<A, B>>, cx: &mut Context<'_>) -> bool {
            Pair::project(pair).a.poll(cx).is_ready()
        }
        let a = poll_a(self.as_mut(), cx);
        let mut poll_b = |pair: Pin<&mut Self>| {
            let mut this = pair.project();
            this.count();
            this.b.poll(cx).is_ready()
        };
        let b = poll_b(self.as_mut());
        let polls = self.as_mut().project().count();
        (a, b, polls)
    }
}

#[test]
fn named_projection_methods_closures_and_nested_functions() {
    let mut pair = Box::pin(Pair {
        a: delayed(0, ()),
        b: delayed(1, ()),
        polls: 0,
    });
    let waker = noop_waker();
    let mut cx = Context::from_waker(&waker);
    assert_eq!(pair.as_mut().poll_each(&mut cx), (true, false, 2));
    assert_eq!(pair.polls, 2);
}

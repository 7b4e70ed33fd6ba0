//! Two future combinators written with `#[holdfast]`, driven by a tiny executor.
//!
//! - `Map` runs a future and applies a function to its output. It is an enum state machine:
//!   while the future runs, the future is pinned and the function is not; when the future is
//!   done, `project_replace` moves the function out and leaves the `Complete` state behind.
//! - `Select` runs two futures at once and finishes with the output of whichever is ready
//!   first; the other one is dropped where it was pinned.
//! - `Logged` counts the polls of a future and reports them in a destructor written with
//!   `#[pinned_drop]`, which receives the value pinned.
//!
//! No `unsafe` here: the projections do the pinning work, and the futures themselves
//! (async blocks among them) need not be `Unpin`.
//!
//! Run with `cargo run -p holdfast --example basic`.

use std::future::Future;
use std::pin::Pin;
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Arc;
use std::task::{Context, Poll, Wake, Waker};

use holdfast::{holdfast, pinned_drop};

/// A future that is ready after a number of polls, waking its task each time it is not.
struct Ticks {
    name: &'static str,
    left: u32,
}

impl Ticks {
    fn new(name: &'static str, ticks: u32) -> Self {
        Ticks { name, left: ticks }
    }
}

impl Future for Ticks {
    type Output = &'static str;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<&'static str> {
        if self.left == 0 {
            println!("  {}: ready", self.name);
            return Poll::Ready(self.name);
        }
        println!("  {}: {} to go", self.name, self.left);
        self.left -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

impl Drop for Ticks {
    fn drop(&mut self) {
        if self.left > 0 {
            println!("  {}: dropped before it was ready", self.name);
        }
    }
}

/// The output of `future` passed through `f`.
#[holdfast(project = MapProj, project_replace = MapOwn)]
enum Map<Fut, F> {
    Incomplete {
        #[pin]
        future: Fut,
        f: F,
    },
    Complete,
}

impl<Fut, F> Map<Fut, F> {
    fn new(future: Fut, f: F) -> Self {
        Map::Incomplete { future, f }
    }
}

impl<Fut, F, T> Future for Map<Fut, F>
where
    Fut: Future,
    F: FnOnce(Fut::Output) -> T,
{
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        let output = match self.as_mut().project() {
            MapProj::Incomplete { future, .. } => match future.poll(cx) {
                Poll::Ready(output) => output,
                Poll::Pending => return Poll::Pending,
            },
            MapProj::Complete => panic!("`Map` polled after it completed"),
        };
        // The future is done: swap in `Complete` and take the function out by value. The
        // old future is dropped in place; it never moved while pinned.
        match self.project_replace(Map::Complete) {
            MapOwn::Incomplete { f, .. } => Poll::Ready(f(output)),
            MapOwn::Complete => unreachable!("the state was `Incomplete` a moment ago"),
        }
    }
}

/// One of two outputs.
#[derive(Debug, PartialEq)]
enum Either<A, B> {
    Left(A),
    Right(B),
}

/// The output of whichever of two futures is ready first.
#[holdfast(project = SelectProj)]
enum Select<A, B> {
    Racing {
        #[pin]
        left: A,
        #[pin]
        right: B,
    },
    Done,
}

impl<A, B> Select<A, B> {
    fn new(left: A, right: B) -> Self {
        Select::Racing { left, right }
    }
}

impl<A: Future, B: Future> Future for Select<A, B> {
    type Output = Either<A::Output, B::Output>;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let output = match self.as_mut().project() {
            SelectProj::Racing { left, right } => {
                if let Poll::Ready(output) = left.poll(cx) {
                    Either::Left(output)
                } else if let Poll::Ready(output) = right.poll(cx) {
                    Either::Right(output)
                } else {
                    return Poll::Pending;
                }
            }
            SelectProj::Done => panic!("`Select` polled after it completed"),
        };
        // Drops the loser in place.
        self.set(Select::Done);
        Poll::Ready(output)
    }
}

/// Counts how often the task was woken.
struct CountWakes(AtomicUsize);

impl Wake for CountWakes {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }
    fn wake_by_ref(self: &Arc<Self>) {
        self.0.fetch_add(1, Ordering::Relaxed);
    }
}

/// Polls `future` until it is ready. Every future here wakes itself before it returns
/// `Pending`, so there is never anything to wait for.
fn block_on<F: Future>(future: F) -> F::Output {
    let wakes = Arc::new(CountWakes(AtomicUsize::new(0)));
    let waker = Waker::from(wakes.clone());
    let mut cx = Context::from_waker(&waker);
    let mut future = Box::pin(future);
    let mut polls = 0;
    loop {
        polls += 1;
        if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
            println!(
                "  (ready after {} polls, {} wake-ups)",
                polls,
                wakes.0.load(Ordering::Relaxed)
            );
            return output;
        }
    }
}

fn main() {
    println!("Map over an async block (which is not Unpin):");
    let answer = block_on(Map::new(
        async { Ticks::new("slow", 2).await.len() },
        |len| len * 10,
    ));
    println!("  -> {}", answer);
    assert_eq!(answer, 40);

    println!("Select of a fast and a slow future:");
    let winner = block_on(Select::new(Ticks::new("fast", 1), Ticks::new("slow", 3)));
    println!("  -> {:?}", winner);
    assert_eq!(winner, Either::Left("fast"));

    println!("Map over a Select:");
    let message = block_on(Map::new(
        Select::new(Ticks::new("left", 2), Ticks::new("right", 1)),
        |winner| format!("{:?} won", winner),
    ));
    println!("  -> {}", message);
    assert_eq!(message, "Right(\"right\") won");

    logged_drop_demo();
}

/// A future that counts its polls and reports them in its destructor. The destructor runs
/// on the pinned value, so it can project, here to the still pinned inner future.
#[holdfast(PinnedDrop)]
struct Logged<Fut> {
    #[pin]
    future: Fut,
    polls: u32,
}

impl<Fut: Future> Future for Logged<Fut> {
    type Output = Fut::Output;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Fut::Output> {
        let this = self.project();
        *this.polls += 1;
        this.future.poll(cx)
    }
}

#[pinned_drop]
impl<Fut> PinnedDrop for Logged<Fut> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        let _still_pinned: Pin<&mut Fut> = this.future;
        println!("  Logged dropped after {} polls", this.polls);
    }
}

fn logged_drop_demo() {
    println!("A future with a pinned destructor:");
    let name = block_on(Logged {
        future: Ticks::new("logged", 1),
        polls: 0,
    });
    assert_eq!(name, "logged");
}

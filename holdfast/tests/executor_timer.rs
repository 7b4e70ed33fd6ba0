//! A small single-threaded executor with a virtual-time timer, written the way async
//! runtimes write theirs, on holdfast: a `Sleep` whose timer entry is pinned in place and
//! linked into the timer by address (so it must deregister in its `#[pinned_drop]`),
//! `Timeout` over a pinned future and a pinned `Sleep`, `Select` and `Race` over two
//! futures, an `Either` future, a `Fuse` and a `MaybeDone` state machine that moves its
//! output out with `project_replace`, a `JoinAll` over `Pin<Box<[MaybeDone<F>]>>`, and tasks
//! stored as `Pin<Box<dyn Future<Output = ()> + 'a>>`. The tests check outputs, the order in
//! which timers fire and tasks wake, and that every timer entry is unlinked when its
//! `Sleep` goes, however it goes.

use std::cell::{Cell, RefCell};
use std::future::Future;
use std::pin::Pin;
use std::ptr;
use std::rc::Rc;
use std::task::{Context, Poll, Waker};

use holdfast::{holdfast, pinned_drop};

#[path = "support/local_executor.rs"]
mod local_executor;
use local_executor::{detached_waker, Executor};

macro_rules! ready {
    ($e:expr) => {
        match $e {
            Poll::Ready(value) => value,
            Poll::Pending => return Poll::Pending,
        }
    };
}

// ---------------------------------------------------------------------------------------
// The timer: a virtual clock and the entries of the pending sleeps, linked by address.

/// One pending sleep's entry. The timer keeps a pointer to it while it is registered, so
/// it must not move once registered: it is never `Unpin`.
#[holdfast(!Unpin)]
struct Entry {
    deadline: u64,
    /// Set on registration; taken when the timer fires the entry.
    waker: RefCell<Option<Waker>>,
    registered: Cell<bool>,
    fired: Cell<bool>,
}

impl Entry {
    fn new(deadline: u64) -> Self {
        Entry {
            deadline,
            waker: RefCell::new(None),
            registered: Cell::new(false),
            fired: Cell::new(false),
        }
    }
}

#[derive(Default)]
struct Timer {
    now: Cell<u64>,
    /// Registered entries, in registration order.
    entries: RefCell<Vec<*const Entry>>,
    registrations: Cell<u32>,
    deregistrations: Cell<u32>,
}

impl Timer {
    /// Links a pinned entry; it stays linked until it fires or is deregistered.
    fn register(&self, entry: Pin<&Entry>, waker: &Waker) {
        *entry.waker.borrow_mut() = Some(waker.clone());
        if !entry.registered.replace(true) {
            self.entries.borrow_mut().push(entry.get_ref());
            self.registrations.set(self.registrations.get() + 1);
        }
    }

    fn deregister(&self, entry: Pin<&Entry>) {
        let address: *const Entry = entry.get_ref();
        let mut entries = self.entries.borrow_mut();
        let before = entries.len();
        entries.retain(|&linked| !ptr::eq(linked, address));
        assert_eq!(
            before - entries.len(),
            1,
            "a registered entry is linked once"
        );
        entry.registered.set(false);
        self.deregistrations.set(self.deregistrations.get() + 1);
    }

    fn pending(&self) -> usize {
        self.entries.borrow().len()
    }

    /// Moves the clock to the earliest deadline and fires every entry due by then, in
    /// deadline order (registration order among equal deadlines). False if none is left.
    fn advance(&self) -> bool {
        let due: Vec<*const Entry> = {
            let mut entries = self.entries.borrow_mut();
            // Safety: an entry stays pinned and alive while it is linked; its `Sleep`
            // unlinks it in its pinned destructor.
            let earliest = match entries.iter().map(|&e| unsafe { (*e).deadline }).min() {
                Some(deadline) => deadline,
                None => return false,
            };
            self.now.set(self.now.get().max(earliest));
            let now = self.now.get();
            let mut due: Vec<*const Entry> = entries
                .iter()
                .copied()
                .filter(|&e| unsafe { (*e).deadline } <= now)
                .collect();
            entries.retain(|&e| unsafe { (*e).deadline } > now);
            due.sort_by_key(|&e| unsafe { (*e).deadline });
            due
        };
        for entry in due {
            // Safety: as above; the entry was linked until just now, and waking only
            // queues its task, which cannot drop it meanwhile.
            let entry = unsafe { &*entry };
            entry.registered.set(false);
            entry.fired.set(true);
            if let Some(waker) = entry.waker.borrow_mut().take() {
                waker.wake();
            }
        }
        true
    }
}

/// Ready once the timer's clock reaches `deadline`.
#[holdfast(PinnedDrop)]
struct Sleep<'t> {
    timer: &'t Timer,
    #[pin]
    entry: Entry,
}

fn sleep_until(timer: &Timer, deadline: u64) -> Sleep<'_> {
    Sleep {
        timer,
        entry: Entry::new(deadline),
    }
}

fn sleep(timer: &Timer, duration: u64) -> Sleep<'_> {
    sleep_until(timer, timer.now.get() + duration)
}

impl Sleep<'_> {
    fn is_elapsed(self: Pin<&Self>) -> bool {
        let this = self.project_ref();
        this.entry.fired.get() || this.timer.now.get() >= this.entry.deadline
    }
}

impl Future for Sleep<'_> {
    type Output = ();

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        if self.as_ref().is_elapsed() {
            return Poll::Ready(());
        }
        let this = self.project();
        this.timer.register(this.entry.into_ref(), cx.waker());
        Poll::Pending
    }
}

#[pinned_drop]
impl PinnedDrop for Sleep<'_> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        if this.entry.registered.get() {
            this.timer.deregister(this.entry.as_ref());
        }
    }
}

/// Runs one future to completion on a fresh executor.
fn block_on<'a, F: Future + 'a>(timer: &'a Timer, future: F) -> F::Output {
    let output = Rc::new(RefCell::new(None));
    let slot = output.clone();
    let mut executor = Executor::default();
    executor.spawn(async move {
        *slot.borrow_mut() = Some(future.await);
    });
    executor.run_with(|| timer.advance());
    let output = output.borrow_mut().take();
    output.expect("the future did not finish")
}

// ---------------------------------------------------------------------------------------
// Combinators.

#[derive(Debug, PartialEq, Eq)]
struct Elapsed {
    at: u64,
}

/// Fails with `Elapsed` if the future is not done when the delay is.
#[holdfast(project = TimeoutProj, project_ref = TimeoutRef)]
struct Timeout<'t, F> {
    #[pin]
    future: F,
    #[pin]
    delay: Sleep<'t>,
}

fn timeout<F: Future>(timer: &Timer, duration: u64, future: F) -> Timeout<'_, F> {
    Timeout {
        future,
        delay: sleep(timer, duration),
    }
}

impl<'t, F> Timeout<'t, F> {
    fn future(self: Pin<&Self>) -> Pin<&F> {
        let TimeoutRef { future, .. } = self.project_ref();
        future
    }
}

impl<F: Future> Future for Timeout<'_, F> {
    type Output = Result<<F as Future>::Output, Elapsed>;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let TimeoutProj { future, delay } = self.project();
        if let Poll::Ready(output) = future.poll(cx) {
            return Poll::Ready(Ok(output));
        }
        let at = delay.timer.now.get();
        delay.poll(cx).map(|()| Err(Elapsed { at }))
    }
}

/// Either of two values, and a future when both sides are futures of the same output.
#[derive(Debug, PartialEq, Eq)]
#[holdfast(project = EitherProj, project_ref = EitherRef)]
enum Either<L, R> {
    Left(#[pin] L),
    Right(#[pin] R),
}

impl<L, R> Either<L, R> {
    fn as_pin_mut(self: Pin<&mut Self>) -> Either<Pin<&mut L>, Pin<&mut R>> {
        match self.project() {
            EitherProj::Left(left) => Either::Left(left),
            EitherProj::Right(right) => Either::Right(right),
        }
    }

    fn is_left(self: Pin<&Self>) -> bool {
        matches!(self.project_ref(), EitherRef::Left(_))
    }
}

impl<L, R> Future for Either<L, R>
where
    L: Future,
    R: Future<Output = L::Output>,
{
    type Output = L::Output;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<L::Output> {
        match self.as_pin_mut() {
            Either::Left(left) => left.poll(cx),
            Either::Right(right) => right.poll(cx),
        }
    }
}

/// The first of two futures to finish, and which one it was; the other is dropped with
/// the `Select`.
#[holdfast]
struct Select<A, B> {
    #[pin]
    a: A,
    #[pin]
    b: B,
    /// Whose turn it is to be polled first: each side gets the first poll in turn.
    b_first: bool,
}

fn select<A: Future, B: Future>(a: A, b: B) -> Select<A, B> {
    Select {
        a,
        b,
        b_first: false,
    }
}

impl<A: Future, B: Future> Future for Select<A, B> {
    type Output = Either<A::Output, B::Output>;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let this = self.project();
        let b_first = *this.b_first;
        *this.b_first = !b_first;
        let (a, b) = (this.a, this.b);
        let mut a = Some(a);
        let mut b = Some(b);
        for turn in 0..2 {
            if (turn == 0) == b_first {
                if let Poll::Ready(output) = b.take().unwrap().poll(cx) {
                    return Poll::Ready(Either::Right(output));
                }
            } else if let Poll::Ready(output) = a.take().unwrap().poll(cx) {
                return Poll::Ready(Either::Left(output));
            }
        }
        Poll::Pending
    }
}

/// `Select` of two futures with one output type, as a tuple struct.
#[holdfast]
struct Race<A, B>(#[pin] Select<A, B>);

impl<T, A: Future<Output = T>, B: Future<Output = T>> Future for Race<A, B> {
    type Output = T;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        self.project().0.poll(cx).map(|either| match either {
            Either::Left(output) | Either::Right(output) => output,
        })
    }
}

/// A future that is `Pending` forever once it finished, instead of panicking.
#[holdfast(project = FuseProj, project_replace = FuseOwn)]
enum Fuse<F> {
    Active(#[pin] F),
    Terminated,
}

impl<F> Fuse<F> {
    fn is_terminated(self: Pin<&Self>) -> bool {
        let this: &Self = self.get_ref();
        matches!(this, Fuse::Terminated)
    }
}

impl<F: Future> Future for Fuse<F> {
    type Output = F::Output;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<F::Output> {
        let output = match self.as_mut().project() {
            FuseProj::Active(future) => ready!(future.poll(cx)),
            FuseProj::Terminated => return Poll::Pending,
        };
        // The finished future is dropped where it lies.
        match self.project_replace(Fuse::Terminated) {
            FuseOwn::Active(_) => Poll::Ready(output),
            FuseOwn::Terminated => unreachable!(),
        }
    }
}

/// A future's slot in a `JoinAll`: running, done with the output, or the output gone.
#[holdfast(project = MaybeDoneProj, project_ref = MaybeDoneRef, project_replace = MaybeDoneOwn)]
enum MaybeDone<F: Future> {
    Future(#[pin] F),
    Done(<F as Future>::Output),
    Gone,
}

impl<F: Future> MaybeDone<F> {
    fn is_done(self: Pin<&Self>) -> bool {
        matches!(self.project_ref(), MaybeDoneRef::Done(_))
    }

    fn take_output(self: Pin<&mut Self>) -> Option<F::Output> {
        if !self.as_ref().is_done() {
            return None;
        }
        match self.project_replace(MaybeDone::Gone) {
            MaybeDoneOwn::Done(output) => Some(output),
            MaybeDoneOwn::Future(_) | MaybeDoneOwn::Gone => unreachable!(),
        }
    }
}

impl<F: Future> Future for MaybeDone<F> {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        let output = match self.as_mut().project() {
            MaybeDoneProj::Future(future) => ready!(future.poll(cx)),
            MaybeDoneProj::Done(_) => return Poll::Ready(()),
            MaybeDoneProj::Gone => panic!("MaybeDone polled after its output was taken"),
        };
        self.set(MaybeDone::Done(output));
        Poll::Ready(())
    }
}

/// Every future's output, in the order of the futures.
struct JoinAll<F: Future> {
    elems: Pin<Box<[MaybeDone<F>]>>,
}

fn iter_pin_mut<T>(slice: Pin<&mut [T]>) -> impl Iterator<Item = Pin<&mut T>> {
    // Safety: the elements are never moved out of the slice; each is handed out pinned.
    unsafe { slice.get_unchecked_mut() }
        .iter_mut()
        .map(|element| unsafe { Pin::new_unchecked(element) })
}

fn join_all<I>(futures: I) -> JoinAll<I::Item>
where
    I: IntoIterator,
    I::Item: Future,
{
    let elems: Box<[_]> = futures.into_iter().map(MaybeDone::Future).collect();
    JoinAll {
        elems: elems.into(),
    }
}

impl<F: Future> Future for JoinAll<F> {
    type Output = Vec<F::Output>;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let mut all_done = true;
        for elem in iter_pin_mut(self.elems.as_mut()) {
            if elem.poll(cx).is_pending() {
                all_done = false;
            }
        }
        if !all_done {
            return Poll::Pending;
        }
        let outputs = iter_pin_mut(self.elems.as_mut())
            .map(|elem| elem.take_output().unwrap())
            .collect();
        Poll::Ready(outputs)
    }
}

/// Counts its polls and its drop; pending until its sleep is over.
#[holdfast(PinnedDrop)]
struct Probe<'a, T> {
    #[pin]
    sleep: Sleep<'a>,
    value: Option<T>,
    polls: &'a Cell<u32>,
    drops: &'a Cell<u32>,
}

fn probe<'a, T>(
    timer: &'a Timer,
    duration: u64,
    value: T,
    polls: &'a Cell<u32>,
    drops: &'a Cell<u32>,
) -> Probe<'a, T> {
    Probe {
        sleep: sleep(timer, duration),
        value: Some(value),
        polls,
        drops,
    }
}

impl<T> Future for Probe<'_, T> {
    type Output = T;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        let this = self.project();
        this.polls.set(this.polls.get() + 1);
        ready!(this.sleep.poll(cx));
        Poll::Ready(this.value.take().expect("polled after completion"))
    }
}

#[pinned_drop]
impl<T> PinnedDrop for Probe<'_, T> {
    fn drop(self: Pin<&mut Self>) {
        let drops = *self.project().drops;
        drops.set(drops.get() + 1);
    }
}

// ---------------------------------------------------------------------------------------
// Tests.

#[test]
fn timers_fire_in_deadline_order_and_wake_their_tasks() {
    let timer = Timer::default();
    let log = RefCell::new(Vec::new());
    let mut executor = Executor::default();
    for (name, duration) in [
        ("thirty", 30),
        ("ten", 10),
        ("twenty", 20),
        ("ten again", 10),
    ] {
        let timer = &timer;
        let log = &log;
        executor.spawn(async move {
            sleep(timer, duration).await;
            log.borrow_mut().push((name, timer.now.get()));
        });
    }
    executor.run_with(|| timer.advance());
    assert_eq!(
        log.take(),
        [
            ("ten", 10),
            ("ten again", 10),
            ("twenty", 20),
            ("thirty", 30)
        ]
    );
    // Each task was woken once, by its timer, in the order the timers fired.
    assert_eq!(executor.wakes(), [1, 3, 2, 0]);
    assert_eq!(timer.now.get(), 30);
    assert_eq!(timer.pending(), 0);
    assert_eq!(timer.registrations.get(), 4);
    // Fired entries are unlinked by the timer, not by the sleeps' destructors.
    assert_eq!(timer.deregistrations.get(), 0);
}

#[test]
fn timeout_elapses_or_finishes_and_unlinks_its_delay() {
    let timer = Timer::default();
    let (polls, drops) = (Cell::new(0), Cell::new(0));

    // The future is slower: the delay fires first and the future is dropped, unfinished.
    let slow = timeout(&timer, 5, probe(&timer, 8, 's', &polls, &drops));
    assert_eq!(block_on(&timer, slow), Err(Elapsed { at: 5 }));
    assert_eq!((polls.get(), drops.get()), (2, 1));
    // The probe's own sleep was still linked when it was dropped: its destructor
    // unlinked it.
    assert_eq!(timer.pending(), 0);
    assert_eq!(timer.deregistrations.get(), 1);

    // The future is quicker: the delay is still linked, until the `Timeout` is dropped.
    let quick = Box::pin(timeout(&timer, 10, probe(&timer, 2, 'q', &polls, &drops)));
    let mut quick = Some(quick);
    let output = block_on(&timer, async {
        let mut quick = quick.take().unwrap();
        let output = quick.as_mut().await;
        assert_eq!(
            timer.pending(),
            1,
            "the delay is linked while the timeout lives"
        );
        assert!(quick.as_ref().future().value.is_none());
        output
    });
    assert_eq!(output, Ok('q'));
    assert_eq!(timer.pending(), 0);
    assert_eq!(timer.deregistrations.get(), 2);
    assert_eq!(timer.now.get(), 7);
    assert_eq!((polls.get(), drops.get()), (4, 2));
}

#[test]
fn select_and_race_return_the_first_and_drop_the_other() {
    let timer = Timer::default();
    let (polls, drops) = (Cell::new(0), Cell::new(0));

    let output = block_on(
        &timer,
        select(
            probe(&timer, 4, "slow", &polls, &drops),
            probe(&timer, 3, 3u8, &polls, &drops),
        ),
    );
    assert_eq!(output, Either::Right(3));
    assert_eq!(drops.get(), 2);
    assert_eq!(
        timer.pending(),
        0,
        "the loser's sleep was unlinked when it was dropped"
    );
    assert_eq!(timer.now.get(), 3);

    // Both are ready at once: `Select` alternates which side it polls first, so on its
    // first poll the left one wins.
    let ready_now = select(async { 'l' }, async { 'r' });
    assert_eq!(block_on(&timer, ready_now), Either::Left('l'));

    let race = Race(select(sleep(&timer, 9), sleep(&timer, 2)));
    block_on(&timer, race);
    assert_eq!(timer.now.get(), 5);
    assert_eq!(timer.pending(), 0);

    // An `Either` is itself a future, and tells its side through `project_ref`.
    let mut either: Pin<Box<Either<Sleep<'_>, Probe<'_, ()>>>> =
        Box::pin(Either::Left(sleep(&timer, 1)));
    assert!(either.as_ref().is_left());
    block_on(&timer, either.as_mut());
    either.set(Either::Right(probe(&timer, 1, (), &polls, &drops)));
    assert!(!either.as_ref().is_left());
    block_on(&timer, either.as_mut());
    assert_eq!(timer.now.get(), 7);
}

#[test]
fn fuse_stays_pending_after_its_output() {
    let timer = Timer::default();
    let (polls, drops) = (Cell::new(0), Cell::new(0));
    let mut fused = Box::pin(Fuse::Active(probe(&timer, 1, 'f', &polls, &drops)));
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    assert_eq!(fused.as_mut().poll(&mut cx), Poll::Pending);
    assert!(timer.advance());
    assert_eq!(fused.as_mut().poll(&mut cx), Poll::Ready('f'));
    // The probe was dropped in place by `project_replace`, as soon as it was done.
    assert_eq!(drops.get(), 1);
    assert!(fused.as_ref().is_terminated());
    assert_eq!(fused.as_mut().poll(&mut cx), Poll::Pending);
    assert_eq!(polls.get(), 2);
}

#[test]
fn join_all_keeps_the_order_of_its_futures() {
    let timer = Timer::default();
    let polls: Vec<Cell<u32>> = (0..4).map(|_| Cell::new(0)).collect();
    let drops = Cell::new(0);
    let durations = [7, 1, 4, 1];
    let futures = durations
        .iter()
        .zip(&polls)
        .map(|(&duration, polls)| probe(&timer, duration, duration * 10, polls, &drops));
    assert_eq!(block_on(&timer, join_all(futures)), [70, 10, 40, 10]);
    // The `JoinAll` is woken at 1, 4 and 7, and polls only the futures still running.
    let polls: Vec<u32> = polls.iter().map(Cell::get).collect();
    assert_eq!(polls, [4, 2, 3, 2]);
    // Each future was dropped as soon as it finished, when its slot became `Done`.
    assert_eq!(drops.get(), 4);
    assert_eq!(timer.now.get(), 7);
    assert_eq!(timer.deregistrations.get(), 0);

    // A `JoinAll` dropped half way drops every future and unlinks every pending sleep.
    let half = join_all((1..=4).map(|n| sleep(&timer, n * 2)));
    let half = timeout(&timer, 5, half);
    assert_eq!(block_on(&timer, half), Err(Elapsed { at: 12 }));
    assert_eq!(timer.pending(), 0);
    assert_eq!(timer.deregistrations.get(), 2);
}

#[test]
fn dropping_a_sleep_that_was_never_polled_unlinks_nothing() {
    let timer = Timer::default();
    let never_polled = Box::pin(sleep(&timer, 3));
    drop(never_polled);
    let in_place = sleep(&timer, 3);
    drop(in_place);
    assert_eq!(timer.registrations.get(), 0);
    assert_eq!(timer.deregistrations.get(), 0);

    // A sleep polled once and dropped before its time is unlinked by its destructor,
    // and the other entries stay linked.
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    let mut keep = Box::pin(sleep(&timer, 4));
    let mut early = Box::pin(sleep(&timer, 2));
    assert!(keep.as_mut().poll(&mut cx).is_pending());
    assert!(early.as_mut().poll(&mut cx).is_pending());
    assert_eq!(timer.pending(), 2);
    drop(early);
    assert_eq!(timer.pending(), 1);
    assert!(timer.advance());
    assert_eq!(timer.now.get(), 4);
    assert_eq!(keep.as_mut().poll(&mut cx), Poll::Ready(()));
    assert_eq!(timer.deregistrations.get(), 1);
}

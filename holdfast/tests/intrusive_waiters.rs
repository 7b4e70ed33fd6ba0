//! An intrusive waiter list, as synchronisation primitives of async runtimes write theirs,
//! on holdfast: each waiting future holds its list node pinned in place, the list links the
//! nodes through raw pointers, and the future unlinks its node in its `#[pinned_drop]`.
//! Nodes are `!Unpin` through a `PhantomPinned` field (`Waiter`) or through
//! `#[holdfast(!Unpin)]` (`Slot`). On top of the list: a `Notify` (`notify_one`,
//! `notify_waiters`, a notification handed on when the notified future is dropped before
//! it sees it) and an async `Mutex<T: ?Sized>` whose `Lock<'a, T>` future is fair. The
//! tests check wake order, unlinking on drop, and the drop of a node never polled.

use std::cell::{Cell, RefCell, UnsafeCell};
use std::fmt::Debug;
use std::future::Future;
use std::marker::PhantomPinned;
use std::ops::{Deref, DerefMut};
use std::pin::Pin;
use std::ptr::{self, NonNull};
use std::rc::Rc;
use std::task::{Context, Poll, Waker};

use holdfast::{holdfast, pinned_drop};

#[macro_use]
#[path = "support/trait_facts.rs"]
mod trait_facts;

#[path = "support/local_executor.rs"]
mod local_executor;
use local_executor::{detached_waker, Executor};

// ---------------------------------------------------------------------------------------
// The list.

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
enum WaitState {
    /// Not linked yet: never polled.
    Idle,
    Linked,
    /// Unlinked by whoever woke it; the wake is owed to the node's future.
    Woken,
    /// The wake was consumed.
    Done,
}

/// A node of the list. Its neighbours point at it while it is linked: it must not move
/// then, so it is never `Unpin` (through `PhantomPinned`).
#[holdfast]
struct Waiter {
    prev: Cell<Option<NonNull<Waiter>>>,
    next: Cell<Option<NonNull<Waiter>>>,
    waker: RefCell<Option<Waker>>,
    state: Cell<WaitState>,
    /// A tag for the tests: which waiter this is.
    tag: u32,
    #[pin]
    _pinned: PhantomPinned,
}

impl Waiter {
    fn new(tag: u32) -> Self {
        Waiter {
            prev: Cell::new(None),
            next: Cell::new(None),
            waker: RefCell::new(None),
            state: Cell::new(WaitState::Idle),
            tag,
            _pinned: PhantomPinned,
        }
    }
}

/// A FIFO list of pinned waiters, linked by address.
#[derive(Default)]
struct WaitList {
    head: Cell<Option<NonNull<Waiter>>>,
    tail: Cell<Option<NonNull<Waiter>>>,
    unlinks: Cell<u32>,
}

impl WaitList {
    /// Links `waiter` at the back, or refreshes its waker if it is linked already.
    fn push_back(&self, waiter: Pin<&Waiter>, waker: &Waker) {
        let mut slot = waiter.waker.borrow_mut();
        match &*slot {
            Some(old) if old.will_wake(waker) => {}
            _ => *slot = Some(waker.clone()),
        }
        if waiter.state.get() == WaitState::Linked {
            return;
        }
        let node = NonNull::from(waiter.get_ref());
        waiter.prev.set(self.tail.get());
        waiter.next.set(None);
        match self.tail.get() {
            // Safety: linked nodes are pinned and alive; their futures unlink them before
            // they go.
            Some(tail) => unsafe { tail.as_ref() }.next.set(Some(node)),
            None => self.head.set(Some(node)),
        }
        self.tail.set(Some(node));
        waiter.state.set(WaitState::Linked);
    }

    /// Unlinks a linked `waiter`.
    fn unlink(&self, waiter: Pin<&Waiter>) {
        assert_eq!(waiter.state.get(), WaitState::Linked);
        let (prev, next) = (waiter.prev.take(), waiter.next.take());
        match prev {
            Some(prev) => unsafe { prev.as_ref() }.next.set(next),
            None => self.head.set(next),
        }
        match next {
            Some(next) => unsafe { next.as_ref() }.prev.set(prev),
            None => self.tail.set(prev),
        }
        waiter.state.set(WaitState::Idle);
        self.unlinks.set(self.unlinks.get() + 1);
    }

    /// Unlinks the first waiter, marks it woken and wakes its task.
    fn wake_front(&self) -> bool {
        let front = match self.head.get() {
            Some(front) => front,
            None => return false,
        };
        // Safety: a linked node is pinned where it is and alive.
        let waiter = unsafe { Pin::new_unchecked(front.as_ref()) };
        self.unlink(waiter);
        waiter.state.set(WaitState::Woken);
        let waker = waiter.waker.borrow_mut().take();
        if let Some(waker) = waker {
            waker.wake();
        }
        true
    }

    fn tags(&self) -> Vec<u32> {
        let mut tags = Vec::new();
        let mut node = self.head.get();
        while let Some(current) = node {
            let current = unsafe { current.as_ref() };
            tags.push(current.tag);
            node = current.next.get();
        }
        tags
    }

    fn is_empty(&self) -> bool {
        let empty = self.head.get().is_none();
        assert_eq!(empty, self.tail.get().is_none());
        empty
    }
}

// ---------------------------------------------------------------------------------------
// Notify.

#[derive(Default)]
struct Notify {
    waiters: WaitList,
    /// A `notify_one` with no one waiting, kept for the next waiter.
    permit: Cell<bool>,
}

impl Notify {
    fn notified(&self, tag: u32) -> Notified<'_> {
        Notified {
            notify: self,
            waiter: Waiter::new(tag),
        }
    }

    fn notify_one(&self) {
        if !self.waiters.wake_front() {
            self.permit.set(true);
        }
    }

    fn notify_waiters(&self) -> usize {
        let mut woken = 0;
        while self.waiters.wake_front() {
            woken += 1;
        }
        woken
    }
}

/// Ready once notified.
#[holdfast(PinnedDrop, project = NotifiedProj, project_ref = NotifiedRef)]
struct Notified<'a> {
    notify: &'a Notify,
    #[pin]
    waiter: Waiter,
}

impl Future for Notified<'_> {
    type Output = u32;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<u32> {
        let NotifiedProj { notify, waiter } = self.project();
        let waiter = waiter.into_ref();
        match waiter.state.get() {
            WaitState::Woken => {
                waiter.state.set(WaitState::Done);
                Poll::Ready(waiter.tag)
            }
            WaitState::Idle if notify.permit.replace(false) => {
                waiter.state.set(WaitState::Done);
                Poll::Ready(waiter.tag)
            }
            WaitState::Idle | WaitState::Linked => {
                notify.waiters.push_back(waiter, cx.waker());
                Poll::Pending
            }
            WaitState::Done => panic!("Notified polled after completion"),
        }
    }
}

#[pinned_drop]
impl PinnedDrop for Notified<'_> {
    fn drop(self: Pin<&mut Self>) {
        let NotifiedRef { notify, waiter } = self.into_ref().project_ref();
        match waiter.state.get() {
            WaitState::Linked => notify.waiters.unlink(waiter),
            // Woken by `notify_one` but gone before it saw it: the next waiter gets it.
            WaitState::Woken => notify.notify_one(),
            WaitState::Idle | WaitState::Done => {}
        }
    }
}

// ---------------------------------------------------------------------------------------
// A fair async mutex over an unsized value.

/// An async mutex, handed to waiters in the order they queued.
struct Mutex<T: ?Sized> {
    locked: Cell<bool>,
    waiters: WaitList,
    value: UnsafeCell<T>,
}

impl<T> Mutex<T> {
    fn new(value: T) -> Self {
        Mutex {
            locked: Cell::new(false),
            waiters: WaitList::default(),
            value: UnsafeCell::new(value),
        }
    }
}

impl<T: ?Sized> Mutex<T> {
    fn lock(&self, tag: u32) -> Lock<'_, T> {
        Lock {
            mutex: self,
            slot: Slot {
                waiter: Waiter::new(tag),
            },
        }
    }
}

/// The waiter of a `Lock`: `!Unpin` through the argument, since its only field's type is
/// not pinned as a field of it.
#[holdfast(!Unpin)]
struct Slot {
    waiter: Waiter,
}

impl Slot {
    fn waiter(self: Pin<&Self>) -> Pin<&Waiter> {
        // Safety: `waiter` is structurally pinned in `Slot`, which is never `Unpin`; it is
        // never handed out unpinned.
        unsafe { self.map_unchecked(|slot| &slot.waiter) }
    }
}

/// Ready with a guard once the mutex is this future's.
#[holdfast(PinnedDrop)]
struct Lock<'a, T: ?Sized> {
    mutex: &'a Mutex<T>,
    #[pin]
    slot: Slot,
}

struct Guard<'a, T: ?Sized> {
    mutex: &'a Mutex<T>,
}

impl<'a, T: ?Sized> Future for Lock<'a, T> {
    type Output = Guard<'a, T>;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Guard<'a, T>> {
        let this = self.project();
        let mutex: &'a Mutex<T> = this.mutex;
        let waiter = this.slot.into_ref().waiter();
        let acquired = match waiter.state.get() {
            // The guard that was dropped handed the lock to this waiter.
            WaitState::Woken => true,
            WaitState::Idle if !mutex.locked.get() && mutex.waiters.is_empty() => {
                mutex.locked.set(true);
                true
            }
            WaitState::Idle | WaitState::Linked => false,
            WaitState::Done => panic!("Lock polled after completion"),
        };
        if acquired {
            waiter.state.set(WaitState::Done);
            return Poll::Ready(Guard { mutex });
        }
        mutex.waiters.push_back(waiter, cx.waker());
        Poll::Pending
    }
}

#[pinned_drop]
impl<T: ?Sized> PinnedDrop for Lock<'_, T> {
    fn drop(self: Pin<&mut Self>) {
        let this = self.into_ref().project_ref();
        let waiter = this.slot.waiter();
        match waiter.state.get() {
            WaitState::Linked => this.mutex.waiters.unlink(waiter),
            // Handed the lock but gone before it took it: hand it on.
            WaitState::Woken => this.mutex.unlock(),
            WaitState::Idle | WaitState::Done => {}
        }
    }
}

impl<T: ?Sized> Mutex<T> {
    fn unlock(&self) {
        // The lock passes straight to the first waiter, if any: it stays locked.
        if !self.waiters.wake_front() {
            self.locked.set(false);
        }
    }
}

impl<T: ?Sized> Drop for Guard<'_, T> {
    fn drop(&mut self) {
        self.mutex.unlock();
    }
}

impl<T: ?Sized> Deref for Guard<'_, T> {
    type Target = T;

    fn deref(&self) -> &T {
        // Safety: the guard holds the lock.
        unsafe { &*self.mutex.value.get() }
    }
}

impl<T: ?Sized> DerefMut for Guard<'_, T> {
    fn deref_mut(&mut self) -> &mut T {
        // Safety: the guard holds the lock, and is borrowed mutably.
        unsafe { &mut *self.mutex.value.get() }
    }
}

/// Yields to the executor once.
struct YieldNow(bool);

impl Future for YieldNow {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        if self.0 {
            return Poll::Ready(());
        }
        self.0 = true;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

fn yield_now() -> YieldNow {
    YieldNow(false)
}

// ---------------------------------------------------------------------------------------
// Tests.

#[test]
fn notify_one_wakes_waiters_in_queue_order() {
    let notify = Notify::default();
    let log = RefCell::new(Vec::new());
    let mut executor = Executor::default();
    for tag in 0..3 {
        let (notify, log) = (&notify, &log);
        executor.spawn(async move {
            let tag = notify.notified(tag).await;
            log.borrow_mut().push(tag);
        });
    }
    let (notify_ref, log_ref) = (&notify, &log);
    executor.spawn(async move {
        // Every waiter has queued by now.
        yield_now().await;
        assert_eq!(notify_ref.waiters.tags(), [0, 1, 2]);
        for round in 0..3 {
            notify_ref.notify_one();
            yield_now().await;
            assert_eq!(log_ref.borrow().len(), round + 1);
        }
    });
    executor.run();
    assert_eq!(log.take(), [0, 1, 2]);
    assert!(notify.waiters.is_empty());
    // The notifier was woken by its yields, the waiters once each, in queue order.
    assert_eq!(executor.wakes(), [3, 0, 3, 1, 3, 2, 3]);
}

#[test]
fn dropping_a_linked_waiter_unlinks_it_from_anywhere_in_the_list() {
    let notify = Notify::default();
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    let mut waiters: Vec<Pin<Box<Notified<'_>>>> =
        (0..5).map(|tag| Box::pin(notify.notified(tag))).collect();
    for waiter in &mut waiters {
        assert_eq!(waiter.as_mut().poll(&mut cx), Poll::Pending);
    }
    assert_eq!(notify.waiters.tags(), [0, 1, 2, 3, 4]);
    // Polling again does not link twice.
    assert_eq!(waiters[2].as_mut().poll(&mut cx), Poll::Pending);
    assert_eq!(notify.waiters.tags(), [0, 1, 2, 3, 4]);

    // The middle, the head, the tail.
    drop(waiters.remove(2));
    assert_eq!(notify.waiters.tags(), [0, 1, 3, 4]);
    drop(waiters.remove(0));
    assert_eq!(notify.waiters.tags(), [1, 3, 4]);
    drop(waiters.pop());
    assert_eq!(notify.waiters.tags(), [1, 3]);
    assert_eq!(notify.waiters.unlinks.get(), 3);

    assert_eq!(notify.notify_waiters(), 2);
    assert!(notify.waiters.is_empty());
    let tags: Vec<Poll<u32>> = waiters
        .iter_mut()
        .map(|w| w.as_mut().poll(&mut cx))
        .collect();
    assert_eq!(tags, [Poll::Ready(1), Poll::Ready(3)]);
    drop(waiters);
    assert_eq!(notify.waiters.unlinks.get(), 5);
}

#[test]
fn a_notification_is_handed_on_when_its_waiter_goes_before_seeing_it() {
    let notify = Notify::default();
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    let mut first = Box::pin(notify.notified(1));
    let mut second = Box::pin(notify.notified(2));
    assert!(first.as_mut().poll(&mut cx).is_pending());
    assert!(second.as_mut().poll(&mut cx).is_pending());
    notify.notify_one();
    assert_eq!(notify.waiters.tags(), [2]);
    // `first` was notified but is dropped unpolled: its destructor passes the wake on.
    drop(first);
    assert!(notify.waiters.is_empty());
    assert_eq!(second.as_mut().poll(&mut cx), Poll::Ready(2));
    assert!(!notify.permit.get());

    // With no one waiting, the notification is kept for the next waiter, which is ready
    // on its first poll and never links.
    notify.notify_one();
    let mut third = Box::pin(notify.notified(3));
    assert_eq!(third.as_mut().poll(&mut cx), Poll::Ready(3));
    // Two unlinks, both by the wakes: `first` and then `second` left the list woken.
    assert_eq!(notify.waiters.unlinks.get(), 2);
}

#[test]
fn a_waiter_never_polled_is_dropped_without_touching_the_list() {
    let notify = Notify::default();
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    let mut linked = Box::pin(notify.notified(7));
    assert!(linked.as_mut().poll(&mut cx).is_pending());
    // Dropped unpinned and unpolled, on the stack and in a box.
    drop(notify.notified(8));
    drop(Box::pin(notify.notified(9)));
    assert_eq!(notify.waiters.tags(), [7]);
    assert_eq!(notify.waiters.unlinks.get(), 0);
    drop(linked);
    assert!(notify.waiters.is_empty());
}

#[test]
fn the_mutex_is_handed_out_in_queue_order() {
    let mutex = Mutex::new(Vec::new());
    let mut executor = Executor::default();
    for tag in 0..4u32 {
        let mutex = &mutex;
        executor.spawn(async move {
            let mut guard = mutex.lock(tag).await;
            guard.push(tag);
            // Hold it across a yield, so that the others queue behind it.
            yield_now().await;
            guard.push(tag + 10);
        });
    }
    executor.run();
    let guard = Lock::poll(
        Box::pin(mutex.lock(99)).as_mut(),
        &mut Context::from_waker(&detached_waker()),
    );
    match guard {
        Poll::Ready(guard) => assert_eq!(*guard, [0, 10, 1, 11, 2, 12, 3, 13]),
        Poll::Pending => panic!("the mutex is still locked"),
    }
    assert!(!mutex.locked.get());
    assert!(mutex.waiters.is_empty());
}

#[test]
fn a_lock_dropped_while_queued_or_handed_the_mutex_passes_it_on() {
    let mutex = Mutex::new(0u32);
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    let held = match Box::pin(mutex.lock(0)).as_mut().poll(&mut cx) {
        Poll::Ready(guard) => guard,
        Poll::Pending => panic!("the mutex was free"),
    };
    let mut queued: Vec<Pin<Box<Lock<'_, u32>>>> =
        (1..=3).map(|tag| Box::pin(mutex.lock(tag))).collect();
    for lock in &mut queued {
        assert!(lock.as_mut().poll(&mut cx).is_pending());
    }
    assert_eq!(mutex.waiters.tags(), [1, 2, 3]);
    // Queued, then gone: unlinked.
    drop(queued.remove(1));
    assert_eq!(mutex.waiters.tags(), [1, 3]);
    // Unlocking hands the mutex to the first in line, which goes before it takes it: its
    // destructor hands it to the next.
    drop(held);
    assert!(mutex.locked.get());
    drop(queued.remove(0));
    assert!(mutex.waiters.is_empty());
    let mut last = queued.pop().unwrap();
    match last.as_mut().poll(&mut cx) {
        Poll::Ready(mut guard) => *guard += 3,
        Poll::Pending => panic!("the mutex was handed on"),
    }
    assert!(!mutex.locked.get());
    drop(last);
    assert_eq!(mutex.waiters.unlinks.get(), 3);
}

#[test]
fn a_mutex_of_an_unsized_value() {
    let sized: Rc<Mutex<[u8; 3]>> = Rc::new(Mutex::new([1, 2, 3]));
    let mutex: Rc<Mutex<[u8]>> = sized;
    let dyn_mutex: &Mutex<dyn Debug> = &Mutex::new(('x', 5));
    let waker = detached_waker();
    let mut cx = Context::from_waker(&waker);
    let mut lock: Pin<Box<Lock<'_, [u8]>>> = Box::pin(mutex.lock(0));
    let mut queued = Box::pin(mutex.lock(1));
    match lock.as_mut().poll(&mut cx) {
        Poll::Ready(mut guard) => {
            assert!(queued.as_mut().poll(&mut cx).is_pending());
            guard.reverse();
        }
        Poll::Pending => panic!("the mutex was free"),
    }
    match queued.as_mut().poll(&mut cx) {
        Poll::Ready(guard) => assert_eq!(&*guard, [3, 2, 1]),
        Poll::Pending => panic!("the mutex was handed on"),
    }
    match Box::pin(dyn_mutex.lock(2)).as_mut().poll(&mut cx) {
        Poll::Ready(guard) => assert_eq!(format!("{:?}", &*guard), "('x', 5)"),
        Poll::Pending => panic!("the mutex was free"),
    }
    assert!(ptr::eq(*lock.as_ref().project_ref().mutex, &*mutex));
}

#[test]
fn nodes_and_the_futures_holding_them_are_never_unpin() {
    fails!(Waiter: Unpin);
    fails!(Slot: Unpin);
    fails!(Notified<'static>: Unpin);
    fails!(Lock<'static, [u8]>: Unpin);
    // The list and the guard hold no node.
    holds!(WaitList: Unpin);
    holds!(Guard<'static, [u8]>: Unpin);
}

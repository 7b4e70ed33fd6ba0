//! A single-threaded executor for the behaviour tests that run tasks, as async runtimes
//! write theirs: tasks are boxed futures, a woken task goes to the back of the run queue,
//! and every wake is recorded, so that tests can check the order in which tasks woke.
//! Included by the test files that need one, as a module with a `#[path]`.

use std::collections::VecDeque;
use std::future::Future;
use std::pin::Pin;
use std::sync::{Arc, Mutex};
use std::task::{Context, Wake, Waker};

#[derive(Default)]
pub struct RunQueue {
    queue: Mutex<VecDeque<usize>>,
    /// Every wake, in order: which task was woken.
    wakes: Mutex<Vec<usize>>,
}

pub struct TaskWaker {
    id: usize,
    run_queue: Arc<RunQueue>,
}

impl Wake for TaskWaker {
    fn wake(self: Arc<Self>) {
        self.wake_by_ref();
    }

    fn wake_by_ref(self: &Arc<Self>) {
        self.run_queue.wakes.lock().unwrap().push(self.id);
        let mut queue = self.run_queue.queue.lock().unwrap();
        if !queue.contains(&self.id) {
            queue.push_back(self.id);
        }
    }
}

/// A waker of a task of no executor: it records nothing anyone reads.
#[allow(dead_code)]
pub fn detached_waker() -> Waker {
    Waker::from(Arc::new(TaskWaker {
        id: usize::MAX,
        run_queue: Arc::default(),
    }))
}

pub type LocalTask<'a> = Pin<Box<dyn Future<Output = ()> + 'a>>;

#[derive(Default)]
pub struct Executor<'a> {
    tasks: Vec<Option<LocalTask<'a>>>,
    run_queue: Arc<RunQueue>,
}

impl<'a> Executor<'a> {
    pub fn spawn(&mut self, future: impl Future<Output = ()> + 'a) -> usize {
        let id = self.tasks.len();
        self.tasks.push(Some(Box::pin(future)));
        self.run_queue.queue.lock().unwrap().push_back(id);
        id
    }

    /// Runs tasks until none can run and `idle` (a timer moving its clock, say) wakes
    /// none either, and fails if a task is left then, which nothing would wake.
    pub fn run_with(&mut self, mut idle: impl FnMut() -> bool) {
        loop {
            let next = self.run_queue.queue.lock().unwrap().pop_front();
            match next {
                Some(id) => {
                    let waker = Waker::from(Arc::new(TaskWaker {
                        id,
                        run_queue: self.run_queue.clone(),
                    }));
                    let mut cx = Context::from_waker(&waker);
                    if let Some(task) = self.tasks[id].as_mut() {
                        if task.as_mut().poll(&mut cx).is_ready() {
                            self.tasks[id] = None;
                        }
                    }
                }
                None => {
                    if !idle() {
                        break;
                    }
                }
            }
        }
        assert!(
            self.tasks.iter().all(Option::is_none),
            "a task is stuck: nothing will wake it"
        );
    }

    #[allow(dead_code)]
    pub fn run(&mut self) {
        self.run_with(|| false);
    }

    /// Every wake so far, in order: the ids `spawn` returned.
    pub fn wakes(&self) -> Vec<usize> {
        self.run_queue.wakes.lock().unwrap().clone()
    }
}

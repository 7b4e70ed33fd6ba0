//! A log of what pinned destructors and projections saw, in order. Included by the test
//! files that need one, as a module with a `#[path]`.

use std::cell::RefCell;

#[derive(Default)]
pub struct Log(RefCell<Vec<String>>);

impl Log {
    pub fn push(&self, event: String) {
        self.0.borrow_mut().push(event);
    }

    pub fn take(&self) -> Vec<String> {
        self.0.take()
    }
}

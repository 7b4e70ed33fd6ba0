// A crate that forbids the naming lints: the projection types, which repeat the item's
// names, must not allow them (that would be an error under `forbid`), and need not, since
// names that pass on the item pass on the copies too.
#![forbid(non_snake_case)]

use holdfast::holdfast;

#[holdfast(project = StateProj, project_ref = StateRef, project_replace = StateOwn)]
pub enum State {
    Waiting {
        #[pin]
        timer: u8,
        attempts: u16,
    },
    Done(u8),
}

#[holdfast(project_replace)]
pub struct Handle(#[pin] u8, u16);

fn main() {
    let mut state = Box::pin(State::Waiting {
        timer: 1,
        attempts: 2,
    });
    match state.as_mut().project_replace(State::Done(3)) {
        StateOwn::Waiting { attempts, .. } => assert_eq!(attempts, 2),
        StateOwn::Done(_) => unreachable!(),
    }
    assert!(matches!(state.as_ref().project_ref(), StateRef::Done(3)));
    assert!(matches!(state.as_mut().project(), StateProj::Done(3)));
    let mut handle = Box::pin(Handle(4, 5));
    assert_eq!(handle.as_mut().project_replace(Handle(6, 7)).1, 5);
}

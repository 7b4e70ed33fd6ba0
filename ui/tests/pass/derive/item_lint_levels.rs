// A lint level written on the item covers the names that its projection types repeat: a
// field or variant name the item allows is not reported again for a projection type, named
// or not (any warning fails this file).
use std::pin::Pin;

use holdfast::holdfast;

#[holdfast(project_replace)]
#[allow(non_snake_case)]
pub struct Handle {
    #[pin]
    rawFd: u8,
    readyMask: u16,
}

#[holdfast(project = StateProj, project_ref = StateRef, project_replace = StateOwn)]
#[allow(non_camel_case_types, non_snake_case)]
pub enum State {
    waiting_for_io {
        #[pin]
        ioFuture: u8,
    },
    done(u8),
}

fn main() {
    let mut handle = Box::pin(Handle {
        rawFd: 3,
        readyMask: 1,
    });
    let this = handle.as_mut().project();
    let _: Pin<&mut u8> = this.rawFd;
    *this.readyMask += 1;
    assert_eq!(handle.as_ref().project_ref().readyMask, &2);
    let old = handle.as_mut().project_replace(Handle {
        rawFd: 4,
        readyMask: 0,
    });
    assert_eq!(old.readyMask, 2);

    let mut state = Box::pin(State::waiting_for_io { ioFuture: 7 });
    match state.as_mut().project() {
        StateProj::waiting_for_io { ioFuture } => assert_eq!(*ioFuture, 7),
        StateProj::done(_) => unreachable!(),
    }
    assert!(matches!(
        state.as_ref().project_ref(),
        StateRef::waiting_for_io { .. }
    ));
    match state.as_mut().project_replace(State::done(1)) {
        StateOwn::waiting_for_io { .. } => {}
        StateOwn::done(_) => unreachable!(),
    }
    assert!(matches!(state.as_mut().project(), StateProj::done(1)));
}

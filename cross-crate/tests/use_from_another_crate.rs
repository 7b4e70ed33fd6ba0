//! The public `#[holdfast]` types of `holdfast_cross_crate`, used from another crate: the
//! types, their fields and their `Unpin` condition are visible here; their projections are
//! used through the defining crate's functions.

use std::pin::Pin;

use holdfast_cross_crate::{Anchor, Counted, State};

const fn is_unpin<T: Unpin>() {}

#[test]
fn public_types_work_from_another_crate() {
    let mut counted = Box::pin(Counted {
        value: Anchor::default(),
        hits: 0,
    });
    let _: Pin<&mut Anchor> = counted.as_mut().hit();
    let _: Pin<&mut Anchor> = counted.as_mut().hit();
    assert_eq!(counted.hits, 2);
    assert_eq!(counted.as_mut().reset(Anchor::default()), 2);
    assert_eq!(counted.hits, 0);

    let mut state = Box::pin(State::Running(Anchor::default()));
    assert!(state.as_mut().is_running());
    state.set(State::Done(1));
    assert!(!state.as_mut().is_running());

    // The `Unpin` condition crosses the crate boundary too.
    is_unpin::<Counted<u8>>();
    is_unpin::<State<u8>>();
}

// A crate that forbids `unsafe` can use `#[holdfast]`: the `unsafe` blocks of the generated
// code are the macro's (they carry the macro's call-site span), not the crate's.
#![forbid(unsafe_code)]

use std::pin::Pin;

use holdfast::holdfast;

#[holdfast(project_replace)]
struct Slot<T> {
    #[pin]
    value: T,
    uses: u32,
}

#[holdfast(project = ChoiceProj, project_ref = ChoiceRef, project_replace = ChoiceOwn)]
enum Choice<T> {
    Pinned(#[pin] T),
    Plain(T),
}

fn main() {
    let mut slot = Box::pin(Slot { value: 1u8, uses: 0 });
    *slot.as_mut().project().uses += 1;
    let old = slot.as_mut().project_replace(Slot { value: 2, uses: 0 });
    assert_eq!(old.uses, 1);
    assert_eq!(*slot.as_ref().project_ref().value, 2);

    let mut choice = Box::pin(Choice::Pinned(3u8));
    if let ChoiceProj::Pinned(value) = choice.as_mut().project() {
        let _: Pin<&mut u8> = value;
    }
    assert!(matches!(choice.as_ref().project_ref(), ChoiceRef::Pinned(v) if *v == 3));
    assert!(matches!(
        choice.as_mut().project_replace(Choice::Plain(4)),
        ChoiceOwn::Pinned(_)
    ));
}

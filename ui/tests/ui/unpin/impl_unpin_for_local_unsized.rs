// An impl for one instance of the type, whose pinned field is a local trait object that is
// not `Unpin`: coherence must not be able to prove it disjoint from the generated impl.
use holdfast::holdfast;

pub trait Local {}

#[holdfast]
pub struct G<T: ?Sized> {
    x: u8,
    #[pin]
    f: T,
}

impl Unpin for G<dyn Local> {}

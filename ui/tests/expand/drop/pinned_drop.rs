use holdfast::holdfast;

#[holdfast(PinnedDrop)]
pub struct Struct<T: Clone>
where
    T: Default,
{
    #[pin]
    a: T,
}

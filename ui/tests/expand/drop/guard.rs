use holdfast::holdfast;

#[holdfast]
pub struct Struct<T: Clone>
where
    T: Default,
{
    #[pin]
    a: T,
}

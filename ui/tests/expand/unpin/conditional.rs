use holdfast::holdfast;

#[holdfast]
pub struct Struct<'a, T: Clone, U>
where
    U: Default,
{
    #[pin]
    a: T,
    b: &'a U,
}

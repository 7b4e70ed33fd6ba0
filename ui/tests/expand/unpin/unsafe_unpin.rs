use holdfast::holdfast;

#[holdfast(UnsafeUnpin)]
pub struct Struct<'a, T: Clone, U>
where
    U: Default,
{
    #[pin]
    a: T,
    b: &'a U,
}

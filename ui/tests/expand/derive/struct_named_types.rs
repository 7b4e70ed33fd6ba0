// Projection types the user named stand beside the item, with the global lint allowances;
// the shared one keeps its default name and stays in the block.
use holdfast::holdfast;

#[holdfast(project = FooProj, project_replace = FooOwn)]
pub struct Foo<T: Clone>
where
    T: Copy,
{
    #[pin]
    pub a: T,
    b: u8,
}

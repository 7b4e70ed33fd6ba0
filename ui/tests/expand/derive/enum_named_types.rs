// An enum gets only the projection types it names: here the mutable and the owned one, and
// the methods `project` and `project_replace`.
use holdfast::holdfast;

#[holdfast(project = EP, project_replace = EOwn)]
enum E<T> {
    A {
        #[pin]
        x: T,
        y: u8,
    },
    B(T),
    C,
}

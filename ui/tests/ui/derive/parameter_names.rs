// A projection named like a generic parameter, or a type named like its own parameter:
// the generated code could not tell them apart, so the item is refused.
use holdfast::holdfast;

#[holdfast(project = P)]
pub struct A<P>(#[pin] P);

#[holdfast(project_ref = N)]
pub struct B<T, const N: usize>(#[pin] [T; N]);

#[holdfast(project_replace = R)]
pub enum C<R> {
    V(#[pin] R),
}

#[holdfast]
pub struct T<T>(#[pin] T);

fn main() {}

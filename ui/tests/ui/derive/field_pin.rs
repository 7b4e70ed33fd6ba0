// `#[pin]` on a field is a bare marker, given once.
use holdfast::holdfast;

#[holdfast]
struct Twice {
    #[pin]
    #[pin]
    a: u8,
}

#[holdfast]
struct WithArguments {
    #[pin(x)]
    a: u8,
}

#[holdfast]
struct WithValue(#[pin = 1] u8);

#[holdfast(project = VariantProj)]
enum InVariant {
    A(u8),
    B {
        #[doc = "a field"]
        #[pin]
        #[pin()]
        x: u8,
    },
}

fn uses(_: Twice, _: WithArguments, _: WithValue, _: InVariant) {}

fn main() {}

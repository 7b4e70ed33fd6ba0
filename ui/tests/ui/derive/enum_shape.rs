// What an enum must be to be projected, each error at its span. The enums stay defined.
use holdfast::holdfast;

#[holdfast]
enum NoVariants {}

#[holdfast]
enum NoFields {
    A,
    B {},
    C(),
}

#[holdfast]
#[repr(u8)]
enum Discriminants {
    A(u8),
    B = 2,
    C = 3,
}

#[holdfast]
enum PinnedVariant {
    #[pin]
    A(u8),
}

// The variant walk stops at the first failing variant: only the discriminant is reported.
#[holdfast]
#[repr(u8)]
enum FirstFailureOnly {
    A = 1,
    #[pin]
    B(u8),
}

// Without a name there is no owned enum to return.
#[holdfast(project_replace)]
enum ReplaceWithoutName {
    A(u8),
}

fn uses(_: NoVariants, _: NoFields, _: Discriminants, _: PinnedVariant) {}
fn uses_more(_: FirstFailureOnly, _: ReplaceWithoutName) {}

fn main() {}

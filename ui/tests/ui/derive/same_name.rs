// A projection type named like the item itself.
use holdfast::holdfast;

#[holdfast(project = Mut)]
struct Mut {
    a: u8,
}

#[holdfast(project_ref = Ref)]
struct Ref {
    a: u8,
}

#[holdfast(project_replace = Own)]
enum Own {
    A(u8),
}

// The argument checks run first: the names clash with each other before the item's.
#[holdfast(project = Both, project_ref = Both)]
struct Both {
    a: u8,
}

fn uses(_: Mut, _: Ref, _: Own, _: Both) {}

fn main() {}

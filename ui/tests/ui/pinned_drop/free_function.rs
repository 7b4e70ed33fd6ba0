// Only an impl block can take `#[pinned_drop]`: anything else gets the parser's error alone.
use holdfast::pinned_drop;

#[pinned_drop]
fn f() {}

fn main() {}

// compile-flags: -O
// The chain of sixty nested holdfast types of holdfast's behaviour test, in an optimised
// build, which asks whether every `&mut` argument's type is `Unpin`.
include!("../../../../holdfast/tests/support/deep_chain.rs");

fn main() {
    check_sixty_layers();
}

//! Sixty nested holdfast types in a debug build; `ui/tests/pass/derive/deep_nesting_release.rs`
//! builds the same chain optimised.

#[path = "support/deep_chain.rs"]
mod deep_chain;

#[test]
fn sixty_layers_are_unpin_and_project() {
    deep_chain::check_sixty_layers();
}

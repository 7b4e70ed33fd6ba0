//! Returns the item unchanged: what any attribute macro costs at the least.
use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn noop(_args: TokenStream, input: TokenStream) -> TokenStream {
    input
}

/// Generates nothing: with [`noop`] writing `#[derive(noop::Nothing)]` it makes the two
/// passes holdfast makes (attribute, then derive) at their least. Accepts `#[pin]` markers.
#[proc_macro_derive(Nothing, attributes(pin))]
pub fn nothing(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}

//! Parses the item, drops the `#[pin]` markers from its fields and requotes it with one
//! small impl: the shape of a typical syn-based attribute macro.
use proc_macro::TokenStream;
use quote::quote;
use syn::{parse_macro_input, Data, DeriveInput, Fields};

fn strip_pins(fields: &mut Fields) {
    for field in fields.iter_mut() {
        field.attrs.retain(|a| !a.path.is_ident("pin"));
    }
}

#[proc_macro_attribute]
pub fn attr(_args: TokenStream, input: TokenStream) -> TokenStream {
    let mut item = parse_macro_input!(input as DeriveInput);
    match &mut item.data {
        Data::Struct(data) => strip_pins(&mut data.fields),
        Data::Enum(data) => {
            for variant in data.variants.iter_mut() {
                strip_pins(&mut variant.fields);
            }
        }
        Data::Union(_) => {}
    }
    let ident = &item.ident;
    let (impl_generics, ty_generics, where_clause) = item.generics.split_for_impl();
    quote!(
        #item
        impl #impl_generics #ident #ty_generics #where_clause {
            #[allow(dead_code)]
            fn __touch(&self) {}
        }
    )
    .into()
}

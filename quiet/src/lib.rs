//! Every kind of code that `#[holdfast]` generates, under lints that are stricter than what
//! most crates use. The generated code must not trip any of them: the crate denies every
//! warning, so one lint firing on generated code fails its build, on every supported
//! compiler. Clippy's pedantic and nursery groups are checked by the test script
//! (`cargo clippy -p holdfast-quiet -- -D warnings -W clippy::pedantic -W clippy::nursery`).
//!
//! The items cover structs (named, tuple) and enums, each projection name, `project_replace`,
//! `PinnedDrop`, `UnsafeUnpin` and `!Unpin`, public and private types, generics of every
//! kind, and a public type whose pinned field has a private type.
#![no_std]
#![deny(warnings)]
// Lints that older compilers do not know yet (the list below is for the newest) must not
// fail the build there.
#![allow(unknown_lints)]
#![deny(
    absolute_paths_not_starting_with_crate,
    elided_lifetimes_in_paths,
    explicit_outlives_requirements,
    keyword_idents,
    let_underscore_drop,
    macro_use_extern_crate,
    meta_variable_misuse,
    missing_copy_implementations,
    missing_debug_implementations,
    missing_docs,
    non_ascii_idents,
    noop_method_call,
    private_bounds,
    private_interfaces,
    redundant_lifetimes,
    rust_2018_idioms,
    single_use_lifetimes,
    trivial_casts,
    trivial_numeric_casts,
    unit_bindings,
    unnameable_types,
    unreachable_pub,
    unsafe_code,
    unsafe_op_in_unsafe_fn,
    unused_extern_crates,
    unused_import_braces,
    unused_lifetimes,
    unused_macro_rules,
    unused_qualifications,
    unused_results,
    variant_size_differences
)]
#![warn(
    clippy::absolute_paths,
    clippy::missing_docs_in_private_items,
    clippy::missing_inline_in_public_items,
    clippy::mut_mut,
    clippy::ref_option_ref,
    clippy::single_char_lifetime_names,
    clippy::used_underscore_binding
)]

mod enums;
mod modes;
mod pinned;
mod structs;
pub mod visibility;

pub use enums::{Either, Retry, Sizes};
pub use modes::{Guarded, Never, Promised};
pub use pinned::{Borrowing, Bounded, Counted, State};
pub use structs::private_struct_value;
pub use structs::{Callbacks, Generic, Link, Named, Tuple};

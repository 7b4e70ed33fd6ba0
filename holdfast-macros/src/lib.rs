//! Procedural macros of the `holdfast` crate. Depend on `holdfast`, not on this crate.
extern crate proc_macro;

//! Safe pin projection for structs and enums.
#![no_std]

//! Checks of trait facts that the type checker decides: a file using them stops compiling,
//! and `cargo test` fails, when a fact does not hold. Included by the test files that
//! check `Unpin` and `UnsafeUnpin`, as a `#[macro_use]` module with a `#[path]`.

/// Compiles only if `$ty: $tr`.
macro_rules! holds {
    ($ty:ty: $tr:path) => {{
        fn bound<T: ?Sized + $tr>() {}
        bound::<$ty>();
    }};
}

/// Compiles only if `$ty` does not implement `$tr`.
///
/// `Probe<Marker>` is implemented for every type with `Marker = Anything`, and once more for
/// the types implementing `$tr` with `Marker = Implemented`. Naming the probe leaves
/// `Marker` to inference: with one impl applicable it is inferred, with two the path is
/// ambiguous, which is a compile error. So this compiles exactly when `$ty: $tr` is false.
macro_rules! fails {
    ($ty:ty: $tr:path) => {{
        trait Probe<Marker> {
            fn probe() {}
        }
        struct Anything;
        struct Implemented;
        impl<T: ?Sized> Probe<Anything> for T {}
        impl<T: ?Sized + $tr> Probe<Implemented> for T {}
        let _ = <$ty as Probe<_>>::probe;
    }};
}

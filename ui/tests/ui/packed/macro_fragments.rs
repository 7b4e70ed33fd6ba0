// Attributes written through `macro_rules!` fragments reach the derive in invisible groups:
// `#[$m]` with `$m:meta` = `repr(packed)`, `#[repr($m)]` with `$m:meta` = `packed`, and
// `#[repr($m)]` with `$m:meta` = `packed(2)`. The check sees through them.
use holdfast::holdfast;

macro_rules! whole {
    ($m:meta) => {
        #[holdfast]
        #[$m]
        pub struct Whole {
            #[pin]
            a: u32,
        }
    };
}

whole!(repr(packed));

macro_rules! inside {
    ($name:ident, $m:meta) => {
        #[holdfast]
        #[repr($m)]
        pub struct $name {
            #[pin]
            a: u32,
        }
    };
}

inside!(Inside, packed);
inside!(InsideTwo, packed(2));


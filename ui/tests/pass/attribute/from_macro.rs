// Items written by `macro_rules!`: the compiler hands over the fragments (`$vis`, `$m`,
// `$name`, `$t`) as invisible groups, which the attribute must read like written tokens.
use holdfast::holdfast;

macro_rules! define {
    ($(#[$m:meta])* $vis:vis struct $name:ident<$t:ident> { $field:ident: $ty:ty }) => {
        #[holdfast]
        $(#[$m])*
        $vis struct $name<$t> {
            #[pin]
            $field: $ty,
        }
    };
}

define! {
    #[derive(Debug, PartialEq)]
    pub(crate) struct Wrapped<T> { inner: T }
}

mod inner {
    macro_rules! private_enum {
        ($vis:vis $name:ident) => {
            #[::holdfast::holdfast]
            $vis enum $name {
                A(u8),
            }
        };
    }
    private_enum!(pub Choice);
}

fn main() {
    assert_eq!(Wrapped { inner: 3 }, Wrapped { inner: 3 });
    let inner::Choice::A(n) = inner::Choice::A(4);
    assert_eq!(n, 4);
}

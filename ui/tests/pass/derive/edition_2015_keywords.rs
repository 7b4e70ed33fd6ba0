// compile-flags: --edition 2015
// Edition 2015: `async`, `await`, `dyn` and `try` are plain identifiers (names of types,
// variants, fields, parameters, projections and locals, a type `dyn` beside bare trait
// objects, a struct literal `try { .. }`, the `try!` macro in a drop body, a segment of
// the `crate` argument's path), and trait methods may leave their parameters unnamed.
#![allow(anonymous_parameters, bare_trait_objects, deprecated, non_camel_case_types)]

#[macro_use]
extern crate holdfast;

use std::fmt::Debug;
use std::marker::PhantomData;
use std::pin::Pin;

pub struct dyn;

#[holdfast(PinnedDrop, project = try, project_ref = async_ref)]
pub struct async<'a, dyn: 'a> {
    #[pin]
    async: dyn,
    await: u8,
    try: &'a (Debug + 'a),
    name: ::dyn,
}

fn parse(text: &str) -> Result<u8, std::num::ParseIntError> {
    let value = try!(text.parse::<u8>());
    Ok(value)
}

#[pinned_drop]
impl<'a, dyn: 'a> PinnedDrop for async<'a, dyn> {
    fn drop(self: Pin<&mut Self>) {
        trait Sum {
            fn sum(&self, u8, &[u8]) -> u8;
        }
        impl Sum for u8 {
            fn sum(&self, other: u8, more: &[u8]) -> u8 {
                more.iter().fold(*self + other, |total, next| total + next)
            }
        }
        let try { await, .. } = self.project();
        let async = || -> Result<u8, std::num::ParseIntError> { Ok(try!(parse("2")) + *await) };
        assert_eq!(async(), Ok(3));
        {
            struct try {
                async: u8,
            }
            let literal = try { async: 1 };
            assert_eq!(literal.async.sum(*await, &[1]), 3);
        }
    }
}

#[holdfast(project_replace = async_owned)]
pub enum await<dyn> {
    async {
        #[pin]
        dyn: dyn,
        try: u8,
    },
    dyn(#[pin] Box<Debug>, u8),
}

mod facade {
    pub(crate) mod async {
        pub(crate) use holdfast;
    }
}

#[holdfast(crate = facade::async::holdfast, project_replace)]
pub struct Wrapped {
    #[pin]
    inner: u8,
}

fn main() {
    let value = 7u8;
    let item = Box::pin(async { async: 1u8, await: 1, try: &value, name: dyn });
    {
        let async_ref { async, try, .. } = item.as_ref().project_ref();
        let _: Pin<&u8> = async;
        assert_eq!(format!("{:?}", try), "7");
    }
    drop(item);

    let mut wrapped = Box::pin(Wrapped { inner: 1 });
    assert_eq!(wrapped.as_mut().project_replace(Wrapped { inner: 2 }).inner, PhantomData);

    let mut e = Box::pin(await::async { dyn: 1u8, try: 2 });
    match e.as_mut().project_replace(await::dyn(Box::new(3), 4)) {
        async_owned::async { try, .. } => assert_eq!(try, 2),
        async_owned::dyn(..) => unreachable!(),
    }
}

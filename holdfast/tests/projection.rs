//! Projections through the real compiler: what `project` and `project_ref` give for each
//! field of named and tuple structs and of enums, on generic items of every kind of
//! parameter, on items that `macro_rules!` writes, and across modules.
//!
//! The types of the projected fields are checked by annotations (`let _: Pin<&mut T> =
//! ...`): a projection that gave the wrong type would not compile. Addresses show that a
//! projection refers to the pinned value's own fields and moves nothing.

use std::fmt::Debug;
use std::marker::PhantomPinned;
use std::pin::Pin;

use holdfast::holdfast;

fn address<T: ?Sized>(value: &T) -> usize {
    value as *const T as *const u8 as usize
}

#[holdfast(project = NamedProj, project_ref = NamedProjRef)]
struct Named<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[test]
fn named_struct_fields_project_to_pinned_and_plain_references() {
    let mut value = Box::pin(Named {
        pinned: PhantomPinned,
        unpinned: 1u32,
    });
    let (pinned_at, unpinned_at) = (address(&value.pinned), address(&value.unpinned));

    let this: NamedProj<'_, PhantomPinned, u32> = value.as_mut().project();
    let pinned: Pin<&mut PhantomPinned> = this.pinned;
    let unpinned: &mut u32 = this.unpinned;
    assert_eq!(address(&*pinned), pinned_at);
    assert_eq!(address(unpinned), unpinned_at);
    *unpinned += 1;

    let this: NamedProjRef<'_, PhantomPinned, u32> = value.as_ref().project_ref();
    let _: Pin<&PhantomPinned> = this.pinned;
    let unpinned: &u32 = this.unpinned;
    assert_eq!(*unpinned, 2);
}

#[holdfast]
struct Tuple<T>(#[pin] T, String, #[pin] T);

#[test]
fn tuple_struct_fields_project_by_position() {
    let mut value = Box::pin(Tuple(PhantomPinned, String::from("a"), PhantomPinned));
    let at = [address(&value.0), address(&value.2)];
    let this = value.as_mut().project();
    let (first, middle, last): (
        Pin<&mut PhantomPinned>,
        &mut String,
        Pin<&mut PhantomPinned>,
    ) = (this.0, this.1, this.2);
    assert_eq!([address(&*first), address(&*last)], at);
    middle.push('b');
    let this = value.as_ref().project_ref();
    let middle: &String = this.1;
    assert_eq!(middle, "ab");
}

#[holdfast(project = StateProj, project_ref = StateProjRef, project_replace = StateOwn)]
enum State<F, T> {
    Running {
        #[pin]
        future: F,
        polls: u32,
    },
    Done(T),
    Empty,
}

#[test]
fn enum_variants_project_with_all_three_names() {
    let mut state: Pin<Box<State<PhantomPinned, &str>>> = Box::pin(State::Running {
        future: PhantomPinned,
        polls: 0,
    });
    match state.as_mut().project() {
        StateProj::Running { future, polls } => {
            let _: Pin<&mut PhantomPinned> = future;
            *polls += 1;
        }
        StateProj::Done(_) | StateProj::Empty => unreachable!(),
    }
    match state.as_ref().project_ref() {
        StateProjRef::Running { future, polls } => {
            let _: Pin<&PhantomPinned> = future;
            assert_eq!(*polls, 1);
        }
        StateProjRef::Done(_) | StateProjRef::Empty => unreachable!(),
    }
    match state.as_mut().project_replace(State::Done("finished")) {
        StateOwn::Running { future, polls } => {
            let _: std::marker::PhantomData<PhantomPinned> = future;
            assert_eq!(polls, 1);
        }
        StateOwn::Done(_) | StateOwn::Empty => unreachable!(),
    }
    match state.as_mut().project() {
        StateProj::Done(text) => {
            let text: &mut &str = text;
            assert_eq!(*text, "finished");
        }
        StateProj::Running { .. } | StateProj::Empty => unreachable!(),
    }
    match state.as_mut().project_replace(State::Empty) {
        StateOwn::Done(text) => assert_eq!(text, "finished"),
        StateOwn::Running { .. } | StateOwn::Empty => unreachable!(),
    }
    assert!(matches!(state.as_mut().project(), StateProj::Empty));
}

/// Every kind of generic parameter at once: lifetimes (one bounded by another, one named
/// like the projection lifetime), bounds inline and in the where clause, a default and a
/// const parameter.
#[holdfast(project_replace)]
struct Generic<'a, 'pin: 'a, T: Debug + ?Sized, U = u8, const N: usize = 2>
where
    U: Copy + Default,
    T: 'a,
{
    #[pin]
    reference: &'a T,
    array: [U; N],
    long: &'pin str,
}

#[test]
fn generic_parameters_of_every_kind() {
    let text = String::from("x");
    let mut value: Pin<Box<Generic<'_, '_, str>>> = Box::pin(Generic {
        reference: "debug",
        array: [1, 2],
        long: &text,
    });
    let this = value.as_mut().project();
    let reference: Pin<&mut &str> = this.reference;
    assert_eq!(*reference, "debug");
    let array: &mut [u8; 2] = this.array;
    array[0] = 7;
    let long: &mut &str = this.long;
    assert_eq!(*long, "x");
    assert_eq!(value.array, [7, 2]);

    let old = value.as_mut().project_replace(Generic {
        reference: "other",
        array: [0, 0],
        long: "y",
    });
    assert_eq!((old.array, old.long), ([7, 2], "x"));
    assert_eq!((value.reference, value.long), ("other", "y"));
}

/// `Self` in field types and bounds means the annotated type, not the projection type.
#[holdfast]
struct Node<T: Default>
where
    Self: Sized,
{
    #[pin]
    value: T,
    next: Option<Box<Self>>,
}

#[test]
fn self_in_fields_is_the_annotated_type() {
    let mut node = Box::pin(Node {
        value: 1u8,
        next: Some(Box::new(Node {
            value: 2u8,
            next: None,
        })),
    });
    let this = node.as_mut().project();
    let _: Pin<&mut u8> = this.value;
    let next: &mut Option<Box<Node<u8>>> = this.next;
    assert_eq!(next.as_ref().map(|n| n.value), Some(2));
}

#[allow(non_camel_case_types)]
#[holdfast(project_replace)]
struct r#type {
    #[pin]
    r#type: u8,
    r#match: u16,
}

#[test]
fn raw_identifiers_as_type_and_field_names() {
    let mut value = Box::pin(r#type {
        r#type: 1,
        r#match: 2,
    });
    let this = value.as_mut().project();
    let _: Pin<&mut u8> = this.r#type;
    *this.r#match += 1;
    let old = value.as_mut().project_replace(r#type {
        r#type: 4,
        r#match: 5,
    });
    assert_eq!(old.r#match, 3);
    assert_eq!((value.r#type, value.r#match), (4, 5));
}

macro_rules! with_field_types {
    ($pinned:ty, $plain:ty) => {
        #[holdfast]
        struct FromFragments {
            #[pin]
            pinned: $pinned,
            plain: $plain,
        }
    };
}

with_field_types!(PhantomPinned, Vec<u8>);

macro_rules! whole_item {
    ($(#[$m:meta])* $vis:vis enum $name:ident { $variant:ident($ty:ty) }) => {
        #[holdfast(project = WholeProj)]
        $(#[$m])*
        $vis enum $name {
            $variant(#[pin] $ty),
            Other,
        }
    };
}

whole_item! {
    #[derive(Debug)]
    pub(crate) enum Whole { Only(u8) }
}

macro_rules! projected_item {
    ($i:item) => {
        #[holdfast(project = ItemProj)]
        $i
    };
}

projected_item! {
    struct FromItem(#[pin] PhantomPinned, u16);
}

#[test]
fn items_and_field_types_written_by_macro_rules() {
    let mut item = Box::pin(FromItem(PhantomPinned, 1));
    let ItemProj(pinned, plain) = item.as_mut().project();
    let _: Pin<&mut PhantomPinned> = pinned;
    *plain += 1;
    assert_eq!(item.1, 2);

    let mut value = Box::pin(FromFragments {
        pinned: PhantomPinned,
        plain: vec![1],
    });
    let this = value.as_mut().project();
    let _: Pin<&mut PhantomPinned> = this.pinned;
    let plain: &mut Vec<u8> = this.plain;
    plain.push(2);
    assert_eq!(value.plain, [1, 2]);

    assert!(matches!(
        Box::pin(Whole::Other).as_mut().project(),
        WholeProj::Other
    ));
    let mut whole = Box::pin(Whole::Only(5));
    match whole.as_mut().project() {
        WholeProj::Only(n) => {
            let n: Pin<&mut u8> = n;
            assert_eq!(*n, 5);
        }
        WholeProj::Other => unreachable!(),
    }
    assert_eq!(format!("{:?}", whole), "Only(5)");
}

mod outer {
    pub mod inner {
        use holdfast::holdfast;

        /// A public type with a named projection; its methods are visible in this crate.
        #[holdfast(project = PublicProj)]
        pub struct Public<T> {
            #[pin]
            pub pinned: T,
            pub count: u32,
        }

        /// Restrictions to the module itself, written both ways (rustfmt would rewrite
        /// `pub(in self)` as `pub(self)`).
        #[allow(clippy::needless_pub_self)]
        #[rustfmt::skip]
        #[holdfast]
        pub(self) struct SelfOnly {
            #[pin]
            pub(self) a: u8,
            pub(in self) b: u8,
        }

        #[allow(clippy::needless_pub_self)]
        #[rustfmt::skip]
        #[holdfast]
        pub(in self) struct InSelf(#[pin] pub(in self) u8);

        pub(crate) fn use_restricted() -> (u8, u8, u8) {
            let mut a = Box::pin(SelfOnly { a: 1, b: 2 });
            let this = a.as_mut().project();
            let mut b = Box::pin(InSelf(3));
            let other = b.as_mut().project();
            (*this.a, *this.b, *other.0)
        }
    }
}

#[test]
fn public_items_from_another_module() {
    use outer::inner::{Public, PublicProj};
    let mut value = Box::pin(Public {
        pinned: PhantomPinned,
        count: 0,
    });
    let PublicProj { pinned, count } = value.as_mut().project();
    let _: Pin<&mut PhantomPinned> = pinned;
    *count += 1;
    assert_eq!(value.count, 1);
    assert_eq!(outer::inner::use_restricted(), (1, 2, 3));
}

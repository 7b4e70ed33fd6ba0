// The arguments of `#[holdfast(...)]`, as the derive reads them back from the private
// attribute `#[pin(__private(...))]` that the front end attached to the item.
//
//   PinnedDrop | UnsafeUnpin | !Unpin | project = Name | project_ref = Name
//   | project_replace | project_replace = Name | crate = path
//                                                        (separated by `,`, one trailing `,`)
//
// `crate = path` says where the runtime crate is, for a user who renamed the dependency or
// reaches holdfast through a crate that re-exports it; `#[pinned_drop]` takes it too.
#pragma once

#include <optional>

#include "syntax/parse/parser.hpp"
#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast {

// How the `Unpin` impl is generated.
struct UnpinMode {
  enum class Kind {
    Conditional,  // neither `UnsafeUnpin` nor `!Unpin`: `Unpin` when the pinned fields are
    UnsafeUnpin,  // `span`: the `UnsafeUnpin` identifier
    NotUnpin,     // `span`: the two tokens `!Unpin`
  };
  Kind kind = Kind::Conditional;
  syntax::Span span;

  static UnpinMode conditional() { return {}; }
  static UnpinMode unsafe_unpin(syntax::Span span) { return {Kind::UnsafeUnpin, span}; }
  static UnpinMode not_unpin(syntax::Span span) { return {Kind::NotUnpin, span}; }
};

// Whether, and under which name, the owned projection and `project_replace` are generated.
class ProjReplace {
 public:
  enum class Kind {
    Off,          // no `project_replace` argument
    DefaultName,  // `project_replace`: the span of the identifier
    GivenName,    // `project_replace = Name`: the span of `project_replace Name`, and `Name`
  };

  // Off.
  ProjReplace() = default;
  static ProjReplace off() { return ProjReplace(); }
  static ProjReplace default_name(syntax::Span span);
  static ProjReplace given_name(syntax::Span span, syntax::TokenTree ident);

  Kind kind() const { return kind_; }
  // The carried span; none for Off.
  std::optional<syntax::Span> span() const;
  // The name of GivenName; null otherwise.
  const syntax::TokenTree* ident() const { return ident_ ? &*ident_ : nullptr; }

 private:
  Kind kind_ = Kind::Off;
  syntax::Span span_;
  std::optional<syntax::TokenTree> ident_;
};

struct Args {
  // `PinnedDrop`: the user implements `PinnedDrop`; the span of that identifier.
  std::optional<syntax::Span> pinned_drop_span;
  UnpinMode unpin_mode;
  // `project = Name`, `project_ref = Name`: the names, identifier tokens.
  std::optional<syntax::TokenTree> project_name;
  std::optional<syntax::TokenTree> project_ref_name;
  ProjReplace project_replace;
  // `crate = path`: the path's tokens as written.
  std::optional<syntax::TokenStream> crate_path;
};

// Finds the private `#[pin(__private(...))]` among the item's outer attributes (Attribute
// nodes as the parser gives them) and parses its payload. Fails on a `#[holdfast]` that is
// still there, on a missing, malformed or repeated `#[pin]`, and on every argument error.
syntax::Result<Args> parse_args(const syntax::SyntaxList& attrs);

// The steps of parse_args, for its tests.
namespace args {

// The payload of one `#[pin(...)]`: the tokens inside `__private(...)`, or none when the
// attribute's content is not of that shape.
struct Input {
  std::optional<syntax::TokenStream> payload;
};
// Reads the whole content of a `#[pin(...)]`; "unexpected token" at anything left over.
syntax::Result<Input> parse_input(syntax::Parser& p);

// The argument list; the whole input must be consumed.
syntax::Result<Args> parse_arg_list(syntax::Parser& p);

// `= Name` after an argument word: the name, and the tokens `word Name` (without the `=`)
// for errors and spans.
struct Value {
  syntax::TokenTree name;
  syntax::TokenStream tokens;
};
// Fails with "duplicate `word` argument" over `word Name` when `has_prev`.
syntax::Result<Value> parse_value(syntax::Parser& p, const syntax::TokenTree& word, bool has_prev);

// `= path` after the word `crate`: the path, a simple path as a `use` declaration takes
// (`hf`, `::hf`, `crate::reexports::holdfast`) or one none-delimited group (`$p:path`).
// Fails with "duplicate `crate` argument" over `crate path` when `has_prev`.
syntax::Result<syntax::TokenStream> parse_crate_value(syntax::Parser& p,
                                                      const syntax::TokenTree& word, bool has_prev);
}  // namespace args

// The path of a `crate = path` argument among the argument tokens of `#[holdfast(...)]`,
// read without parsing the rest: the front end needs it before the derive checks them.
// None when there is no such argument or it is malformed (the derive then says why).
std::optional<syntax::TokenStream> find_crate_path(syntax::TokenSpan args);

// The argument list of `#[pinned_drop(...)]`: nothing, or `crate = path` (one trailing
// `,`). Fails with "unexpected argument: `...`" over anything else.
syntax::Result<std::optional<syntax::TokenStream>> parse_pinned_drop_args(syntax::TokenSpan args);

namespace args {}  // namespace args
}  // namespace holdfast

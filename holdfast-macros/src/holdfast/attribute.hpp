// The front end of `#[holdfast]`: checks where the attribute stands and hands the item to
// the internal derive, with the attribute's arguments in a private helper attribute.
#pragma once

#include "syntax/parse/parser.hpp"
#include "syntax/result.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"

namespace holdfast::front_end {

// The item under the attribute.
struct Input {
  syntax::SyntaxList attrs;  // its outer attributes, doc comments included
  syntax::TokenStream body;  // everything after them, unchanged
};

// Parses the item, rejecting anything but a struct or enum, a `#[pin]` on the item and a
// second `#[holdfast]`.
syntax::Result<Input> parse_input(syntax::Parser& p);

// The item re-emitted with the internal derive and `#[pin(__private(args))]` attached;
// `args` are copied, not parsed: the derive parses them.
syntax::Result<syntax::TokenStream> parse_attribute(syntax::TokenSpan args,
                                                    syntax::TokenStream input);

}  // namespace holdfast::front_end

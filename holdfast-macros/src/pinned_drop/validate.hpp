// What a `#[pinned_drop]` block must look like before it is rewritten: an implementation
// of `PinnedDrop` for a type written as a path, whose only item is
// `fn drop(self: Pin<&mut Self>)`. The rewrite relies on every property checked here.
#pragma once

#include "syntax/result.hpp"
#include "syntax/tree.hpp"

namespace holdfast::pinned_drop {

// Checks the impl block in a fixed order and returns the first violation, covering the
// tokens at fault; nothing in the block is changed.
syntax::Result<void> validate_impl(const syntax::Syntax& item);

// Checks one method of the block (a Fn item): its name, return type, receiver and
// `unsafe` qualifier.
syntax::Result<void> validate_sig(const syntax::Syntax& method);

// The Path of a path type without a qualifier (`Pin<&mut Self>`, `core::pin::Pin<T>`);
// null for every other type, `<T as Trait>::X` included.
const syntax::Syntax* get_ty_path(const syntax::Syntax& type);
// The type inside any none-delimited groups (`$t:ty` fragments) around it.
const syntax::Syntax& without_type_groups(const syntax::Syntax& type);

// The TypePath that `type` is, also inside the invisible groups of `$t:ty` fragments; null
// for every other kind of type. The self type must be one for the rewrite and for the
// placeholder impl.
const syntax::Syntax* path_type(const syntax::Syntax& type);

// The `unsafe` keyword among the qualifiers of an impl or fn item, or null.
const syntax::Syntax* unsafe_keyword(const syntax::Syntax& item);

}  // namespace holdfast::pinned_drop

// Rewriting `Self`, and optionally `self`, for code that moves out of the impl or item that
// gave them meaning: a struct's field types copied into generated types (the derive), or a
// method body moved into a free function. `Self` becomes the concrete self type; given a
// receiver name, the receiver `self` becomes that parameter (`__self`). Without one `self`
// stays: in an item's field types it can only stand in macro tokens, which mean there what
// they meant in the item.
//
//   ReplaceReceiver replace(self_ty);   // e.g. the TypePath `Foo<'a, T>`
//   HF_CHECK(replace.visit(body));
//
// The rewrite never fails: no hook returns an error or starts a walk of its own, so the
// whole walk runs on the visitor's explicit stack and `visit` succeeds at any depth. Items nested
// in the walked code keep their own `self` and `Self` (except `macro_rules!` definitions);
// visibilities are left alone, so `pub(self)` and `pub(in self::m)` stay. Macro arguments are
// tokens: they are rewritten token by token unless they contain `fn`, which would give `self` a
// meaning of its own.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "syntax/span.hpp"
#include "syntax/token.hpp"
#include "syntax/tree.hpp"
#include "syntax/visit.hpp"

namespace holdfast {

class ReplaceReceiver : public syntax::VisitMut {
 public:
  // `self_ty` is a type node holding a path without qualifier (`Foo`, `m::Foo<'a, T>`); it
  // is borrowed and must outlive the visitor.
  // `receiver` is what `self` becomes; empty, `self` stays.
  explicit ReplaceReceiver(const syntax::Syntax& self_ty, std::string_view receiver = {})
      : self_ty_(self_ty), receiver_(receiver) {}

  // A fresh copy of the self type whose top-level tokens all carry `span`.
  syntax::Syntax self_ty(syntax::Span span) const;

  // On a Path without qualifier that begins with `Self` (no leading `::`, no arguments on
  // `Self`): `Self::X::y` becomes `<Foo<T>>::X::y`, a lone `Self` becomes the self type in
  // expression form (see self_to_expr_path). Other paths are left alone.
  void self_to_qself(syntax::Syntax& path) const;

  // On a Path that begins with `Self` (as above): replaces `Self` by the self type with
  // its generic arguments in turbofish form, `Self::A` giving `Foo::<T>::A`. With
  // `struct_variant`, for the path of a braced struct expression or pattern, arguments of
  // a path that continues after `Self` go on its last segment instead (`Foo::A::<'a, T>`):
  // a variant takes no generic arguments of its own, and lifetime arguments are refused
  // on the type before it.
  void self_to_expr_path(syntax::Syntax& path, bool struct_variant = false) const;

  // Rewrites macro argument tokens in place: `self` becomes the receiver (if one is given)
  // unless a `::` follows it, `Self` becomes the self type in turbofish form (`Foo::<T>`), before
  // `::` too. Returns whether anything changed; an unchanged stream is left exactly as it was.
  bool visit_token_stream(syntax::TokenStream& tokens) const;

  // The node kinds whose rewrite differs from the default walk.
  syntax::Result<syntax::Descent> visit_item(syntax::Syntax& item) override;
  syntax::Result<syntax::Descent> visit_type(syntax::Syntax& type) override;
  syntax::Result<syntax::Descent> visit_MacroCall(syntax::Syntax& call) override;
  syntax::Result<syntax::Descent> visit_Path(syntax::Syntax& path) override;
  syntax::Result<syntax::Descent> visit_TypePath(syntax::Syntax& type) override;
  syntax::Result<syntax::Descent> visit_PathExpr(syntax::Syntax& expr) override;
  syntax::Result<syntax::Descent> visit_PathPat(syntax::Syntax& pat) override;
  syntax::Result<syntax::Descent> visit_StructExpr(syntax::Syntax& expr) override;
  syntax::Result<syntax::Descent> visit_StructPat(syntax::Syntax& pat) override;
  syntax::Result<syntax::Descent> visit_TupleStructPat(syntax::Syntax& pat) override;
  syntax::Result<syntax::Descent> visit_Visibility(syntax::Syntax& vis) override;

 private:
  // The path of the self type at `span`, or none when the self type is not a path.
  std::optional<syntax::Syntax> self_path(syntax::Span span) const;
  // Rewrites the tokens of a macro's group with visit_token_stream unless they hold `fn`.
  void rewrite_macro_group(syntax::Syntax& group) const;

  const syntax::Syntax& self_ty_;
  std::string_view receiver_;  // text that outlives the visitor
};

// If `ident` is the identifier `self` and `receiver` is not empty, makes it `receiver`
// (`__self`) with the same span and returns true; otherwise leaves it and returns false.
bool prepend_underscore_to_self(syntax::TokenTree& ident, std::string_view receiver = "__self");

// True when the identifier `fn` occurs anywhere in `tokens`, inside groups too.
bool contains_fn(syntax::TokenSpan tokens);

}  // namespace holdfast

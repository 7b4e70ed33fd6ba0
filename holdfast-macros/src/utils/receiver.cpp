#include "utils/receiver.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "syntax/ast/expressions.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse/expressions.hpp"
#include "utils/respan.hpp"

namespace holdfast {

namespace ast = syntax::ast;
using syntax::Descent;
using syntax::Result;
using syntax::Spacing;
using syntax::Span;
using syntax::Syntax;
using syntax::SyntaxKind;
using syntax::SyntaxList;
using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

// The Path a path operation works on: the path itself, or the path inside a `$p:path`
// group that is the whole of it. Null for a path that only starts with such a group
// (`$p::x`), whose `Self` is left alone.
Syntax* own_path(Syntax& path) {
  ast::PathMut p(path);
  if (!p.starts_with_fragment()) return &path;
  auto whole = p.whole_fragment_mut();
  return whole ? own_path(whole->syntax_mut()) : nullptr;
}

// The `Self` segment a path begins with, when the rewrite applies to it: no qualifier, no
// leading `::`, and no arguments on `Self`.
const Syntax* leading_self_segment(const Syntax& path) {
  ast::Path p(path);
  if (p.qself() || p.has_leading_colon()) return nullptr;
  ast::PathSegments segments = p.segments();
  if (segments.empty()) return nullptr;
  ast::PathSegment first = segments.front();
  if (!first.ident().is_ident("Self") || first.has_arguments()) return nullptr;
  return &first.syntax();
}

// Angle-bracketed arguments that hold something and have no `::` before them yet.
bool needs_turbofish(ast::GenericArgs args) { return !args.has_colons() && !args.is_empty(); }

// Writes every segment's angle-bracketed arguments in expression form: `a::B<T>` becomes
// `a::B::<T>`, the new `::` at the call site.
void add_turbofish(Syntax& path) {
  for (ast::PathSegmentMut segment : ast::PathMut(path).own_segments_mut()) {
    auto args = segment.generic_args_mut();
    if (args && needs_turbofish(*args)) args->add_colons(Span::call_site());
  }
}

// Takes the angle-bracketed arguments off the last segment of `path`, for a path that
// continues after it; none when the last segment has no such arguments.
std::optional<Syntax> take_last_arguments(Syntax& path) {
  auto last = ast::PathMut(path).last_own_segment_mut();
  if (!last) return std::nullopt;
  auto args = last->generic_args_mut();
  if (!args || !needs_turbofish(*args)) return std::nullopt;
  return last->take_generic_args();
}

// Whether there is a last segment among `segments` (as PathMut::take_after_first_segment
// gives them) and it carries no arguments.
bool last_segment_is_bare(const SyntaxList& segments) {
  ast::Optional<ast::PathSegment> last;
  for (ast::PathSegment segment :
       ast::Children<ast::PathSegment>(segments.data(), segments.data() + segments.size())) {
    last = segment;
  }
  return last && !last->has_arguments();
}

bool is_path_sep_at(TokenSpan tokens, std::size_t i) {
  return i + 1 < tokens.size() && tokens[i].is_punct(':') && tokens[i].joint() &&
         tokens[i + 1].is_punct(':');
}

// `Self::Name { .. }` at `i`, braces that begin as fields do: a struct variant, as an
// expression or a pattern (`if x == Self::MAX { f() }` is not one; `{ y }` is taken as
// the shorthand field).
bool is_braced_variant_at(TokenSpan tokens, std::size_t i) {
  return is_path_sep_at(tokens, i + 1) && i + 4 < tokens.size() && tokens[i + 3].is_ident() &&
         tokens[i + 4].is_group(syntax::Delimiter::Brace) &&
         syntax::starts_struct_fields(tokens[i + 4].stream());
}

// The lifetime arguments of the last segment of `path`, and whether it has others.
struct LastArguments {
  bool lifetimes = false;
  bool others = false;
};

LastArguments last_arguments(const Syntax& path) {
  LastArguments found;
  ast::PathSegments segments = ast::Path(path).segments();
  if (segments.empty()) return found;
  const Syntax* args = segments.back().generic_args();
  if (!args) return found;
  for (const Syntax& c : args->children()) {
    if (c.is(SyntaxKind::Lifetime)) {
      found.lifetimes = true;
    } else if (c.is_node()) {
      found.others = true;
    }
  }
  return found;
}

// `macro_rules!` definitions are the one kind of nested item whose contents are rewritten:
// their rules are expanded where they are used, inside the rewritten code.
Syntax* macro_rules_body(Syntax& item) {
  if (auto rules = ast::MacroRulesMut::cast(item)) return &rules->rules_mut();
  auto macro_item = ast::MacroItemMut::cast(item);
  if (!macro_item || !macro_item->call().path().is_ident("macro_rules")) return nullptr;
  return &macro_item->call_mut().group_mut();
}

}  // namespace

bool prepend_underscore_to_self(TokenTree& ident, std::string_view receiver) {
  if (receiver.empty() || !ident.is_ident("self")) return false;
  ident = TokenTree::ident(receiver, ident.span());
  return true;
}

bool contains_fn(TokenSpan tokens) {
  syntax::ArenaVec<const TokenSpan*> pending{&tokens};
  while (!pending.empty()) {
    TokenSpan stream = *pending.back();
    pending.pop_back();
    for (const TokenTree& t : stream) {
      if (t.is_ident("fn")) return true;
      if (t.is_group()) pending.push_back(&t.stream());
    }
  }
  return false;
}

Syntax ReplaceReceiver::self_ty(Span span) const { return respan(self_ty_, span); }

std::optional<Syntax> ReplaceReceiver::self_path(Span span) const {
  Syntax ty = self_ty(span);
  if (!ty.is(SyntaxKind::TypePath) || ast::Type(ty).path()->qself()) {
    return std::nullopt;
  }
  return std::move(ast::PathOwnerMut(ty).path_mut().syntax_mut());
}

void ReplaceReceiver::self_to_qself(Syntax& path_node) const {
  Syntax* path = own_path(path_node);
  if (!path) return;
  const Syntax* self_segment = leading_self_segment(*path);
  if (!self_segment) return;
  if (ast::Path(*path).segments().size() == 1) {
    self_to_expr_path(*path);
    return;
  }
  Span span = ast::PathSegment(*self_segment).ident().span();
  SyntaxList qself;
  qself.push_back(Syntax::punct('<', Spacing::Alone, span));
  qself.push_back(self_ty(span));
  qself.push_back(Syntax::punct('>', Spacing::Alone, span));
  // `Self` gives way to the qualifier; the `::` after it stays, now after `>`.
  ast::PathMut(*path).replace_first_segment(Syntax::node(SyntaxKind::QSelf, std::move(qself)));
}

void ReplaceReceiver::self_to_expr_path(Syntax& path_node, bool struct_variant) const {
  Syntax* path = own_path(path_node);
  if (!path) return;
  const Syntax* self_segment = leading_self_segment(*path);
  if (!self_segment) return;
  std::optional<Syntax> replacement = self_path(ast::PathSegment(*self_segment).ident().span());
  if (!replacement) return;

  SyntaxList rest = ast::PathMut(*path).take_after_first_segment();
  std::optional<Syntax> moved_args;
  if (struct_variant && last_segment_is_bare(rest)) {
    moved_args = take_last_arguments(*replacement);
  }
  ast::PathMut replaced(*replacement);
  replaced.append_segments(std::move(rest), Span::call_site());
  if (moved_args) replaced.last_own_segment_mut()->set_generic_args(std::move(*moved_args));
  add_turbofish(*replacement);
  *path = std::move(*replacement);
}

bool ReplaceReceiver::visit_token_stream(TokenStream& tokens) const {
  TokenStream out;
  bool modified = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_group()) {
      TokenStream inner(t.stream().begin(), t.stream().end());
      // Macro arguments nest no deeper than the input allows (see syntax/limits.hpp).
      if (visit_token_stream(inner)) {
        modified = true;
        out.push_back(TokenTree::group(t.delimiter(), std::move(inner), t.span(), t.span_open(),
                                       t.span_close()));
      } else {
        out.push_back(t);
      }
      continue;
    }
    if (!t.is_ident()) {
      out.push_back(t);
      continue;
    }
    // `self::item` names the module, not the receiver.
    if (!is_path_sep_at(tokens, i + 1)) {
      TokenTree renamed = t;
      if (prepend_underscore_to_self(renamed, receiver_)) {
        modified = true;
        out.push_back(std::move(renamed));
        continue;
      }
    }
    if (!t.is_ident("Self")) {
      out.push_back(t);
      continue;
    }
    // The expression form serves in types, expressions and patterns alike, also before
    // `::`; a qualified `<Foo<T>>` would not be taken in patterns or struct expressions.
    std::optional<Syntax> path = self_path(t.span());
    if (!path) {
      out.push_back(t);
      continue;
    }
    modified = true;
    // Before a braced variant the type refuses lifetime arguments (`Foo::<'a>::A { .. }`):
    // without others they are left to inference; with others they all go on the variant,
    // as self_to_expr_path puts them.
    const LastArguments args = last_arguments(*path);
    if (args.lifetimes && is_braced_variant_at(tokens, i)) {
      Syntax moved = ast::PathMut(*path).last_own_segment_mut()->take_generic_args();
      add_turbofish(*path);
      syntax::print_to(*path, out);
      if (!args.others) continue;
      for (std::size_t k = i + 1; k <= i + 3; ++k) out.push_back(tokens[k]);
      if (!ast::GenericArgs(moved).has_colons()) {
        ast::GenericArgsMut(moved).add_colons(Span::call_site());
      }
      syntax::print_to(moved, out);
      i += 3;
      continue;
    }
    add_turbofish(*path);
    syntax::print_to(*path, out);
  }
  if (modified) tokens = std::move(out);
  return modified;
}

Result<Descent> ReplaceReceiver::visit_item(Syntax& item) {
  if (is_walk_root(item)) return VisitMut::visit_item(item);
  Syntax* body = macro_rules_body(item);
  if (body) rewrite_macro_group(*body);
  return Descent::Skip;
}

Result<Descent> ReplaceReceiver::visit_type(Syntax& type) {
  auto ty = ast::Type::cast(type);
  auto path = ty ? ty->path() : std::nullopt;
  if (path && path->is_ident("Self")) {
    Span span = path->segments().front().ident().span();
    type = self_ty(span);
    return Descent::Skip;
  }
  return VisitMut::visit_type(type);
}

Result<Descent> ReplaceReceiver::visit_MacroCall(Syntax& call) {
  rewrite_macro_group(ast::MacroCallMut(call).group_mut());
  return Descent::Skip;
}

Result<Descent> ReplaceReceiver::visit_Path(Syntax& path) {
  if (ast::Path(path).segments().size() == 1 && !ast::Path(path).qself()) {
    for (ast::PathSegmentMut segment : ast::PathMut(path).own_segments_mut()) {
      TokenTree ident = segment.ident();
      if (prepend_underscore_to_self(ident, receiver_)) segment.set_ident(std::move(ident));
    }
  }
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_TypePath(Syntax& type) {
  self_to_qself(ast::PathOwnerMut(type).path_mut().syntax_mut());
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_PathExpr(Syntax& expr) {
  self_to_qself(ast::PathOwnerMut(expr).path_mut().syntax_mut());
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_PathPat(Syntax& pat) {
  self_to_qself(ast::PathOwnerMut(pat).path_mut().syntax_mut());
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_StructExpr(Syntax& expr) {
  self_to_expr_path(ast::PathOwnerMut(expr).path_mut().syntax_mut(), true);
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_StructPat(Syntax& pat) {
  self_to_expr_path(ast::PathOwnerMut(pat).path_mut().syntax_mut(), true);
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_TupleStructPat(Syntax& pat) {
  self_to_expr_path(ast::PathOwnerMut(pat).path_mut().syntax_mut());
  return Descent::Children;
}

Result<Descent> ReplaceReceiver::visit_Visibility(Syntax&) { return Descent::Skip; }

void ReplaceReceiver::rewrite_macro_group(Syntax& group) const {
  const TokenSpan* kept = group.kept_tokens();
  TokenStream tokens =
      kept ? TokenStream(kept->begin(), kept->end()) : syntax::print(group.children());
  if (contains_fn(tokens) || !visit_token_stream(tokens)) return;
  const TokenTree& header = group.token();
  group = Syntax::opaque(TokenTree::group(header.delimiter(), std::move(tokens), header.span(),
                                          header.span_open(), header.span_close()));
}

}  // namespace holdfast

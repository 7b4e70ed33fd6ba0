#include "syntax/tree.hpp"

#include <utility>

namespace holdfast::syntax {

std::string_view kind_name(SyntaxKind kind) {
  static constexpr std::string_view kNames[] = {
      "Token",
      "Group",
#define HF_NODE(name) #name,
#include "syntax/kinds.def"
#undef HF_NODE
  };
  return kNames[static_cast<std::size_t>(kind)];
}

Syntax Syntax::token(TokenTree token) {
  Syntax s;
  s.kind_ = SyntaxKind::Token;
  s.header_ = std::move(token);
  return s;
}

Syntax Syntax::group(const TokenTree& header, std::vector<Syntax> children) {
  Syntax s;
  s.kind_ = SyntaxKind::Group;
  s.header_ = TokenTree::group(header.delimiter(), {}, header.span(), header.span_open(),
                               header.span_close());
  s.header_.set_origin(header.origin(), header.origin_end());
  s.children_ = std::move(children);
  return s;
}

Syntax Syntax::node(SyntaxKind kind, std::vector<Syntax> children) {
  Syntax s;
  s.kind_ = kind;
  s.children_ = std::move(children);
  return s;
}

Syntax Syntax::opaque(const TokenTree& tree) {
  if (!tree.is_group()) return token(tree);
  SyntaxList children;
  children.reserve(tree.stream().size());
  for (const TokenTree& t : tree.stream()) children.push_back(opaque(t));
  return group(tree, std::move(children));
}

const Syntax* Syntax::child(SyntaxKind kind) const {
  for (const Syntax& c : children_) {
    if (c.kind_ == kind) return &c;
  }
  return nullptr;
}

Syntax* Syntax::child_mut(SyntaxKind kind) {
  for (Syntax& c : children_) {
    if (c.kind_ == kind) return &c;
  }
  return nullptr;
}

std::optional<Span> Syntax::first_span() const {
  if (!is_node()) return header_.span();
  for (const Syntax& c : children_) {
    if (auto s = c.first_span()) return s;
  }
  return std::nullopt;
}

std::optional<Span> Syntax::last_span() const {
  if (!is_node()) return header_.span();
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (auto s = it->last_span()) return s;
  }
  return std::nullopt;
}

void print_to(const SyntaxList& elements, TokenStream& out) {
  for (const Syntax& e : elements) print_to(e, out);
}

void print_to(const Syntax& element, TokenStream& out) {
  if (element.is_token()) {
    out.push_back(element.token());
    return;
  }
  if (element.is_group()) {
    const TokenTree& h = element.token();
    TokenStream contents;
    print_to(element.children(), contents);
    out.push_back(TokenTree::group(h.delimiter(), std::move(contents), h.span(), h.span_open(),
                                   h.span_close()));
    out.back().set_origin(h.origin(), h.origin_end());
    return;
  }
  print_to(element.children(), out);
}

TokenStream print(const Syntax& element) {
  TokenStream out;
  print_to(element, out);
  return out;
}

TokenStream print(const SyntaxList& elements) {
  TokenStream out;
  print_to(elements, out);
  return out;
}

Error error_covering(const Syntax& element, std::string message) {
  auto first = element.first_span();
  if (!first) return Error::at(Span::call_site(), std::move(message));
  return Error::spanning(*first, *element.last_span(), std::move(message));
}

namespace {

void append_debug(std::string& out, const Syntax& e) {
  if (e.is_token()) {
    out += e.token().to_string();
    return;
  }
  bool group = e.is_group();
  if (group) {
    out += open_text(e.token().delimiter());
  } else {
    out += '(';
    out += kind_name(e.kind());
  }
  bool first = true;
  for (const Syntax& c : e.children()) {
    if (!(group && first)) out += ' ';
    first = false;
    append_debug(out, c);
  }
  out += group ? close_text(e.token().delimiter()) : std::string_view(")");
}

}  // namespace

std::string debug_tree(const Syntax& element) {
  std::string out;
  append_debug(out, element);
  return out;
}

}  // namespace holdfast::syntax

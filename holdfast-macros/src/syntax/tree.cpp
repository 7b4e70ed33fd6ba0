/*
 * Builds, copies and prints the concrete syntax tree, and renders it as debug text. The factory
 * functions fill in a default element, whose kind decides how its header and children are read.
 * Printing, finding the edge spans and the debug text walk the children with an explicit stack of
 * frames, while copying recurses to a fixed depth and queues what lies below. A group made by
 * `opaque` holds its contents twice, as tokens and as elements; printing uses the tokens until
 * mutable access to the children drops them.
 */
#include "syntax/tree.hpp"

#include <utility>

namespace holdfast::syntax {

// Indexes the table by the enum's value, so the two hand-written entries must stay first and in
// the enum's order; the rest follow because both lists expand the same kinds.def.
std::string_view kind_name(SyntaxKind kind) {
  static constexpr std::string_view kNames[] = {
      "Token",
      "Group",
#define HF_NODE(name, ...) #name,
#include "syntax/kinds.def"
#undef HF_NODE
  };
  return kNames[static_cast<std::size_t>(kind)];
}

Syntax Syntax::punct(char ch, Spacing spacing, Span span) {
  return token(TokenTree::punct(ch, spacing, span));
}

Syntax Syntax::token(TokenTree token) {
  Syntax s;
  s.kind_ = SyntaxKind::Token;
  s.header_ = std::move(token);
  return s;
}

// The new header gets an empty stream, which leaves `children` as the only record of the contents.
Syntax Syntax::group(const TokenTree& header, SyntaxList children) {
  Syntax s;
  s.kind_ = SyntaxKind::Group;
  s.header_ = TokenTree::group(header.delimiter(), {}, header.span(), header.span_open(),
                               header.span_close());
  // The origin is not among the arguments of `TokenTree::group`, so it has to be carried over
  // separately or the printed group would lose it.
  s.header_.set_origin(header.origin(), header.origin_end());
  s.children_ = std::move(children);
  return s;
}

Syntax Syntax::node(SyntaxKind kind, SyntaxList children) {
  Syntax s;
  s.kind_ = kind;
  s.children_ = std::move(children);
  return s;
}

Syntax Syntax::node(SyntaxKind kind, Syntax child) {
  SyntaxList children;
  children.push_back(std::move(child));
  return node(kind, std::move(children));
}

// Recurses once per level of group nesting. Every nested group keeps its own tokens too, so
// changing one inner group makes only that group and the groups around it print from their
// elements; untouched siblings still print from their tokens.
Syntax Syntax::opaque(const TokenTree& tree) {
  if (!tree.is_group()) return token(tree);
  SyntaxList children;
  children.reserve(tree.stream().size());
  for (const TokenTree& t : tree.stream()) children.push_back(opaque(t));
  Syntax s;
  s.kind_ = SyntaxKind::Group;
  s.header_ = tree;  // origin and contents too: the kept tokens
  s.keeps_tokens_ = true;
  s.children_ = std::move(children);
  return s;
}

const Syntax* Syntax::child(SyntaxKind kind) const {
  for (const Syntax& c : children_) {
    if (c.kind_ == kind) return &c;
  }
  return nullptr;
}

Syntax* Syntax::child_mut(SyntaxKind kind) {
  // Must come before a pointer is handed out: the caller may change the child, and kept tokens
  // would then still print the old contents. They are dropped even when no child matches.
  forget_tokens();
  for (Syntax& c : children_) {
    if (c.kind_ == kind) return &c;
  }
  return nullptr;
}

namespace {

// The span of the first (or last) token in preorder, skipping nodes without tokens.
std::optional<Span> edge_span(const Syntax& root, bool from_end) {
  if (!root.is_node()) return root.token().span();
  struct Frame {
    const Syntax* node;
    std::size_t seen;
  };
  // `seen` counts the children already tried, from whichever end the search started.
  ArenaVec<Frame> stack{{&root, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const SyntaxList& children = f.node->children();
    // Nothing in this node had a token, so the search resumes with the parent's next child. For a
    // node holding an empty node and then `a`, the first span is that of `a`.
    if (f.seen == children.size()) {
      stack.pop_back();
      continue;
    }
    // With three children and `from_end`, `seen` values 0, 1 and 2 pick indexes 2, 1 and 0.
    const Syntax& c = from_end ? children[children.size() - 1 - f.seen] : children[f.seen];
    // Advanced before the push below, which may move the frames and leave `f` dangling.
    ++f.seen;
    if (!c.is_node()) return c.token().span();
    stack.push_back({&c, 0});
  }
  return std::nullopt;
}

}  // namespace

std::optional<Span> Syntax::first_span() const { return edge_span(*this, false); }
std::optional<Span> Syntax::last_span() const { return edge_span(*this, true); }

// Copies the upper levels by recursion, then works off the child lists that lay too deep. Each
// queued list starts again at depth 0, so the call stack stays bounded: a chain of 200 nested
// lists is copied in runs of 65, 65, 65 and 5.
Syntax::Syntax(const Syntax& other)
    : kind_(other.kind_), keeps_tokens_(other.keeps_tokens_), header_(other.header_) {
  if (other.children_.empty()) return;
  ArenaVec<PendingCopy> deeper;
  copy_within(other.children_, children_, 0, deeper);
  while (!deeper.empty()) {
    // Taken by value before the pop, since `copy_within` pushes to the same vector and could
    // overwrite the entry.
    PendingCopy next = deeper.back();
    deeper.pop_back();
    copy_within(*next.from, *next.to, 0, deeper);
  }
}

void Syntax::copy_within(const SyntaxList& from, SyntaxList& to, int depth,
                         ArenaVec<PendingCopy>& deeper) {
  // Reserved up front, so that the pointers handed to `deeper` stay valid.
  to.reserve(from.size());
  for (const Syntax& c : from) {
    // The ordinary copy constructor would copy the whole subtree here and start a new depth count
    // at every level, which defeats the limit.
    to.emplace_back(WithoutChildren(), c);
    if (c.children_.empty()) continue;
    if (depth == kDirectDepth) {
      // The target list is still empty at this point; it is filled once the constructor's loop
      // reaches this entry.
      deeper.push_back({&c.children_, &to.back().children_});
    } else {
      copy_within(c.children_, to.back().children_, depth + 1, deeper);
    }
  }
}

Syntax& Syntax::operator=(const Syntax& other) {
  if (this != &other) {
    // The copy is complete before this element changes, so `other` may be one of its own
    // descendants.
    Syntax copy(other);
    swap(copy);
  }
  return *this;
}

Syntax& Syntax::operator=(Syntax&& other) noexcept {
  // Taking `other` out first keeps this safe when it lives inside this element.
  Syntax taken(std::move(other));
  // Moving an element onto itself also keeps its value: it goes out into `taken` and comes back
  // here.
  swap(taken);
  return *this;
}

// `keeps_tokens_` describes the stream inside `header_`, so the two must always change hands
// together. A field added to the class has to be added here and in the `WithoutChildren`
// constructor as well.
void Syntax::swap(Syntax& other) noexcept {
  std::swap(kind_, other.kind_);
  std::swap(keeps_tokens_, other.keeps_tokens_);
  std::swap(header_, other.header_);
  children_.swap(other.children_);
}

namespace {

// Prints a range of sibling elements without recursing: each open node or group is a frame
// over its children, and each open group collects its contents in its own stream until it
// is closed and appended to the stream it belongs to.
void print_range(const Syntax* begin, const Syntax* end, TokenStream& out) {
  struct Frame {
    const Syntax* next;
    const Syntax* end;
    const Syntax* group;  // the group this frame closes, or null for a node
  };
  ArenaVec<Frame> stack{{begin, end, nullptr}};
  ArenaVec<TokenStream> open_groups;
  // Looked up afresh at each use, because the innermost open stream changes whenever a group is
  // opened or closed.
  auto current = [&]() -> TokenStream& { return open_groups.empty() ? out : open_groups.back(); };
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.end) {
      // Read before the pop, which ends the life of the frame `f` refers to.
      const Syntax* group = f.group;
      stack.pop_back();
      if (!group) continue;
      const TokenTree& h = group->token();
      TokenTree tree = TokenTree::group(h.delimiter(), std::move(open_groups.back()), h.span(),
                                        h.span_open(), h.span_close());
      tree.set_origin(h.origin(), h.origin_end());
      // The finished group's stream has to go first, so that `current()` then means the enclosing
      // group's stream, or `out` for an outermost group.
      open_groups.pop_back();
      current().push_back(std::move(tree));
      continue;
    }
    const Syntax& e = *f.next++;
    // A group with kept tokens is appended whole from its header, and its child elements are not
    // walked.
    if (e.is_token() || e.kept_tokens()) {
      current().push_back(e.token());
      continue;
    }
    // One stream is opened for each frame with a non-null `group`, which is what lets the closing
    // step take the last stream as its own. A node opens none, so its tokens land directly in the
    // surrounding stream.
    if (e.is_group()) open_groups.emplace_back();
    const SyntaxList& children = e.children();
    stack.push_back(
        {children.data(), children.data() + children.size(), e.is_group() ? &e : nullptr});
  }
}

}  // namespace

void print_to(const SyntaxList& elements, TokenStream& out) {
  print_range(elements.data(), elements.data() + elements.size(), out);
}

void print_to(const Syntax& element, TokenStream& out) {
  if (element.is_token()) {
    out.push_back(element.token());
    return;
  }
  // Treats the single element as a range of one.
  print_range(&element, &element + 1, out);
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

Error error_covering(const Syntax& element, std::string_view message) {
  auto first = element.first_span();
  if (!first) return Error::at(Span::call_site(), message);
  // `last_span` needs no check of its own: both searches look through the same elements, so one
  // finds a token exactly when the other does.
  return Error::spanning(*first, *element.last_span(), message);
}

namespace {

// Writes no space after the kind; the loop in `debug_tree` puts one before each child, so a node
// without children comes out as `(Kind)`.
void open_debug(TextBuilder& out, const Syntax& e) {
  if (e.is_group()) {
    out.append(open_text(e.token().delimiter()));
  } else {
    out.append({'(', kind_name(e.kind())});
  }
}

void close_debug(TextBuilder& out, const Syntax& e) {
  out.append(e.is_group() ? close_text(e.token().delimiter()) : std::string_view(")"));
}

}  // namespace

// Writes an element's opening text when its frame is pushed and its closing text when its children
// run out. A node with the leaves `a` and `b` gives `(Kind`, then ` a`, then ` b`, then `)`.
std::string_view debug_tree(const Syntax& element) {
  TextBuilder out;
  if (element.is_token()) return element.token().to_string();
  struct Frame {
    const Syntax* element;
    std::size_t next;
  };
  open_debug(out, element);
  ArenaVec<Frame> stack{{&element, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const Syntax& parent = *f.element;
    if (f.next == parent.children().size()) {
      close_debug(out, parent);
      stack.pop_back();
      continue;
    }
    // A node's kind is followed by a space; a group's first child is not.
    if (!(parent.is_group() && f.next == 0)) out.append(' ');
    // Refers into the tree rather than the stack, so it stays valid across the push below.
    const Syntax& c = parent.children()[f.next++];
    if (c.is_token()) {
      out.append(c.token().to_string());
      continue;
    }
    open_debug(out, c);
    stack.push_back({&c, 0});
  }
  return out.view();
}

}  // namespace holdfast::syntax

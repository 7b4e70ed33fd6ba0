// Seeds for the entry fuzz targets (entry_checks.hpp), from trees of Rust code: the ui
// tests' items, which use the macros as users do, and the standard library's, which the
// macros never see, made into input they take. One file per distinct seed, in
// OUT_DIR/attribute, OUT_DIR/derive and OUT_DIR/pinned_drop; seeds longer than MAX_BYTES
// are left out.
//
// - An item under `#[holdfast(...)]` or `#[pinned_drop(...)]` (any path ending in the
//   name) is a seed for that attribute: its arguments, and the item without it.
// - A struct or enum without one is given `#[pin]` on every other field (the first, the
//   third, ...) and is an attribute seed with no arguments.
// - Every attribute seed is expanded; the derive's input made from a successful expansion
//   is a derive seed, the item as the derive receives it.
// - An impl block without `#[pinned_drop]` becomes `impl<..> PinnedDrop for Type where ..
//   { fn drop(self: Pin<&mut Self>) { body } }`, with the body of its first method.
//
//   fuzz_make_entry_seeds OUT_DIR MAX_BYTES DIR...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "entry_checks.hpp"
#include "syntax/ast/items.hpp"
#include "syntax/parse/items.hpp"
#include "syntax/quote.hpp"
#include "testing/files.hpp"
#include "testing/lexer.hpp"

namespace fs = std::filesystem;
using namespace holdfast::syntax;
using holdfast::fuzz::Entry;

namespace {

struct Writer {
  fs::path dir;
  std::size_t max_bytes;
  std::set<std::string> seen;
  std::size_t counts[3] = {0, 0, 0};

  void write(Entry entry, TokenSpan args, TokenSpan item) {
    const std::string bytes = holdfast::fuzz::entry_input_bytes(entry, args, item);
    if (bytes.size() > max_bytes) return;
    const char* names[] = {"attribute", "pinned_drop", "derive"};
    const auto k = static_cast<std::size_t>(entry);
    if (!seen.insert(names[k] + bytes).second) return;
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(bytes));
    std::ofstream(dir / names[k] / name, std::ios::binary) << bytes;
    ++counts[k];
  }

  // The attribute seed, and the derive seed its expansion gives.
  void write_attribute(TokenSpan args, TokenSpan item) {
    write(Entry::Holdfast, args, item);
    holdfast::fuzz::Expansion expansion = holdfast::fuzz::expand_checked(
        Entry::Holdfast,
        {TokenStream(args.begin(), args.end()), TokenStream(item.begin(), item.end())});
    if (!expansion.failed) write(Entry::Derive, {}, expansion.derive_input);
  }
};

void skip_inner_attributes(Parser& p) {
  while (p.peek_punct("#") && p.peek_punct("!", 1) && p.peek_group(Delimiter::Bracket, 2)) {
    p.skip();
    p.skip();
    p.skip();
  }
}

struct MacroAttribute {
  std::string name;  // "holdfast" or "pinned_drop"
  TokenStream args;
  Span span;  // of its `#`
};

// `#[path::name(args)]` or `#[name]` with one of the two names.
std::optional<MacroAttribute> macro_attribute(const Syntax& attr) {
  TokenStream tokens = print(attr);
  if (tokens.size() != 2 || !tokens[0].is_punct('#') || !tokens[1].is_group(Delimiter::Bracket)) {
    return std::nullopt;
  }
  TokenSpan body = tokens[1].stream();
  std::size_t path_end = body.size();
  MacroAttribute found;
  if (path_end > 0 && body.back().is_group(Delimiter::Parenthesis)) {
    found.args = TokenStream(body.back().stream().begin(), body.back().stream().end());
    --path_end;
  }
  if (path_end == 0 || !body[path_end - 1].is_ident()) return std::nullopt;
  for (std::size_t i = 0; i + 1 < path_end; ++i) {
    if (!body[i].is_ident() && !body[i].is_punct(':')) return std::nullopt;
  }
  found.name = body[path_end - 1].text();
  if (found.name != "holdfast" && found.name != "pinned_drop") return std::nullopt;
  found.span = tokens[0].span();
  return found;
}

// The item's tokens without the attribute whose `#` has `span` (the lexer gives every
// token of a file its own span, but for doc comments, which are not looked for here).
TokenStream without_attribute(TokenSpan item, Span span) {
  TokenStream out;
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (item[i].is_punct('#') && item[i].span() == span && i + 1 < item.size()) {
      ++i;
      continue;
    }
    out.push_back(item[i]);
  }
  return out;
}

// `#[pin]` before each token with one of `spans`, at any depth.
TokenStream with_pins(TokenSpan tokens, const std::set<std::uint32_t>& spans) {
  TokenStream out;
  for (const TokenTree& t : tokens) {
    static const Template kPin("#[pin]");
    if (spans.count(t.span().location) != 0) kPin.into(out);
    if (t.is_group()) {
      out.push_back(TokenTree::group(t.delimiter(), with_pins(t.stream(), spans), t.span(),
                                     t.span_open(), t.span_close()));
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// The first token of every other field: where `#[pin]` goes.
void pinned_field_starts(ast::Optional<ast::FieldList> fields, std::set<std::uint32_t>& spans) {
  if (!fields) return;
  std::size_t i = 0;
  for (ast::Field field : fields->fields()) {
    if (i++ % 2 != 0) continue;
    if (std::optional<Span> first = field.syntax().first_span()) spans.insert(first->location);
  }
}

void pinned_drop_from_impl(const Syntax& item, Writer& out) {
  const ast::Impl impl(item);
  const Syntax* body = nullptr;
  for (ast::Item member : impl.items()) {
    if (member.inner_kind() != SyntaxKind::Fn) continue;
    if (auto fn_body = ast::Fn(member.inner().syntax()).body()) {
      body = &fn_body->syntax();
      break;
    }
  }
  static const Template kEmptyBody("{}");
  static const Template kBlock(R"(
      impl #generics PinnedDrop for #self_ty #where_clause {
          fn drop(self: Pin<&mut Self>) #body
      }
  )");
  TokenStream body_tokens = body != nullptr ? print(*body) : kEmptyBody();
  TokenStream block = kBlock({{"generics", impl.generics().syntax()},
                              {"self_ty", impl.self_type().syntax()},
                              {"where_clause", impl.where_clause().syntax()},
                              {"body", body_tokens}});
  out.write(Entry::PinnedDrop, {}, block);
}

void seeds_from_item(const Syntax& item, Writer& out) {
  const ast::Item view(item);
  const SyntaxKind kind = view.inner_kind();
  if (kind == SyntaxKind::Mod) {
    for (ast::Item inner : view.items()) seeds_from_item(inner.syntax(), out);
    return;
  }
  const TokenStream tokens = print(item);
  for (ast::Attribute attr : view.attrs()) {
    if (std::optional<MacroAttribute> found = macro_attribute(attr.syntax())) {
      const TokenStream rest = without_attribute(tokens, found->span);
      if (found->name == "holdfast") {
        out.write_attribute(found->args, rest);
      } else {
        out.write(Entry::PinnedDrop, found->args, rest);
      }
      return;
    }
  }
  if (kind == SyntaxKind::Struct) {
    std::set<std::uint32_t> spans;
    pinned_field_starts(ast::Struct(view.inner().syntax()).fields(), spans);
    out.write_attribute({}, with_pins(tokens, spans));
  } else if (kind == SyntaxKind::Enum) {
    std::set<std::uint32_t> spans;
    for (ast::Variant variant : ast::Enum(view.inner().syntax()).variants()) {
      pinned_field_starts(variant.fields(), spans);
    }
    out.write_attribute({}, with_pins(tokens, spans));
  } else if (kind == SyntaxKind::Impl) {
    pinned_drop_from_impl(view.inner().syntax(), out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fuzz_make_entry_seeds OUT_DIR MAX_BYTES DIR...\n");
    return 2;
  }
  Writer out{argv[1], std::strtoul(argv[2], nullptr, 10), {}, {}};
  for (const char* name : {"attribute", "pinned_drop", "derive"}) {
    fs::create_directories(out.dir / name);
  }
  for (int i = 3; i < argc; ++i) {
    for (const auto& entry : fs::recursive_directory_iterator(argv[i])) {
      if (entry.path().extension() != ".rs") continue;
      Result<LexedSource> lexed =
          lex_source(holdfast::testing::read_file(entry.path()).value_or(""));
      if (!lexed.ok()) continue;
      Parser p(lexed.value().tokens);
      skip_inner_attributes(p);
      while (!p.at_end()) {
        Result<Syntax> item = parse_item(p);
        if (!item.ok()) break;
        seeds_from_item(item.value(), out);
      }
    }
  }
  std::printf("%zu attribute seeds, %zu derive seeds, %zu pinned_drop seeds\n", out.counts[0],
              out.counts[2], out.counts[1]);
  return 0;
}

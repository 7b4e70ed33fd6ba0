// The shape verifier finds a node whose children break its kind's declared shape: a child
// missing, one too many, one of the wrong kind, a group's contents out of order.
#include "testing/shape_check.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "parse_test_support.hpp"
#include "syntax/parse/items.hpp"
#include "testing/source.hpp"

namespace holdfast::syntax {
namespace {

using testing::shape_violation;

Syntax parsed_file(std::string_view text) {
  testing::Source source(text);
  Parser p(source.tokens());
  Result<Syntax> file = parse_file(p);
  EXPECT_TRUE(file.ok());
  return file.ok() ? std::move(file.value()) : Syntax::node(SyntaxKind::File);
}

// The first child of `node` of this kind.
Syntax& child_of(Syntax& node, SyntaxKind kind) {
  for (Syntax& c : node.children_mut()) {
    if (c.is(kind)) return c;
  }
  ADD_FAILURE() << "no " << kind_name(kind) << " in " << debug_tree(node);
  return node;
}

// Removes the first child of this kind.
void remove_child(Syntax& node, SyntaxKind kind) {
  SyntaxList& c = node.children_mut();
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it->is(kind)) {
      c.erase(it);
      return;
    }
  }
  ADD_FAILURE() << "no " << kind_name(kind) << " to remove";
}

// The group among `node`'s children.
Syntax& group_of(Syntax& node) {
  for (Syntax& c : node.children_mut()) {
    if (c.is_group()) return c;
  }
  ADD_FAILURE() << "no group in " << debug_tree(node);
  return node;
}

TEST(ShapeCheck, ParsedTreesFit) {
  Syntax file = parsed_file(
      "#![allow(dead_code)]\n"
      "pub struct S<'a, T: Copy = u8> where T: 'a { pub a: &'a T, b: [u8; 4] }\n"
      "enum E { A(u8), B { x: i32 } = 3 }\n"
      "impl<T> S<'_, T> { fn f(&mut self, x: u8) -> u8 { let y = x + 1; y } }\n");
  EXPECT_EQ(shape_violation(file), std::nullopt);
}

// A `$m:meta` fragment handed through several macros reaches the parser as nested
// none-delimited groups, each level an AttrMeta around the next.
TEST(ShapeCheck, AttributesThroughNestedFragmentsFit) {
  for (std::string_view text : {"#[NONE(pin(x))] struct S;", "#[NONE(NONE(pin))] struct S;",
                                "#[NONE(NONE(NONE(doc = \"x\")))] struct S;"}) {
    TokenStream tokens = testing::mark_none_groups(testing::lex(text));
    Parser p(tokens);
    Result<Syntax> file = parse_file(p);
    ASSERT_TRUE(file.ok()) << text;
    EXPECT_EQ(shape_violation(file.value()), std::nullopt) << debug_tree(file.value());
  }
}

struct BrokenCase {
  std::string_view what;
  std::string_view item;
  std::function<void(Syntax& item)> edit;
  std::string_view reported;  // the start of the violation's description
};

TEST(ShapeCheck, FindsTheNodeThatBreaksItsShape) {
  const BrokenCase cases[] = {
      {"a required child missing", "struct S { a: u8 }",
       [](Syntax& item) { remove_child(item, SyntaxKind::Name); }, "Struct with children:"},
      {"a child of the wrong family", "struct S { a: u8 }",
       [](Syntax& item) {
         Syntax& field = group_of(child_of(item, SyntaxKind::FieldsNamed)).children_mut()[0];
         child_of(field, SyntaxKind::TypePath) = Syntax::node(SyntaxKind::UnderscoreExpr);
       },
       "Field with children:"},
      {"a token too many", "fn f() {}",
       [](Syntax& item) {
         item.children_mut().push_back(Syntax::punct(';', Spacing::Alone, Span::call_site()));
       },
       "Fn with children:"},
      {"a group's contents out of order", "struct S(u8, u16);",
       [](Syntax& item) {
         SyntaxList& fields = group_of(child_of(item, SyntaxKind::FieldsUnnamed)).children_mut();
         std::swap(fields[0], fields[1]);  // `, u8 u16`
       },
       "FieldsUnnamed with children:"},
      {"a nested node broken, its parent fine", "fn f() -> u8 { 1 }",
       [](Syntax& item) { child_of(item, SyntaxKind::ReturnType).children_mut().clear(); },
       "ReturnType with children:"},
  };
  for (const BrokenCase& c : cases) {
    Syntax file = parsed_file(c.item);
    ASSERT_EQ(shape_violation(file), std::nullopt) << c.what;
    c.edit(file.children_mut().front());
    std::optional<std::string> found = shape_violation(file);
    ASSERT_TRUE(found.has_value()) << c.what;
    EXPECT_EQ(found->substr(0, c.reported.size()), c.reported) << c.what << ": " << *found;
  }
}

// Deep trees are walked without recursion, as every other walk over a tree.
TEST(ShapeCheck, DeepTreesDoNotRecurse) {
  Syntax e =
      Syntax::node(SyntaxKind::LitExpr, Syntax::token(TokenTree::literal("1", Span::call_site())));
  for (int i = 0; i < 100000; ++i) {
    SyntaxList children;
    children.push_back(Syntax::punct('-', Spacing::Alone, Span::call_site()));
    children.push_back(std::move(e));
    e = Syntax::node(SyntaxKind::UnaryExpr, std::move(children));
  }
  EXPECT_EQ(shape_violation(e), std::nullopt);
}

}  // namespace
}  // namespace holdfast::syntax

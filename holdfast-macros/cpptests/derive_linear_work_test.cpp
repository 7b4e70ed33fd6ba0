// Generation is linear: each further field or variant costs what the first ones cost, in
// output tokens, in allocations and in work, from 10 fields to 10,000. Work is the bytes
// requested from operator new (counted by the replacement below, which is why this test
// is a program of its own): a stream that is reallocated or copied whole as it grows is
// requested again at each step, so a quadratic expansion shows there without timing it.
// Every expansion goes through the C entry the shim calls, decoding and encoding included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/entry.hpp"
#include "bridge/wire.hpp"
#include "holdfast/derive/derive.hpp"
#include "syntax/token.hpp"
#include "testing/lexer.hpp"
#include "testing/source.hpp"

namespace {

struct Allocations {
  std::size_t calls = 0;
  std::size_t bytes = 0;
};

// Only the expansion is counted, not the test's own set-up and checks.
bool counting_allocations = false;
Allocations counted;

}  // namespace

void* operator new(std::size_t size) {
  if (counting_allocations) {
    ++counted.calls;
    counted.bytes += size;
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace holdfast::bridge {
namespace {

using syntax::TokenSpan;
using syntax::TokenStream;
using syntax::TokenTree;

// ---- Items with n fields or variants ---------------------------------------------------

// `FnPointers`: a named struct whose odd fields are fn pointers as a derive receives them
// once `#[cfg]` removed some of their parameters (their commas left, which the derive
// takes out).
enum class Shape { Named, Tuple, Enum, FnPointers };
enum class Pins { None, EveryOther, All };

bool pinned(Pins pins, std::size_t i) {
  return pins == Pins::All || (pins == Pins::EveryOther && i % 2 == 0);
}

std::string struct_fields(Shape shape, Pins pins, std::size_t n) {
  const bool named = shape != Shape::Tuple;
  const char* odd_type = shape == Shape::FnPointers ? "fn(, u8, , u16), " : "Vec<u8>, ";
  std::string out = named ? "{" : "(";
  for (std::size_t i = 0; i < n; ++i) {
    if (pinned(pins, i)) out += "#[pin] ";
    if (named) out += "f" + std::to_string(i) + ": ";
    out += i % 2 == 0 ? "T, " : odd_type;
  }
  return out + (named ? "}" : ")");
}

// Named, tuple and unit variants in turn.
std::string enum_variants(std::size_t n) {
  std::string out = "{";
  for (std::size_t i = 0; i < n; ++i) {
    out += "V" + std::to_string(i);
    switch (i % 3) {
      case 0: out += " { #[pin] a: T, b: u8 }, "; break;
      case 1: out += "(#[pin] T, u16), "; break;
      case 2: out += ", "; break;
    }
  }
  return out + "}";
}

// The item after `prefix` (its attributes), with a where clause.
std::string wide_item(std::string_view prefix, Shape shape, Pins pins, std::size_t n) {
  const std::string out(prefix);
  switch (shape) {
    case Shape::Named:
    case Shape::FnPointers:
      return out + "pub struct Wide<T> where T: Copy " + struct_fields(shape, pins, n);
    case Shape::Tuple:
      return out + "pub struct Wide<T>" + struct_fields(shape, pins, n) + " where T: Copy;";
    case Shape::Enum: break;
  }
  return out + "pub enum Wide<T> where T: Copy " + enum_variants(n);
}

// ---- The C entry ------------------------------------------------------------------------

// What the Rust side sends for these streams.
void write_stream(std::string& out, TokenSpan stream) {
  auto u8 = [&out](std::uint8_t v) { out.push_back(static_cast<char>(v)); };
  auto u32 = [&u8](std::size_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto text = [&](std::string_view t) {
    u32(t.size());
    out += t;
  };
  for (const TokenTree& t : stream) {
    switch (t.kind()) {
      case syntax::TokenKind::Group:
        u8(static_cast<std::uint8_t>(Tag::Group));
        u8(static_cast<std::uint8_t>(t.delimiter()));
        write_stream(out, t.stream());
        break;
      case syntax::TokenKind::Ident:
        u8(static_cast<std::uint8_t>(Tag::Ident));
        u8(t.raw() ? 1 : 0);
        text(t.text());
        break;
      case syntax::TokenKind::Punct:
        u8(static_cast<std::uint8_t>(Tag::Punct));
        u8(static_cast<std::uint8_t>(t.punct_char()));
        u8(t.joint() ? 1 : 0);
        break;
      case syntax::TokenKind::Literal:
        u8(static_cast<std::uint8_t>(Tag::Literal));
        text(t.text());
        break;
    }
  }
  out.push_back(static_cast<char>(Tag::End));
}

std::string input_bytes(const std::vector<std::string>& sources) {
  std::string out;
  for (std::uint32_t v : {kWireVersion, static_cast<std::uint32_t>(sources.size())}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  }
  for (const std::string& source : sources) write_stream(out, testing::Source(source).tokens());
  return out;
}

std::size_t count_trees(TokenSpan tokens) {
  std::size_t n = 0;
  for (const TokenTree& t : tokens) n += 1 + (t.is_group() ? count_trees(t.stream()) : 0);
  return n;
}

struct Cost {
  std::size_t tokens = 0;
  std::size_t allocations = 0;
  std::size_t work = 0;
};

class CountedAllocations {
 public:
  CountedAllocations() {
    counted = {};
    counting_allocations = true;
  }
  ~CountedAllocations() { counting_allocations = false; }
  CountedAllocations(const CountedAllocations&) = delete;
  CountedAllocations& operator=(const CountedAllocations&) = delete;
};

// The derive's expansion as the C entry makes it: input decoded, expanded, output encoded.
// Its tokens are counted on the expansion itself; must not be an error.
::testing::AssertionResult derive_counted(const std::string& input, Cost& cost) {
  syntax::Result<TokenStream> out = TokenStream();
  {
    CountedAllocations counting;
    syntax::Result<syntax::ArenaVec<TokenStream>> streams = decode_input(input);
    if (!streams.ok()) return ::testing::AssertionFailure() << "input does not decode";
    out = derive::parse_derive(streams.value().front());
    if (out.ok() && encode_output(out.value()).size() == 0) {
      return ::testing::AssertionFailure() << "nothing encoded";
    }
    cost.allocations = counted.calls;
    cost.work = counted.bytes;
  }
  if (!out.ok()) return ::testing::AssertionFailure() << out.error().messages().front().text;
  cost.tokens = count_trees(out.value());
  return ::testing::AssertionSuccess();
}

// The tokens an output buffer stands for: one per record, those of the input tree a
// reference stands for, and those a source-text run lexes to.
std::size_t output_tokens(std::string_view bytes, const std::vector<std::size_t>& tree_sizes) {
  std::size_t at = 4, n = 0;
  auto u32 = [&] {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t{static_cast<std::uint8_t>(bytes[at++])} << (8 * i);
    return v;
  };
  auto text = [&] {
    std::uint32_t length = u32();
    std::string_view t = bytes.substr(at, length);
    at += length;
    return t;
  };
  constexpr std::size_t kSpan = 8;
  while (at < bytes.size()) {
    switch (static_cast<Tag>(bytes[at++])) {
      case Tag::End: break;
      case Tag::Group: at += 1 + kSpan, ++n; break;
      case Tag::Ident: at += 1 + kSpan, text(), ++n; break;
      case Tag::Punct: at += 2 + kSpan, ++n; break;
      case Tag::Literal: at += kSpan, text(), ++n; break;
      case Tag::CopyInput:
      case Tag::MoveInput: n += tree_sizes.at(u32()); break;
      case Tag::SourceRun: {
        auto run = syntax::lex_with_span(text(), syntax::Span::call_site());
        if (!run.ok()) return 0;
        n += count_trees(run.value());
        break;
      }
    }
  }
  return n;
}

// The number of tokens in each input tree, by its preorder number.
void add_tree_sizes(TokenSpan stream, std::vector<std::size_t>& sizes) {
  for (const TokenTree& t : stream) {
    if (sizes.size() <= t.origin()) sizes.resize(t.origin() + 1);
    sizes[t.origin()] = t.origin_end() - t.origin();
    if (t.is_group()) add_tree_sizes(t.stream(), sizes);
  }
}

// The attribute's expansion through the C entry; must not be an internal or a compile
// error (which would be short whatever the input).
::testing::AssertionResult attribute_counted(const std::string& input, Cost& cost) {
  HoldfastOutput output;
  int status;
  {
    CountedAllocations counting;
    status = holdfast_expand(static_cast<std::uint32_t>(MacroKind::Holdfast),
                             reinterpret_cast<const std::uint8_t*>(input.data()), input.size(),
                             nullptr, &output);
    cost.allocations = counted.calls;
    cost.work = counted.bytes;
  }
  const std::string bytes(reinterpret_cast<const char*>(output.data), output.length);
  holdfast_free_output(output.owner);
  if (status != kHoldfastOk) return ::testing::AssertionFailure() << "internal error: " << bytes;
  if (bytes.find("compile_error") != std::string::npos) {
    return ::testing::AssertionFailure() << "compile error: " << dump_output(bytes);
  }
  const syntax::Result<syntax::ArenaVec<TokenStream>> streams = decode_input(input);
  std::vector<std::size_t> tree_sizes;
  for (TokenSpan stream : streams.value()) add_tree_sizes(stream, tree_sizes);
  cost.tokens = output_tokens(bytes, tree_sizes);
  return ::testing::AssertionSuccess();
}

// ---- Linearity -------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define HOLDFAST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOLDFAST_SANITIZED 1
#endif
#endif

// The sanitizer build runs unoptimised, about 0.8 ms a field: there the largest item has
// 1,000 fields, which still shows a quadratic expansion by a factor of ten.
#ifdef HOLDFAST_SANITIZED
constexpr std::size_t kSizes[] = {10, 100, 1000};
#else
constexpr std::size_t kSizes[] = {10, 100, 1000, 10000};
#endif

// How much more a field may cost between larger sizes than between the two smallest. The
// output is exactly linear; allocations and work have room for the growth of vectors and
// strings by doubling, whose steps fall differently at each size.
constexpr double kTokensFactor = 1.0;
constexpr double kAllocationsFactor = 1.5;
constexpr double kWorkFactor = 3.0;

struct WideCase {
  std::string_view what;
  Shape shape;
  Pins pins;
  std::string_view args;  // holdfast's arguments
};

// The cost per field (or variant) of the fields from `from` to `to`.
double per_field(std::size_t at_from, std::size_t at_to, std::size_t from, std::size_t to) {
  return (static_cast<double>(at_to) - static_cast<double>(at_from)) /
         static_cast<double>(to - from);
}

::testing::AssertionResult costs_stay_linear(MacroKind kind, const WideCase& c) {
  auto input_of = [&](std::size_t n) {
    if (kind == MacroKind::Derive) {
      const std::string attr = "#[pin(__private(" + std::string(c.args) + "))] ";
      return input_bytes({wide_item(attr, c.shape, c.pins, n)});
    }
    return input_bytes({std::string(c.args), wide_item("", c.shape, c.pins, n)});
  };
  auto expand = [&](const std::string& input, Cost& cost) {
    return kind == MacroKind::Derive ? derive_counted(input, cost) : attribute_counted(input, cost);
  };
  // The first expansion of a process also builds the templates that every later one reads
  // (function-local statics, compiled once): a cost of the process, not of the item, which
  // would make the first step look cheaper than the fields are. It is paid before measuring.
  Cost warm_up;
  if (auto ok = expand(input_of(kSizes[0]), warm_up); !ok) return ok << " (warm-up)";
  Cost first, previous;
  double first_step[3] = {};
  for (std::size_t i = 0; i < std::size(kSizes); ++i) {
    const std::size_t n = kSizes[i];
    Cost cost;
    auto ok = expand(input_of(n), cost);
    if (!ok) return ok << " (" << n << " fields)";
    if (i == 0) {
      first = previous = cost;
      continue;
    }
    const std::size_t from = kSizes[i - 1];
    const struct {
      const char* what;
      std::size_t Cost::*measure;
      double factor;
    } measures[] = {{"output tokens", &Cost::tokens, kTokensFactor},
                    {"allocations", &Cost::allocations, kAllocationsFactor},
                    {"bytes allocated", &Cost::work, kWorkFactor}};
    for (std::size_t m = 0; m < std::size(measures); ++m) {
      auto measure = measures[m].measure;
      const double step = per_field(previous.*measure, cost.*measure, from, n);
      if (i == 1) {
        // Tokens must grow with the item; an entry that passes the input on by reference
        // may allocate next to nothing per field, so that measure has a floor of one.
        if (m == 0 && step <= 0) return ::testing::AssertionFailure() << "output does not grow";
        first_step[m] = std::max(step, 1.0);
      } else if (step > measures[m].factor * first_step[m]) {
        return ::testing::AssertionFailure()
               << measures[m].what << " per field from " << from << " to " << n
               << " fields: " << step << ", from " << kSizes[0] << " to " << kSizes[1] << ": "
               << first_step[m] << " (at " << n << ": " << cost.*measure << ", at " << kSizes[0]
               << ": " << first.*measure << ")";
      }
    }
    previous = cost;
  }
  return ::testing::AssertionSuccess();
}

const WideCase kCases[] = {
    {"named struct, every other field pinned, project_replace", Shape::Named, Pins::EveryOther,
     "project_replace"},
    {"named struct, no field pinned", Shape::Named, Pins::None, ""},
    {"named struct of fn pointers with removed parameters, every other field pinned",
     Shape::FnPointers, Pins::EveryOther, "project_replace"},
    {"tuple struct, every field pinned, named projections", Shape::Tuple, Pins::All,
     "project = WideProj, project_ref = WideRef"},
    {"tuple struct, every other field pinned, project_replace", Shape::Tuple, Pins::EveryOther,
     "project_replace"},
    {"enum of named, tuple and unit variants, every projection named", Shape::Enum, Pins::All,
     "project = WideProj, project_ref = WideRef, project_replace = WideOwn"},
};

TEST(DeriveLinearWork, DeriveCostsTheSameForEveryFieldOrVariant) {
  for (const WideCase& c : kCases) EXPECT_TRUE(costs_stay_linear(MacroKind::Derive, c)) << c.what;
}

TEST(DeriveLinearWork, AttributeCostsTheSameForEveryFieldOrVariant) {
  for (const WideCase& c : kCases) {
    EXPECT_TRUE(costs_stay_linear(MacroKind::Holdfast, c)) << c.what;
  }
}

}  // namespace
}  // namespace holdfast::bridge

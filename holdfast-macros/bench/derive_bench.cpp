// What one derive expansion costs in the C++ core: the item as the front end hands it over
// in, the whole output out (the lexing of the input is not counted).
#include <benchmark/benchmark.h>

#include <string_view>

#include "holdfast/derive/derive.hpp"
#include "testing/source.hpp"

namespace holdfast::derive {
namespace {

constexpr std::string_view kNamed = R"(
    /// A generic struct with a where clause.
    /// Its documentation has two lines.
    #[pin(__private(project_replace))]
    pub struct Named<T, U: Clone> where T: Iterator<Item = U> {
        /// The pinned field.
        #[pin] pub inner: T,
        pub count: usize,
        other: Option<U>,
    }
)";

constexpr std::string_view kTuple = R"(
    #[pin(__private())]
    pub(crate) struct Tuple<'a, T: ?Sized + 'a>(#[pin] &'a T, u8, [u16; 4]);
)";

constexpr std::string_view kEnum = R"(
    #[pin(__private(project = ChoiceProj, project_replace = ChoiceOwn))]
    pub enum Choice<F, const N: usize> where F: Copy + Default {
        /// Named fields.
        Named { #[pin] future: F, array: [u8; N] },
        Tuple(#[pin] F, u16),
        Unit,
    }
)";

void expand(benchmark::State& state, std::string_view item) {
  const testing::Source source(item);
  for (auto _ : state) {
    auto out = parse_derive(source.tokens());
    benchmark::DoNotOptimize(out);
  }
}

void BM_NamedStruct(benchmark::State& state) { expand(state, kNamed); }
void BM_TupleStruct(benchmark::State& state) { expand(state, kTuple); }
void BM_Enum(benchmark::State& state) { expand(state, kEnum); }
BENCHMARK(BM_NamedStruct);
BENCHMARK(BM_TupleStruct);
BENCHMARK(BM_Enum);

}  // namespace
}  // namespace holdfast::derive

// An optional view: a view or nothing, as small and as cheap to copy as the view.
//
// Views are a pointer each, trivially copied and destroyed, so this needs none of
// std::optional's machinery; std::optional instantiated for every view kind was a
// noticeable share of the core's compile time. It keeps std::optional's reading
// interface (`if (auto x = ...)`, `*x`, `x->`, `has_value()`, `return std::nullopt;`).
#pragma once

#include <optional>
#include <type_traits>

namespace holdfast::syntax::ast {

template <class V>
class Optional {
  static_assert(std::is_trivially_copyable_v<V> && std::is_trivially_destructible_v<V>,
                "an optional view holds a view");

 public:
  Optional() : none_() {}
  Optional(std::nullopt_t) : none_() {}
  Optional(V view) : view_(view), has_(true) {}

  explicit operator bool() const { return has_; }
  bool has_value() const { return has_; }

  // Like std::optional's, only for an optional that holds a view.
  const V& operator*() const { return view_; }
  const V* operator->() const { return &view_; }

 private:
  union {
    char none_;
    V view_;
  };
  bool has_ = false;
};

}  // namespace holdfast::syntax::ast

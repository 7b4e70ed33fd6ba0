// An optional view: a view or nothing, as small and as cheap to copy as the view.
//
// Views are a pointer each, trivially copied and destroyed, so this needs none of
// std::optional's machinery; std::optional instantiated for every view kind was a
// noticeable share of the core's compile time. It keeps std::optional's reading
// interface (`if (auto x = ...)`, `*x`, `x->`, `has_value()`, `return std::nullopt;`).
#pragma once

#include <optional>  // std::nullopt

namespace holdfast::syntax::ast {

// Only for views: V must be trivially copyable and destructible, which the union enforces
// (with any other V, Optional<V> has no copy constructor or destructor, and will not
// compile where it is copied or goes out of scope). A static_assert of the type traits
// said so too, but instantiating them for each of the few hundred optional views cost a
// sixth of the core's compile front end.
template <class V>
class Optional {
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

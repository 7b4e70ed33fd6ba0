// `Result<T>`: a value or an `Error`, passed upward by early return.
//
//   HF_TRY(auto item, parse_item(p));   // declares `item` or returns the error
//   HF_CHECK(expect_comma(p));          // for `Result<void>`
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "syntax/error.hpp"

namespace holdfast::syntax {

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  Error& error() & { return std::get<1>(v_); }
  Error&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  Error& error() & { return *error_; }
  Error&& error() && { return std::move(*error_); }

 private:
  std::optional<Error> error_;
};

}  // namespace holdfast::syntax

#define HF_CONCAT_INNER(a, b) a##b
#define HF_CONCAT(a, b) HF_CONCAT_INNER(a, b)

// Evaluates `expr` (a Result); on error returns it from the enclosing function, otherwise
// moves the value into the declaration `decl`.
#define HF_TRY(decl, expr)                                     \
  auto HF_CONCAT(hf_result_, __LINE__) = (expr);               \
  if (!HF_CONCAT(hf_result_, __LINE__).ok())                   \
    return std::move(HF_CONCAT(hf_result_, __LINE__)).error(); \
  decl = std::move(HF_CONCAT(hf_result_, __LINE__)).value()

// Evaluates `expr` (a Result<void> or any Result whose value is not needed) and returns
// its error from the enclosing function.
#define HF_CHECK(expr)                                            \
  do {                                                            \
    auto hf_checked_ = (expr);                                    \
    if (!hf_checked_.ok()) return std::move(hf_checked_).error(); \
  } while (0)

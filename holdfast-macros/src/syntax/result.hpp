// `Result<T>`: a value or an `Error`, passed upward by early return.
//
//   HF_TRY(auto item, parse_item(p));   // declares `item` or returns the error
//   HF_CHECK(expect_comma(p));          // for `Result<void>`
//
// Every fallible function of the core returns one, so it is instantiated for many types
// in every translation unit: it is a plain tagged union rather than a `std::variant`,
// whose machinery costs several times the compile time for the same thing.
#pragma once

#include <new>
#include <optional>  // not used here; kept for the files that have it from this header
#include <type_traits>
#include <utility>

#include "syntax/error.hpp"

namespace holdfast::syntax {

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : ok_(true) { new (&value_) T(std::move(value)); }
  Result(Error error) : ok_(false) { new (&error_) Error(std::move(error)); }
  Result(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(std::move(other.value_));
    } else {
      new (&error_) Error(std::move(other.error_));
    }
  }
  Result(const Result& other) : ok_(other.ok_) {
    if (ok_) {
      new (&value_) T(other.value_);
    } else {
      new (&error_) Error(other.error_);
    }
  }
  Result& operator=(Result other) {
    if (this != &other) {
      destroy();
      new (this) Result(std::move(other));
    }
    return *this;
  }
  ~Result() { destroy(); }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }

  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }
  Error& error() & { return error_; }
  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }

 private:
  void destroy() {
    if (ok_) {
      value_.~T();
    } else {
      error_.~Error();
    }
  }

  union {
    T value_;
    Error error_;
  };
  bool ok_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  Error& error() & { return error_; }
  Error&& error() && { return std::move(error_); }

 private:
  Error error_;
  bool failed_ = false;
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

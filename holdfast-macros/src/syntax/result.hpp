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

namespace detail {

// The value or the error, and which. For a value with nothing to destroy (every record of
// the arena), the storage has no destructor either, so neither has the Result: the many
// Results the parser passes up leave no clean-up code behind.
template <class T, bool = std::is_trivially_destructible_v<T>>
struct ResultSlot {
  ResultSlot() {}
  ~ResultSlot() {
    if (ok) {
      value.~T();
    } else {
      error.~Error();
    }
  }
  union {
    T value;
    Error error;
  };
  bool ok = false;
};

template <class T>
struct ResultSlot<T, true> {
  ResultSlot() {}
  union {
    T value;
    Error error;
  };
  bool ok = false;
};

static_assert(std::is_trivially_destructible_v<Error>);

}  // namespace detail

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) { emplace_value(std::move(value)); }
  Result(Error error) { emplace_error(std::move(error)); }
  Result(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
    if (other.ok()) {
      emplace_value(std::move(other.s_.value));
    } else {
      emplace_error(std::move(other.s_.error));
    }
  }
  Result(const Result& other) {
    if (other.ok()) {
      emplace_value(other.s_.value);
    } else {
      emplace_error(other.s_.error);
    }
  }
  Result& operator=(Result other) {
    if (this != &other) {
      this->~Result();
      new (this) Result(std::move(other));
    }
    return *this;
  }

  bool ok() const { return s_.ok; }
  explicit operator bool() const { return s_.ok; }

  T& value() & { return s_.value; }
  const T& value() const& { return s_.value; }
  T&& value() && { return std::move(s_.value); }
  Error& error() & { return s_.error; }
  const Error& error() const& { return s_.error; }
  Error&& error() && { return std::move(s_.error); }

 private:
  template <class V>
  void emplace_value(V&& value) {
    new (&s_.value) T(std::forward<V>(value));
    s_.ok = true;
  }
  template <class E>
  void emplace_error(E&& error) {
    new (&s_.error) Error(std::forward<E>(error));
    s_.ok = false;
  }

  detail::ResultSlot<T> s_;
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

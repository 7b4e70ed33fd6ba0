// Text the core makes during an expansion: messages, generated names, dumps for tests.
//
// It is built in the current arena (see arena.hpp), like every other record of an
// expansion, so it is a `std::string_view` with nothing to free. The core has no
// `std::string`: its header (and the stream headers it brings along) would be compiled
// again in every unit of the user's build, for text that a few calls make.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "syntax/arena.hpp"

namespace holdfast::syntax {

// One piece of a text: a string, a character or a number (in decimal).
class TextPiece {
 public:
  TextPiece(std::string_view text) : text_(text) {}
  TextPiece(const char* text) : text_(text) {}
  TextPiece(char ch) : length_(1) { digits_[0] = ch; }
  template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, char> &&
                                          !std::is_same_v<N, bool>,
                                      int> = 0>
  TextPiece(N n) {
    if constexpr (std::is_signed_v<N>) {
      if (n < 0) {
        put_decimal(static_cast<unsigned long long>(-(n + 1)) + 1, true);
        return;
      }
    }
    put_decimal(static_cast<unsigned long long>(n), false);
  }

  // Not kept as a view of `digits_`, so that copies stay right.
  std::string_view view() const { return length_ ? std::string_view(digits_, length_) : text_; }

 private:
  void put_decimal(unsigned long long n, bool negative);

  std::string_view text_;
  char digits_[24];
  std::size_t length_ = 0;
};

// A text appended to piece by piece, in the current arena.
class TextBuilder {
 public:
  TextBuilder& append(TextPiece piece);
  TextBuilder& append(std::initializer_list<TextPiece> pieces);
  // Valid as long as the arena; appending more may move it.
  std::string_view view() const { return {chars_.data(), chars_.size()}; }

 private:
  ArenaVec<char> chars_;
};

// The pieces one after another: `cat({"name `", name, "` is taken"})`.
std::string_view cat(std::initializer_list<TextPiece> pieces);

}  // namespace holdfast::syntax

// Where the tokens and trees of one expansion live.
//
// An expansion makes thousands of small token and tree records and drops them all at
// once when it ends. They are bump-allocated from the current thread's arena, which the
// entry opens for each call (`ArenaScope`) and frees whole: records have no destructors to
// run and no per-record heap allocations, and copying one is a copy of plain fields.
//
// What outlives one expansion (compiled templates, held in function-local statics) is
// built under `PermanentArena`, whose memory is never freed. Code that runs outside any
// scope (tests, tools) uses the thread's permanent arena too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

// Under AddressSanitizer every block is a heap allocation of its own, so that a record used
// after its arena is gone, or a read past the end of an array, is caught where it happens;
// with the standard library's assertions on, arrays check their indices as std::vector
// then does.
#if defined(__SANITIZE_ADDRESS__)
#define HF_ARENA_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HF_ARENA_CHECKED 1
#endif
#endif
#if defined(_GLIBCXX_ASSERTIONS) || defined(HF_ARENA_CHECKED)
#define HF_ARENA_CHECK_INDEX 1
#endif

namespace holdfast::syntax {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // `bytes` of storage aligned for any record (at most 16 bytes).
  void* allocate(std::size_t bytes);
  // Grows the block at `block`, `old_bytes` long, to `new_bytes` where it is, when it is
  // the last block handed out and the chunk has room; false otherwise.
  bool extend(void* block, std::size_t old_bytes, std::size_t new_bytes);
  // A copy of `text` that lives as long as the arena.
  std::string_view intern(std::string_view text);

  // Bytes handed out so far, for tests and benchmarks.
  std::size_t used() const { return used_; }

 private:
  struct Chunk {
    Chunk* previous;
    std::size_t size;
  };
  void* allocate_in_new_chunk(std::size_t bytes);

  Chunk* chunk_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  char* last_block_ = nullptr;
  std::size_t used_ = 0;
  std::size_t next_chunk_size_ = 16 * 1024;
};

// The arena records are made in on this thread now.
Arena& current_arena();

// Makes `arena` the thread's current arena for as long as it lives, then the one before.
class [[nodiscard]] CurrentArena {
 public:
  explicit CurrentArena(Arena& arena);
  ~CurrentArena();
  CurrentArena(const CurrentArena&) = delete;
  CurrentArena& operator=(const CurrentArena&) = delete;

 private:
  Arena* previous_;
};

// A fresh arena, current for as long as the scope lives; everything made in it is freed
// when the scope ends, so nothing made in it may outlive the scope.
class [[nodiscard]] ArenaScope {
 public:
  ArenaScope() : current_(arena_) {}
  Arena& arena() { return arena_; }

 private:
  Arena arena_;  // declared first: made before it is current, freed after
  CurrentArena current_;
};

// Makes this thread's permanent arena current for as long as it lives: for records that
// statics hold.
class [[nodiscard]] PermanentArena {
 public:
  PermanentArena();

 private:
  CurrentArena current_;
};

// A growable array of records in the current arena: the subset of `std::vector` that the
// core uses. Elements are never destroyed (the arena is freed whole), so `T` must be
// trivially destructible. Copying copies the elements into new storage, except with
// `kShareOnCopy`:
//
// Then copying is constant time: the copy and the original share the elements until either
// is changed. Sharing is marked on both (a capacity of 0, which `cap_` is mutable for), and
// every access that may change an element (the non-const accessors, insert, erase, growth)
// first gives the vector its own copy of the elements; shrinking (`pop_back`, `clear`) leaves
// the shared elements as they are. Changing a copy never changes the original, provided
// elements are only ever changed through such an access (no `const_cast`, no pointer taken
// through a const access and written through later). Vectors that several threads read (in
// statics) are shared once when built (`share`), so that copying them writes nothing.
template <class T, bool kShareOnCopy = false>
class ArenaVec {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;
  using size_type = std::size_t;
  using reference = T&;
  using const_reference = const T&;

  ArenaVec() = default;
  ArenaVec(std::initializer_list<T> items) { append(items.begin(), items.end()); }
  template <class It, class = decltype(*std::declval<It&>())>
  ArenaVec(It first, It last) {
    append(first, last);
  }
  ArenaVec(const ArenaVec& other) {
    if constexpr (kShareOnCopy) {
      if (other.size_ == 0) return;
      data_ = other.data_;
      size_ = other.size_;
      other.share();
    } else {
      append(other.begin(), other.end());
    }
  }
  ArenaVec(ArenaVec&& other) noexcept : data_(other.data_), size_(other.size_), cap_(other.cap_) {
    other.data_ = nullptr;
    other.size_ = other.cap_ = 0;
  }
  ArenaVec& operator=(const ArenaVec& other) {
    if (this != &other) {
      ArenaVec copy(other);
      swap(copy);
    }
    return *this;
  }
  ArenaVec& operator=(ArenaVec&& other) noexcept {
    // Taken out first: `other` may live inside one of this vector's elements.
    ArenaVec taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~ArenaVec() = default;

  void swap(ArenaVec& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(cap_, other.cap_);
  }

  // Marks the elements as shared, so that the next change makes its own copy.
  void share() const {
    if (cap_ != 0) cap_ = 0;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return own(); }
  const T* data() const { return data_; }
  T* begin() { return own(); }
  T* end() { return own() + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  std::size_t capacity() const { return cap_; }
  std::reverse_iterator<T*> rbegin() { return std::reverse_iterator<T*>(end()); }
  std::reverse_iterator<T*> rend() { return std::reverse_iterator<T*>(begin()); }
  std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
  std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }
  T& operator[](std::size_t i) { return own()[index(i)]; }
  const T& operator[](std::size_t i) const { return data_[index(i)]; }
  T& at(std::size_t i) { return own()[checked(i)]; }
  const T& at(std::size_t i) const { return data_[checked(i)]; }
  T& front() { return own()[index(0)]; }
  const T& front() const { return data_[index(0)]; }
  T& back() { return own()[index(size_ - 1)]; }
  const T& back() const { return data_[index(size_ - 1)]; }

  void reserve(std::size_t n) {
    if (n > cap_) grow_to(n);
  }
  void clear() { size_ = 0; }
  void pop_back() { size_ = static_cast<std::uint32_t>(index(size_ - 1)); }
  void push_back(const T& value) {
    if (size_ >= cap_) {
      // `value` may be an element of this vector.
      T copy(value);
      grow_to(next_capacity(size_ + 1));
      new (data_ + size_) T(std::move(copy));
    } else {
      new (data_ + size_) T(value);
    }
    ++size_;
  }
  void push_back(T&& value) {
    if (size_ >= cap_) {
      T taken(std::move(value));
      grow_to(next_capacity(size_ + 1));
      new (data_ + size_) T(std::move(taken));
    } else {
      new (data_ + size_) T(std::move(value));
    }
    ++size_;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }

  // Inserts `[first, last)`, which must not be part of this vector, before `pos`.
  template <class It>
  T* insert(const T* pos, It first, It last) {
    std::size_t at = static_cast<std::size_t>(pos - data_);
    std::size_t old_size = size_;
    append(first, last);
    rotate_tail(at, old_size);
    return data_ + at;
  }
  // Moves every element of `from` in before `pos`.
  T* splice(const T* pos, ArenaVec&& from) {
    std::size_t at = static_cast<std::size_t>(pos - data_);
    if (size_ == 0) {
      *this = std::move(from);
      return data_;
    }
    std::size_t old_size = size_;
    reserve_for(from.size_);
    // Shared elements are copied: moving them would change them for the other sharers.
    const bool shared = from.cap_ == 0;
    for (std::size_t i = 0; i < from.size_; ++i) {
      if (shared) {
        push_back(static_cast<const T&>(from.data_[i]));
      } else {
        push_back(std::move(from.data_[i]));
      }
    }
    from.clear();
    rotate_tail(at, old_size);
    return data_ + at;
  }
  T* insert(const T* pos, T value) {
    std::size_t at = static_cast<std::size_t>(pos - data_);
    std::size_t old_size = size_;
    push_back(std::move(value));
    rotate_tail(at, old_size);
    return data_ + at;
  }
  T* erase(const T* first, const T* last) {
    // Positions, not pointers: making the elements our own moves them.
    const std::ptrdiff_t from_index = first - data_, to_index = last - data_;
    T* base = own();
    T* to = base + from_index;
    T* from = base + to_index;
    T* stop = base + size_;
    while (from != stop) *to++ = std::move(*from++);
    size_ = static_cast<std::uint32_t>(to - data_);
    return data_ + from_index;
  }
  T* erase(const T* pos) { return erase(pos, pos + 1); }

 private:
  template <class It>
  void append(It first, It last) {
    if constexpr (std::is_pointer_v<It>) {
      const auto n = static_cast<std::size_t>(last - first);
      reserve_for(n);
      if constexpr (std::is_trivially_copyable_v<T>) {
        // Tokens, mostly (templates, interpolated streams, printed trees): copied in one go.
        // Growing never frees the old elements (the arena keeps them), so `first` may even
        // point into this vector.
        if (n != 0) std::memcpy(static_cast<void*>(data_ + size_), first, n * sizeof(T));
        size_ += static_cast<std::uint32_t>(n);
        return;
      }
    }
    for (; first != last; ++first) push_back(*first);
  }
  // Room for `added` more elements, grown geometrically, not to the exact size: appending
  // in a loop stays linear.
  void reserve_for(std::size_t added) {
    const std::size_t needed = size_ + added;
    if (needed > cap_) grow_to(next_capacity(needed));
  }
  // Moves the elements from `old_size` on to `at`, shifting those in between after them.
  void rotate_tail(std::size_t at, std::size_t old_size) {
    std::size_t added = size_ - old_size;
    if (added == 0 || at == old_size) return;
    // Reversing three times keeps to moves and swaps, whatever T is.
    reverse(at, old_size);
    reverse(old_size, size_);
    reverse(at, size_);
  }
  void reverse(std::size_t from, std::size_t to) {
    while (from + 1 < to) {
      using std::swap;
      swap(data_[from++], data_[--to]);
    }
  }
  std::size_t checked(std::size_t i) const;
  // Checked only in the checking builds (see HF_ARENA_CHECK_INDEX).
  std::size_t index(std::size_t i) const {
#ifdef HF_ARENA_CHECK_INDEX
    return checked(i);
#else
    return i;
#endif
  }
  // The elements, this vector's own from now on.
  T* own() {
    if constexpr (kShareOnCopy) {
      if (cap_ == 0 && size_ != 0) grow_to(size_);
    }
    return data_;
  }
  static std::size_t next_capacity(std::size_t needed) {
    std::size_t n = 4;
    while (n < needed) n *= 2;
    return n;
  }
  void grow_to(std::size_t n) {
    if (n < size_) n = size_;
    static_assert(std::is_trivially_destructible_v<T>, "arena records have no destructor");
    Arena& arena = current_arena();
    // Shared elements are never grown in place: each sharer would write the same slots.
    if (cap_ != 0 && arena.extend(data_, cap_ * sizeof(T), n * sizeof(T))) {
      cap_ = static_cast<std::uint32_t>(n);
      return;
    }
    T* fresh = static_cast<T*>(arena.allocate(n * sizeof(T)));
    if (cap_ == 0) {
      // Shared: the originals stay for the other sharers.
      for (std::size_t i = 0; i < size_; ++i) new (fresh + i) T(data_[i]);
    } else {
      for (std::size_t i = 0; i < size_; ++i) new (fresh + i) T(std::move(data_[i]));
    }
    data_ = fresh;
    cap_ = static_cast<std::uint32_t>(n);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  // 0 while the elements are shared (or there are none).
  mutable std::uint32_t cap_ = 0;
};

[[noreturn]] void arena_index_out_of_range(std::size_t index, std::size_t size);

template <class T, bool kShareOnCopy>
std::size_t ArenaVec<T, kShareOnCopy>::checked(std::size_t i) const {
  if (i >= size_) arena_index_out_of_range(i, size_);
  return i;
}

}  // namespace holdfast::syntax

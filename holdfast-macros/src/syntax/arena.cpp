/*
 * Hands out memory by moving a pointer through malloc'd chunks, which are linked newest first and
 * freed together when the arena is destroyed. A thread-local pointer names the arena in use;
 * `CurrentArena` saves the old value and puts it back, so guards must end in the reverse order of
 * their creation. With none set, records go to a per-thread arena that is never freed.
 */
#include "syntax/arena.hpp"

#include <cstdlib>

#include "syntax/internal_error.hpp"
#include "syntax/text.hpp"

namespace holdfast::syntax {

namespace {

constexpr std::size_t kAlign = 16;
constexpr std::size_t kMaxChunk = 1024 * 1024;

// Rounds up to a multiple of 16, so 1 gives 16 and 17 gives 32; the mask needs `kAlign` to be a
// power of two.
std::size_t aligned(std::size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

// The thread's permanent arena: never freed, since the statics built in it may be read by
// any thread for the rest of the process.
Arena& permanent_arena() {
  thread_local Arena* arena = new Arena;
  return *arena;
}

thread_local Arena* current = nullptr;

}  // namespace

Arena::~Arena() {
  while (chunk_) {
    Chunk* previous = chunk_->previous;
    std::free(chunk_);
    chunk_ = previous;
  }
}

void* Arena::allocate(std::size_t bytes) {
  bytes = aligned(bytes == 0 ? 1 : bytes);
  used_ += bytes;
#ifdef HF_ARENA_CHECKED
  // A chunk of its own, exactly as large: the sanitizer sees every block's bounds.
  next_chunk_size_ = 0;
  return allocate_in_new_chunk(bytes);
#endif
  // A fresh arena has both pointers null, so its first request also opens a chunk. The unused end
  // of the old chunk is given up.
  if (static_cast<std::size_t>(end_ - next_) < bytes) return allocate_in_new_chunk(bytes);
  last_block_ = next_;
  next_ += bytes;
  return last_block_;
}

void* Arena::allocate_in_new_chunk(std::size_t bytes) {
  std::size_t header = aligned(sizeof(Chunk));
  std::size_t size = next_chunk_size_;
  // With a 16384-byte chunk size and a 16-byte header, a request for 20000 bytes gets 32768, and
  // one for 40000 gets 40016.
  if (size < bytes + header) size = bytes + header > 2 * size ? bytes + header : 2 * size;
  if (next_chunk_size_ < kMaxChunk) next_chunk_size_ *= 2;
  void* memory = std::malloc(size);
  if (!memory) throw std::bad_alloc();
  Chunk* chunk = static_cast<Chunk*>(memory);
  chunk->previous = chunk_;
  chunk->size = size;
  chunk_ = chunk;
  char* start = static_cast<char*>(memory) + header;
  end_ = static_cast<char*>(memory) + size;
  last_block_ = start;
  next_ = start + bytes;
  return start;
}

bool Arena::extend(void* block, std::size_t old_bytes, std::size_t new_bytes) {
#ifdef HF_ARENA_CHECKED
  return false;
#endif
  // Only the newest block can grow, since whatever follows an older one would be overwritten.
  if (block != last_block_ || block == nullptr) return false;
  std::size_t old_size = aligned(old_bytes == 0 ? 1 : old_bytes);
  std::size_t new_size = aligned(new_bytes);
  if (static_cast<std::size_t>(end_ - last_block_) < new_size) return false;
  next_ = last_block_ + new_size;
  used_ += new_size - old_size;
  return true;
}

std::string_view Arena::intern(std::string_view text) {
  if (text.empty()) return {};
  char* copy = static_cast<char*>(allocate(text.size()));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

Arena& current_arena() { return current ? *current : permanent_arena(); }

CurrentArena::CurrentArena(Arena& arena) : previous_(current) { current = &arena; }
CurrentArena::~CurrentArena() { current = previous_; }

PermanentArena::PermanentArena() : current_(permanent_arena()) {}

void arena_index_out_of_range(std::size_t index, std::size_t size) {
  internal_error(cat({"index ", index, " out of range for a list of ", size}));
}

}  // namespace holdfast::syntax

#pragma once

#include <cstring>
#include <string_view>
#include <utility>

#include "support/BigAllocator.h"

// How much memory a save keeps for the next one; bigger buffers are given back, since fresh huge
// pages cost little next to formatting what fills them.
inline constexpr size_t kKeptTextBuffer = size_t(64) << 20;

// A growable text buffer that, unlike std::string, never fills new room with zeros first: a
// writer formats straight into Room() and commits what it wrote. Clear() keeps the memory.
class TTextBuffer {
 public:
  TTextBuffer() = default;
  TTextBuffer(const TTextBuffer&) = delete;
  TTextBuffer& operator=(const TTextBuffer&) = delete;
  ~TTextBuffer() { FreeBig(data_, capacity_); }

  // Where at least bytes more can be written; earlier pointers into the buffer become invalid.
  char* Room(size_t bytes) {
    if (size_ + bytes > capacity_) Grow(size_ + bytes);
    return data_ + size_;
  }
  // Marks everything up to end (a pointer from the last Room()) as written.
  void Commit(const char* end) { size_ = static_cast<size_t>(end - data_); }
  void Append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  // Makes sure bytes more fit without growing on the way.
  void Reserve(size_t bytes) {
    if (size_ + bytes > capacity_) Grow(size_ + bytes);
  }
  void Clear() { size_ = 0; }
  // Empties the buffer and gives its memory back.
  void Release() {
    FreeBig(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }
  // Keeps the memory for the next use when it is at most bytes, so that saving a document again
  // and again needs no fresh pages; gives bigger memory back.
  void ClearKeepingUpTo(size_t bytes) {
    if (capacity_ > bytes) {
      Release();
    } else {
      Clear();
    }
  }
  std::string_view View() const { return {data_ ? data_ : "", size_}; }
  size_t Size() const { return size_; }

 private:
  void Grow(size_t needed) {
    size_t capacity = capacity_ ? capacity_ * 2 : 4096;
    while (capacity < needed) capacity *= 2;
    char* data = static_cast<char*>(AllocateBig(capacity));  // left uninitialised on purpose
    if (size_) std::memcpy(data, data_, size_);
    FreeBig(data_, capacity_);
    data_ = data;
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

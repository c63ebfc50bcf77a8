#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>

// Room for count objects of a plain type, on pages of their own, by default
// mapped and cleared up front. Threads that first write to fresh pages side
// by side queue for the same page-table lock, and on many cores that queue
// cost more than the lighting of a small map: the workers' workspaces are
// therefore faulted in once, by the thread that takes them, before any
// worker starts. Throws std::bad_alloc when the memory cannot be had.
template <typename T>
class PopulatedPages {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit PopulatedPages(size_t count, bool populate = true) : bytes_(count * sizeof(T)) {
    void* memory = mmap(nullptr, bytes_ > 0 ? bytes_ : 1, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<T*>(memory);
  }
  ~PopulatedPages() { munmap(data_, bytes_ > 0 ? bytes_ : 1); }
  PopulatedPages(const PopulatedPages&) = delete;
  PopulatedPages& operator=(const PopulatedPages&) = delete;

  T* data() const { return data_; }
  T& operator[](size_t index) const { return data_[index]; }

 private:
  size_t bytes_;
  T* data_ = nullptr;
};

/*
 * Replaces the global allocation operators with forms built on malloc and free, and counts the
 * allocations a thread makes between alloccount::Start and alloccount::Stop. The forms of operator
 * new go through two helpers, which raise a thread-local counter while a thread-local flag is on;
 * frees are not counted. Start and Stop must run on the thread being measured, since other threads
 * raise counters of their own.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every form of the global operator new and delete is replaced, so that all of them pair malloc with free
// (a sanitizer's own forms must not meet ours).
namespace {
thread_local bool g_counting = false;
thread_local long g_allocs = 0;

void* Allocate(std::size_t n) noexcept {
  if (g_counting) ++g_allocs;
  // malloc(0) may return null, which OrThrow would take for exhausted memory, so a request for 0
  // bytes asks for 1.
  return std::malloc(n ? n : 1);
}
void* AllocateAligned(std::size_t n, std::align_val_t al) noexcept {
  if (g_counting) ++g_allocs;
  const std::size_t a = static_cast<std::size_t>(al);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: with a = 32, n =
  // 40 gives (40 + 31) / 32 * 32 = 64, and n = 0 gives 32.
  const std::size_t size = ((n ? n : 1) + a - 1) / a * a;
  return std::aligned_alloc(a, size);
}
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return OrThrow(Allocate(n)); }
void* operator new[](std::size_t n) { return OrThrow(Allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return OrThrow(AllocateAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return OrThrow(AllocateAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }

// free also takes memory from aligned_alloc and ignores null, so the forms below leave size and
// alignment unused.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace alloccount {
void Start() {
  // Cleared on each Start, so a second measurement does not add to the first.
  g_allocs = 0;
  g_counting = true;
}
long Stop() {
  g_counting = false;
  return g_allocs;
}
}  // namespace alloccount

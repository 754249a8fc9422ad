/*
 * Replaces the global operator new and delete so that tests can read how many allocations a
 * stretch of code made. The operators at the end forward to four helpers; the two throwing ones do
 * the counting, and the nothrow ones wrap them, so a request is counted once whichever form it
 * enters by. Frees leave the count alone, so a test compares two readings of it.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace perftest {
namespace {

// Constant-initialised, so allocations made by other files' static initialisers are already
// counted correctly.
std::atomic<std::size_t> allocations{0};

// The throwing forms: retry through the new-handler, as the standard ones do.
void* allocate(std::size_t size) {
    // Stands outside the loop: retries after the handler add nothing, and a request that fails in
    // the end still counts as one.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the loop would take for exhausted memory.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // A handler that returns gets another attempt, so it must free memory, throw or uninstall
        // itself for the loop to end.
        handler();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // For example, 65 bytes at alignment 64 become (65 + 63) / 64 * 64 = 128.
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
    for (;;) {
        if (void* p = std::aligned_alloc(align, rounded)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Also catches what a handler throws, since an exception leaving a noexcept function would end the
// program.
void* allocateNoThrow(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* allocateAlignedNoThrow(std::size_t size, std::align_val_t alignment) noexcept {
    try {
        return allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

std::size_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace perftest

using perftest::allocate;
using perftest::allocateAligned;
using perftest::allocateAlignedNoThrow;
using perftest::allocateNoThrow;

void* operator new(std::size_t size) { return allocate(size); }
// Goes straight to the helper, not through the single-object form, so an array counts once.
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAlignedNoThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAlignedNoThrow(size, alignment);
}

// free needs neither size nor alignment and ignores null, so all the forms below share one body.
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

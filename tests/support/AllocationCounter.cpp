/*
 * Replaces the global operator new and, on glibc without sanitizers, the C allocation functions,
 * so that heap requests report to one shared total. The total grows only while at least one scope
 * is open, and a scope's count is the growth since it was constructed. Both counters are shared by
 * all threads, so a scope on one thread also sees requests made on another. The operators get
 * their memory through rawAllocate and give it back through rawFree.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every heap request of this binary is counted: operator new, and the C allocator that JUCE's
// HeapBlock (audio buffers, delay lines) calls directly. Sanitizer builds bring their own
// allocator and report its requests through a hook.
namespace
{
// Constant-initialized, so both counters are ready even for requests made while other globals are
// still being constructed.
std::atomic<std::size_t> allocations{0};
std::atomic<int> openScopes{0};
} // namespace

AllocationCounter::AllocationCounter() : startCount(allocations.load())
{
    openScopes.fetch_add(1);
}

AllocationCounter::~AllocationCounter()
{
    openScopes.fetch_sub(1);
}

// Scopes may nest: if the outer one starts at a total of 10 and the inner one at 12, three more
// requests give 3 inside and 5 outside.
std::size_t AllocationCounter::count() const
{
    return allocations.load() - startCount;
}

void AllocationCounter::noteAllocation()
{
    // This runs inside malloc itself, so anything here that allocated would call back into it
    // without end. Relaxed order is enough because the counters guard no other data.
    if (openScopes.load(std::memory_order_relaxed) > 0)
        allocations.fetch_add(1, std::memory_order_relaxed);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The __has_feature test below has an #if of its own because a compiler without that macro could
// not parse the call.
#define HALCYRA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HALCYRA_SANITIZED 1
#endif
#endif

#if defined(HALCYRA_SANITIZED)
// The sanitizer's allocator tells us of every heap request instead, malloc and new alike (a new is
// then counted twice, which changes no test that asks for none).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
namespace
{
// The constant exists so that the hooks are installed during static initialization, before main
// runs.
const int sanitizerHooks = __sanitizer_install_malloc_and_free_hooks([](const volatile void*, std::size_t)
                                                                     { AllocationCounter::noteAllocation(); },
                                                                     [](const volatile void*) {});
} // namespace
#endif

#if !defined(HALCYRA_SANITIZED) && defined(__GLIBC__)
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void __libc_free(void*);

    // Forwards to glibc's own entry point; calling malloc by name here would recurse.
    void* malloc(std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_malloc(size);
    }
    void* calloc(std::size_t n, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_calloc(n, size);
    }
    void* realloc(void* p, std::size_t size)
    {
        // Counts the request, even when the block could be resized in place.
        AllocationCounter::noteAllocation();
        return __libc_realloc(p, size);
    }
    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_memalign(alignment, size);
    }
    void* memalign(std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        return __libc_memalign(alignment, size);
    }
    int posix_memalign(void** out, std::size_t alignment, std::size_t size)
    {
        AllocationCounter::noteAllocation();
        *out = __libc_memalign(alignment, size);
        return *out != nullptr ? 0 : 12; // ENOMEM
    }
    void free(void* p)
    {
        __libc_free(p);
    }
}
#endif

namespace
{
// Raw allocation that bypasses the counting malloc above, so a new is counted once.
void* rawAllocate(std::size_t size, std::size_t alignment)
{
    // operator new must not return null for size 0, but malloc(0) may, and countedNew would turn
    // that null into bad_alloc.
    size = size == 0 ? 1 : size;
#if !defined(HALCYRA_SANITIZED) && defined(__GLIBC__)
    return alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
#else
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires: 100 bytes
    // at 64 become 163 / 64 * 64 = 128.
    if (alignment > alignof(std::max_align_t))
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    return std::malloc(size);
#endif
}

void rawFree(void* p)
{
#if !defined(HALCYRA_SANITIZED) && defined(__GLIBC__)
    __libc_free(p);
#else
    std::free(p);
#endif
}

void* countedNew(std::size_t size, std::size_t alignment = alignof(std::max_align_t))
{
    // Noted before the attempt, so a request that fails counts too.
    AllocationCounter::noteAllocation();
    if (void* p = rawAllocate(size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size)
{
    return countedNew(size);
}
void* operator new[](std::size_t size)
{
    return countedNew(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    AllocationCounter::noteAllocation();
    return rawAllocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    // The scalar form does the counting; noting it here as well would count one request twice.
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t a)
{
    return countedNew(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a)
{
    return countedNew(size, static_cast<std::size_t>(a));
}
// The size and alignment that other forms of delete receive go unused, because rawFree needs only
// the pointer.
void operator delete(void* p) noexcept
{
    rawFree(p);
}
void operator delete[](void* p) noexcept
{
    rawFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    rawFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    rawFree(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    rawFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    rawFree(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    rawFree(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    rawFree(p);
}

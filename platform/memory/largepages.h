#pragma once
// Room for the few large texts and tables of a big widget (its parameter lines and their index),
// backed by huge pages where the system offers them.
//
// Filling fresh memory costs a page fault per 4 KB page, and on a virtual machine such a fault
// takes microseconds: a 30 MB text written once spent more time in faults than in being made.
// Room of kLargePageThreshold bytes or more is therefore mapped on its own, aligned to a huge
// page and advised as huge-page memory (madvise MADV_HUGEPAGE), so that it faults in 2 MB at a
// time when the system's transparent huge pages are "always" or "madvise"; with "never", or
// where no huge page is free, it faults in as any memory does. Smaller room comes from the
// ordinary heap. Builds with AddressSanitizer take all room from the heap, where the sanitizer
// watches it.

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <string>

// The size from which room is mapped on its own: two huge pages, so that rounding up to whole
// huge pages costs at most a third more address space (not memory: untouched pages cost none).
inline constexpr size_t kLargePageThreshold = size_t{4} << 20;

// Whether room of this many bytes is mapped on its own (false in sanitizer builds).
bool UsesLargePages(size_t bytes) noexcept;

// Maps bytes rounded up to whole huge pages (2 MB), starting on a huge-page boundary, and advises
// them as huge-page memory. Throws std::bad_alloc when the system maps nothing.
void* MapLargePages(size_t bytes);

// Gives back what MapLargePages(bytes) mapped, bytes as it was asked for.
void UnmapLargePages(void* p, size_t bytes) noexcept;

// A standard allocator that takes large room from MapLargePages and the rest from the heap; the
// size a block was asked with (which every standard container passes back) tells which.
template <class T> class CLargePageAllocator {
public:
    using value_type = T;

    CLargePageAllocator() noexcept = default;
    template <class U> CLargePageAllocator(const CLargePageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const size_t bytes = n * sizeof(T);
        if (UsesLargePages(bytes))
            return static_cast<T*>(MapLargePages(bytes));
        return std::allocator<T>().allocate(n);
    }

    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (UsesLargePages(bytes))
            UnmapLargePages(p, bytes);
        else
            std::allocator<T>().deallocate(p, n);
    }

    template <class U> bool operator==(const CLargePageAllocator<U>&) const noexcept {
        return true;
    }
};

// A text whose large room takes huge pages.
using CLargePageText = std::basic_string<char, std::char_traits<char>, CLargePageAllocator<char>>;

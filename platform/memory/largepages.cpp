#include "platform/memory/largepages.h"

#include <cstdint>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPHRA_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZEPHRA_HEAP_ONLY 1
#endif
#endif

namespace {

// The huge-page size of x86-64 and of arm64 with 4 KB pages. Where the system's is another, the
// room is still aligned and advised; fewer of its pages become huge ones.
constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUpToHugePage(size_t bytes) {
    if (bytes > std::numeric_limits<size_t>::max() - 2 * kHugePage)
        throw std::bad_alloc();
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

bool UsesLargePages(size_t bytes) noexcept {
#ifdef ZEPHRA_HEAP_ONLY
    (void)bytes;
    return false;
#else
    return bytes >= kLargePageThreshold;
#endif
}

void* MapLargePages(size_t bytes) {
    const size_t length = RoundUpToHugePage(bytes);
    // One huge page more than needed, so that an aligned run of length lies inside; the ends
    // outside it are given back at once.
    const size_t mapped = length + kHugePage;
    void* const raw =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    if (aligned != begin)
        ::munmap(raw, aligned - begin);
    const uintptr_t end = begin + mapped;
    if (end != aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    // Advice only: a kernel without transparent huge pages refuses it, and the room is used as
    // ordinary memory.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapLargePages(void* p, size_t bytes) noexcept {
    if (p != nullptr)
        ::munmap(p, (bytes + kHugePage - 1) & ~(kHugePage - 1));
}

#include "platform/memory/largepages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// Whether every page of [p, p + bytes) is mapped (mincore fails with ENOMEM on a hole).
bool Mapped(const void* p, size_t bytes) {
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    return ::mincore(const_cast<void*>(p), bytes, resident.data()) == 0;
}

// Whether any page of [p, p + bytes) is still mapped.
bool AnyPageMapped(const void* p, size_t bytes) {
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    for (size_t at = 0; at < bytes; at += page) {
        if (Mapped(static_cast<const char*>(p) + at, page))
            return true;
    }
    return false;
}

} // namespace

// The room is aligned to a huge page, all of it can be written, and giving it back unmaps
// exactly what was mapped: no page of it is left, including the rounding to whole huge pages.
TEST(LargePagesTest, MapsAlignedRoomAndUnmapsAllOfIt) {
    const size_t sizes[] = {
        1, kHugePage - 1, kHugePage, kHugePage + 1, kLargePageThreshold, 3 * kHugePage + 4097};
    for (const size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* const p = static_cast<unsigned char*>(MapLargePages(bytes));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kHugePage, 0u);
        const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        ASSERT_TRUE(Mapped(p, rounded));
        p[0] = 1;
        p[rounded - 1] = 2;
        EXPECT_EQ(p[0], 1);
        EXPECT_EQ(p[rounded - 1], 2);
        UnmapLargePages(p, bytes);
        EXPECT_FALSE(AnyPageMapped(p, rounded));
    }
    UnmapLargePages(nullptr, 1); // nothing to give back
}

TEST(LargePagesTest, RoomThatCannotBeMappedThrows) {
    EXPECT_THROW(MapLargePages(SIZE_MAX - 1), std::bad_alloc);
    EXPECT_THROW(MapLargePages(size_t{1} << 62), std::bad_alloc);
    CLargePageAllocator<uint64_t> allocator;
    EXPECT_THROW((void)allocator.allocate(SIZE_MAX / 4), std::bad_array_new_length);
}

// Containers keep their content while their room moves between the heap and mapped room, as a
// text grows past the threshold, is copied, and shrinks below it again.
TEST(LargePagesTest, ContainersKeepTheirContentAcrossTheThreshold) {
    CLargePageText text;
    std::string expected;
    for (size_t i = 0; expected.size() < 2 * kLargePageThreshold; ++i) {
        const std::string line = "I" + std::to_string(i) + " = value," + std::to_string(i) + "\r\n";
        text.append(line);
        expected.append(line);
    }
    EXPECT_EQ(UsesLargePages(text.capacity()), UsesLargePages(kLargePageThreshold));
    if (UsesLargePages(text.capacity())) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(text.data()) % kHugePage, 0u);
    }
    EXPECT_EQ(std::string_view(text), expected);

    const CLargePageText copy = text;
    EXPECT_EQ(std::string_view(copy), expected);

    text.resize(100);
    text.shrink_to_fit();
    EXPECT_FALSE(UsesLargePages(text.capacity()));
    EXPECT_EQ(std::string_view(text), std::string_view(expected).substr(0, 100));
    EXPECT_EQ(std::string_view(copy), expected);

    std::vector<uint64_t, CLargePageAllocator<uint64_t>> numbers;
    for (uint64_t i = 0; i < kLargePageThreshold; ++i)
        numbers.push_back(i * 7);
    for (uint64_t i = 0; i < numbers.size(); i += 4099)
        ASSERT_EQ(numbers[i], i * 7);
    EXPECT_EQ(numbers.back(), (kLargePageThreshold - 1) * 7);
}

// Runs in its own executable: it replaces the global allocator to make block
// creation fail on demand.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "firmware/HexFileReader.h"
#include "tests/firmware/HexText.h"

namespace {

// Allocations allowed before the next one fails; negative means no limit.
std::atomic<long> gAllocationsLeft{-1};

// Counts gAllocationsLeft down before each allocation and throws std::bad_alloc once it reaches
// zero; at -1 it never counts. With a limit of 2, the first two calls succeed and the third
// throws.
void* Allocate(std::size_t size) {
    long left = gAllocationsLeft.load();
    while (left >= 0) {
        if (left == 0) {
            throw std::bad_alloc();
        }
        // compare_exchange_weak reloads left when it fails, so the loop retries after a concurrent
        // change or a spurious failure and never goes below zero.
        if (gAllocationsLeft.compare_exchange_weak(left, left - 1)) {
            break;
        }
    }
    // malloc(0) may return null, so a zero size asks for one byte to keep new's non-null result.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Sets the limit for its own scope and puts back "no limit" on exit, so allocations made by gtest
// after the read are not counted.
class ScopedAllocationLimit {
public:
    explicit ScopedAllocationLimit(long allowed) { gAllocationsLeft = allowed; }
    ~ScopedAllocationLimit() { gAllocationsLeft = -1; }
};

}  // namespace

// Replacing the global operators sends every allocation in this executable through Allocate.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// free pairs with the malloc in Allocate; the sized forms ignore the size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace firmware {
namespace {

struct AllocationCase {
    const char* name;
    long allowed;
    size_t line;
};

void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockAllocationTest : public testing::TestWithParam<AllocationCase> {};

// The text is built before the limit takes effect, so only the allocations made by ReadHexText are
// counted.
TEST_P(BlockAllocationTest, FailedBlockRefusesTheFileWithoutCrashing) {
    // Three blocks with a gap between each: the list grows at every one.
    const std::string text = test::HexText()
                                 .Data(0x0000, test::Pattern(16))
                                 .Data(0x0100, test::Pattern(16))
                                 .Data(0x0200, test::Pattern(16))
                                 .End()
                                 .Text();
    HexReadResult result;
    {
        ScopedAllocationLimit limit(GetParam().allowed);
        result = ReadHexText(text);
    }
    EXPECT_EQ(result.error, HexReadError::OutOfMemory);
    EXPECT_EQ(result.line, GetParam().line);
    EXPECT_TRUE(result.blocks.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockAllocationTest,
                         testing::Values(AllocationCase{"FirstBlock", 0, 1},
                                         AllocationCase{"SecondBlock", 1, 2},
                                         AllocationCase{"ThirdBlock", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace firmware

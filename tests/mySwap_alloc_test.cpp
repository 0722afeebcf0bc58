// The string mySwap when memory runs out: whichever of its allocations fails,
// std::bad_alloc passes out and both strings hold exactly what they held on entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <string>
#include <vector>

// main.cpp has no header: its routines are compiled in here, its main renamed.
#define main swapDemoMain
#include "main.cpp" // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

// Counts allocations, and fails the one that failAllocation() names.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the
// replaced operator new can reach no other state.
int allocationsMade = 0;
int allocationsBeforeFailure = -1; // -1: none fails
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// Fails the allocation after the next n ones, once.
void failAllocation(int n)
{
    allocationsBeforeFailure = n;
}

void failNoAllocation()
{
    allocationsBeforeFailure = -1;
}

} // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory): a
// replacement of the global allocator must sit on malloc and free.
void* operator new(std::size_t size)
{
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) {
        --allocationsBeforeFailure;
    }
    ++allocationsMade;
    if (void* storage = std::malloc(size == 0 ? 1 : size)) {
        return storage;
    }
    throw std::bad_alloc();
}

void operator delete(void* storage) noexcept
{
    std::free(storage);
}

void operator delete(void* storage, std::size_t /*size*/) noexcept
{
    std::free(storage);
}
// NOLINTEND(cppcoreguidelines-no-malloc, cppcoreguidelines-owning-memory)

namespace {

struct StringCase {
    std::string name;
    std::string a;
    std::string b;
};

// Both strings are longer than any short-string buffer, so every copy allocates.
const std::vector<StringCase> stringCases = {
    {"LongerFirst", std::string(200, 'l'), std::string(40, 's')},
    {"ShorterFirst", std::string(40, 's'), std::string(200, 'l')},
};

// Cases are shown by name, in test names and in failure messages.
void PrintTo(const StringCase& stringCase, std::ostream* os)
{
    *os << stringCase.name;
}

class MySwapAllocationFailure : public ::testing::TestWithParam<StringCase> {};

TEST_P(MySwapAllocationFailure, LeavesBothStringsAsTheyWere)
{
    const StringCase& param = GetParam();

    std::string first = param.a;
    std::string second = param.b;
    allocationsMade = 0;
    mySwap(first, second);
    const int allocationsPerCall = allocationsMade;
    ASSERT_EQ(param.b, first);
    ASSERT_EQ(param.a, second);
    ASSERT_GT(allocationsPerCall, 0) << "nothing to fail: the test would prove nothing";

    for (int n = 0; n < allocationsPerCall; ++n) {
        // Fresh strings: capacity left over from an earlier call would spare allocations.
        std::string a = param.a;
        std::string b = param.b;
        bool threw = false;
        failAllocation(n);
        try {
            mySwap(a, b);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failNoAllocation();

        EXPECT_TRUE(threw) << "allocation " << n << " failed, yet no std::bad_alloc came out";
        EXPECT_EQ(param.a, a) << "after allocation " << n << " failed";
        EXPECT_EQ(param.b, b) << "after allocation " << n << " failed";
    }
}

INSTANTIATE_TEST_SUITE_P(MySwap, MySwapAllocationFailure, ::testing::ValuesIn(stringCases),
                         ::testing::PrintToStringParamName());

} // namespace

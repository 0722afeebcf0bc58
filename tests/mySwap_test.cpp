// Unit tests of both forms of mySwap, run against main.cpp's own definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// main.cpp has no header: its routines are compiled in here, its main renamed.
#define main swapDemoMain
#include "main.cpp" // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

template <typename T> struct SwapCase {
    std::string name;
    T a;
    T b;
};

// Cases are shown by name, in test names and in failure messages.
template <typename T> void PrintTo(const SwapCase<T>& swapCase, std::ostream* os)
{
    *os << swapCase.name;
}

template <typename T> void expectOneCallExchanges(const SwapCase<T>& swapCase)
{
    T a = swapCase.a;
    T b = swapCase.b;

    mySwap(a, b);

    // What a learner sees who takes the & out of mySwap: it exchanged copies.
    if (swapCase.a != swapCase.b && a == swapCase.a && b == swapCase.b) {
        ADD_FAILURE() << "mySwap left the caller's variables as they were: "
                         "does it take them by reference (&)?";
        return;
    }
    // std::string compares by length, so lost or extra zero bytes show here.
    EXPECT_EQ(swapCase.b, a);
    EXPECT_EQ(swapCase.a, b);
}

template <typename T> void expectTwoCallsRestore(const SwapCase<T>& swapCase)
{
    T a = swapCase.a;
    T b = swapCase.b;

    mySwap(a, b);
    mySwap(a, b);

    EXPECT_EQ(swapCase.a, a);
    EXPECT_EQ(swapCase.b, b);
}

using StringCase = SwapCase<std::string>;
using IntegerCase = SwapCase<std::int32_t>;

// Longer than any short-string buffer, so the content lives on the heap.
const std::string heapString(1000, 'h');

const std::vector<StringCase> stringCases = {
    {"TheDemonstrationPair", "mickie", "minnie"},
    {"DifferentLengths", "a", "a longer string"},
    {"FirstEmpty", "", "minnie"},
    {"SecondEmpty", "mickie", ""},
    {"BothEmpty", "", ""},
    {"ZeroBytesInside", std::string("ab\0cd", 5), std::string("\0\0x\0", 4)},
    {"OnlyZeroBytes", std::string(3, '\0'), std::string(1, '\0')},
    {"BothOnTheHeap", heapString, std::string(40, 'x')},
    {"HeapAndShort", heapString, "short"},
    {"ShortAndHeap", "short", heapString},
};

const std::vector<IntegerCase> integerCases = {
    {"SmallestAndLargest", std::numeric_limits<std::int32_t>::min(),
     std::numeric_limits<std::int32_t>::max()},
    {"LargestAndSmallest", std::numeric_limits<std::int32_t>::max(),
     std::numeric_limits<std::int32_t>::min()},
    {"ZeroAndMinusOne", 0, -1},
    {"EqualValues", 7, 7},
};

class MySwapString : public ::testing::TestWithParam<StringCase> {};

TEST_P(MySwapString, ExchangesTheContentsWhole)
{
    expectOneCallExchanges(GetParam());
}

TEST_P(MySwapString, SecondCallRestoresTheOrder)
{
    expectTwoCallsRestore(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MySwap, MySwapString, ::testing::ValuesIn(stringCases),
                         ::testing::PrintToStringParamName());

class MySwapInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(MySwapInteger, ExchangesTheValues)
{
    expectOneCallExchanges(GetParam());
}

TEST_P(MySwapInteger, SecondCallRestoresTheOrder)
{
    expectTwoCallsRestore(GetParam());
}

INSTANTIATE_TEST_SUITE_P(MySwap, MySwapInteger, ::testing::ValuesIn(integerCases),
                         ::testing::PrintToStringParamName());

TEST(MySwap, StringSwappedWithItselfKeepsItsContent)
{
    for (const std::string& original : {std::string("mickie"), heapString}) {
        std::string value = original;
        mySwap(value, value);
        EXPECT_EQ(original, value);
    }
}

TEST(MySwap, IntegerSwappedWithItselfKeepsItsValue)
{
    std::int32_t value = std::numeric_limits<std::int32_t>::min();
    mySwap(value, value);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), value);
}

std::uintptr_t addressOf(const std::string& s)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an address as a number
    return reinterpret_cast<std::uintptr_t>(s.data());
}

// The exchange copies content; handing the heap buffers over, as std::swap
// does, would leave each variable with the other's storage.
TEST(MySwap, StringKeepsItsOwnStorage)
{
    std::string a(100, 'a');
    std::string b(100, 'b');
    // Kept as numbers: a buffer that mySwap frees is only compared, never read.
    const std::uintptr_t storageOfA = addressOf(a);
    const std::uintptr_t storageOfB = addressOf(b);

    mySwap(a, b);

    EXPECT_EQ(std::string(100, 'b'), a);
    EXPECT_EQ(std::string(100, 'a'), b);
    EXPECT_NE(storageOfB, addressOf(a));
    EXPECT_NE(storageOfA, addressOf(b));
}

} // namespace

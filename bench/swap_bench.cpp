// Cost of one exchange: the copying mySwap, whose cost grows with the length of
// the strings, against std::swap, which moves the buffers instead.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

// main.cpp has no header: its routines are compiled in here, its main renamed.
#define main swapDemoMain
#include "main.cpp" // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

// 15 and 16 sit either side of libstdc++'s short-string buffer.
void stringLengths(benchmark::internal::Benchmark* bench)
{
    for (const std::int64_t length : {0, 6, 15, 16, 64, 1024, 65536, 1048576}) {
        bench->Arg(length);
    }
}

// Times one exchange of two strings of the benchmark's length by the given routine.
template <typename Swap> void swapStrings(benchmark::State& state, Swap swapRoutine)
{
    const auto length = static_cast<std::size_t>(state.range(0));
    std::string a(length, 'a');
    std::string b(length, 'b');
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): _ only counts the rounds
        swapRoutine(a, b);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

const auto copyingSwap = [](std::string& a, std::string& b) { mySwap(a, b); };
const auto handOverSwap = [](std::string& a, std::string& b) { std::swap(a, b); };

void mySwapInteger(benchmark::State& state)
{
    std::int32_t a = 1;
    std::int32_t b = 2;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): _ only counts the rounds
        mySwap(a, b);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
}

} // namespace

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): the
// registration macros define globals by design.
BENCHMARK_CAPTURE(swapStrings, mySwap, copyingSwap)->Apply(stringLengths);
BENCHMARK_CAPTURE(swapStrings, stdSwap, handOverSwap)->Apply(stringLengths);
BENCHMARK(mySwapInteger);
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

BENCHMARK_MAIN();

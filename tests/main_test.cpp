// Unit tests of the run itself: a failed write keeps its reason, whatever the
// buffer of stdout, for a buffer smaller than a line fails inside an insertion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

// main.cpp has no header: its routines are compiled in here, its main renamed.
#define main swapDemoMain
#include "main.cpp" // NOLINT(bugprone-suspicious-include)
#undef main

namespace {

struct BufferCase {
    std::string name;
    int mode;
    std::size_t size;
};

// Cases are shown by name, in test names and in failure messages.
void PrintTo(const BufferCase& bufferCase, std::ostream* os)
{
    *os << bufferCase.name;
}

const std::vector<BufferCase> bufferCases = {
    {"Unbuffered", _IONBF, 0},             // each piece is a write of its own
    {"OneByte", _IOFBF, 1},                // as good as none
    {"SmallerThanALabel", _IOFBF, 8},      // the label fails inside its insertion
    {"SmallerThanALine", _IOFBF, 30},      // the first value fails
    {"LineBuffered", _IOLBF, 30},          // the newline or the buffer filling up sends it
    {"LargerThanBothLines", _IOFBF, 4096}, // the flush fails: the normal case
};

// Runs the program's main with stdout on /dev/full through the given buffer.
[[noreturn]] void runOnAFullDevice(const BufferCase& bufferCase)
{
    // Static: stdout still uses it when exit() flushes the streams.
    static std::vector<char> buffer;
    buffer.assign(bufferCase.size + 1, '\0');
    // A stream's buffer is chosen right after it is opened.
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): stdout is reopened, still the runtime's
    if (std::freopen("/dev/full", "w", stdout) == nullptr ||
        std::setvbuf(stdout, bufferCase.mode == _IONBF ? nullptr : buffer.data(), bufferCase.mode,
                     bufferCase.size) != 0) {
        std::perror("stdout on /dev/full");
        std::_Exit(99);
    }
    std::exit(swapDemoMain());
}

class SwapDemoMainOnAFullDevice : public ::testing::TestWithParam<BufferCase> {};

TEST_P(SwapDemoMainOnAFullDevice, ReportsTheReasonAndExitsOne)
{
    // The whole of stderr: the one line, with the reason.
    EXPECT_EXIT(runOnAFullDevice(GetParam()), ::testing::ExitedWithCode(1),
                "^swap-demo: write error: No space left on device\n$");
}

INSTANTIATE_TEST_SUITE_P(SwapDemoMain, SwapDemoMainOnAFullDevice, ::testing::ValuesIn(bufferCases),
                         ::testing::PrintToStringParamName());

} // namespace

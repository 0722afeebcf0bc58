// Unit tests of the run itself: a failed write keeps its reason, whatever the
// buffer of stdout, for a buffer smaller than a line fails inside an insertion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// main.cpp's main, renamed for the tests.
int swapDemoMain();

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
    {"Unbuffered", _IONBF, 0},
    {"OneByte", _IOFBF, 1},
    {"SmallerThanALabel", _IOFBF, 8},
    {"SmallerThanALine", _IOFBF, 30},
    {"LineBuffered", _IOLBF, 30},
    {"LargerThanBothLines", _IOFBF, 4096},
};

// Runs the program's main with stdout on /dev/full through the given buffer.
[[noreturn]] void runOnAFullDevice(const BufferCase& bufferCase)
{
    static std::vector<char> buffer;
    buffer.assign(bufferCase.size + 1, '\0');
    std::fflush(stdout);
    if (std::setvbuf(stdout, bufferCase.mode == _IONBF ? nullptr : buffer.data(), bufferCase.mode,
                     bufferCase.size) != 0) {
        std::fputs("setvbuf failed\n", stderr);
        std::_Exit(99);
    }
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) {
        std::perror("/dev/full");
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

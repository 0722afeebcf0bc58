// swap-demo: shows that a routine which receives two variables by reference
// exchanges their contents in place, so that the caller sees the change.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <unistd.h>

void mySwap(std::int32_t& a, std::int32_t& b)
{
    const std::int32_t tmp = a;
    a = b;
    b = tmp;
}

void mySwap(std::string& a, std::string& b)
{
    // b gets room for a's content first: once a has been overwritten, the last
    // copy must not need memory, or a's former content would be lost with tmp.
    b.reserve(a.size());
    const std::string tmp = a;
    a = b;
    b = tmp;
}

// Writes one line piece by piece and sends it on at once. The stream keeps
// only a failure bit, so the reason is read from errno, cleared before the
// first piece: a buffer smaller than the line fails inside an insertion, and
// the stream then skips the rest. The first failure is the one kept, and the
// stream is cleared so that the next line is still tried.
void myWriteLine(const char* label, const std::string& first, const std::string& second,
                 std::optional<int>& writeError)
{
    errno = 0;
    std::cout << label << first << ", " << second << '\n' << std::flush;
    if (!std::cout) {
        if (!writeError) {
            writeError = errno;
        }
        std::cout.clear();
    }
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::optional<int> writeError;

    myWriteLine("Values before swap(): ", playerA, playerB, writeError);
    mySwap(playerA, playerB);
    myWriteLine("Values AFTER swap():  ", playerA, playerB, writeError);

    // Some file systems report a failed write only when the file is closed.
    // Each line's flush has left the stream's buffer empty, so nothing is
    // written to the closed descriptor when the streams are flushed at exit.
    if (close(STDOUT_FILENO) != 0 && !writeError) {
        writeError = errno;
    }

    if (writeError) {
        // Built whole first, so that it reaches standard error in one write.
        std::string message = "swap-demo: write error";
        if (*writeError != 0) {
            message += ": ";
            message += std::strerror(*writeError);
        }
        message += '\n';
        std::cerr << message;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

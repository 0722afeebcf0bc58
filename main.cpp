// swap-demo: shows that a routine which receives two variables by reference
// exchanges their contents in place, so that the caller sees the change.
#include <cstdint>
#include <iostream>
#include <string>

// For the exit status and the report of a failed write.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <unistd.h>

// ---- The demonstration: mySwap here, and the first lines of main. ----

// The & makes a and b references: other names for the caller's own variables,
// not copies of them, so what mySwap assigns to them the caller sees. main
// calls only the string form below; this one shows the one name serving two
// types, told apart by their parameters.
void mySwap(std::int32_t& a, std::int32_t& b)
{
    const std::int32_t tmp = a;
    a = b;
    b = tmp;
}

// The same three steps for strings, each a copy of the characters. Without
// the &s, a and b would be copies made for the call: mySwap would exchange
// those, and the caller's strings would stay as they were.
void mySwap(std::string& a, std::string& b)
{
    // Not needed for the exchange: if memory ran out in the last copy, a would
    // already hold b's content and a's own would be lost with tmp. With room
    // in b first, a failure leaves both strings as they were.
    b.reserve(a.size());
    const std::string tmp = a;
    a = b;
    b = tmp;
}

// ---- Output: how main writes a line and keeps a failed write's reason. ----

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
    // Hands over playerA and playerB themselves: no & is needed at the call.
    mySwap(playerA, playerB);
    myWriteLine("Values AFTER swap():  ", playerA, playerB, writeError);
    // The demonstration ends here: the rest only reports a failed write.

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

// swap-demo: shows that a routine which receives two variables by reference
// exchanges their contents in place, so that the caller sees the change.
#include <cstdint>
#include <iostream>
#include <string>

// For the exit status and the report of a failed write.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// ---- The demonstration: mySwap here, and the first lines of main. ----

// In a declaration, & makes a reference: a and b are other names for the
// caller's own variables, bound anew at each call, not copies of them, so
// what mySwap assigns to them the caller sees. main calls only the string
// form below; this one shows the one name serving two types, told apart by
// their parameters.
void mySwap(std::int32_t& a, std::int32_t& b)
{
    const std::int32_t tmp = a;
    a = b;
    b = tmp;
}

// The same three steps for strings (tmp from a, a from b, b from tmp), each
// a copy of the characters. Without the &s, a and b would be copies made for
// the call: mySwap would exchange those, and the caller's strings would stay
// as they were.
void mySwap(std::string& a, std::string& b)
{
    // Before the three steps, and not needed for the exchange: if memory ran
    // out in the last copy, a would already hold b's content and a's own
    // would be lost with tmp. With room in b first, a failure leaves both
    // strings as they were.
    b.reserve(a.size());
    const std::string tmp = a;
    a = b;
    b = tmp;
}

// ---- Output: how main writes a line and reports a failed write. ----

// One line on standard error, built whole first so that it leaves in one write.
void myReportWriteError(int reason)
{
    std::string message = "swap-demo: write error";
    if (reason != 0) {
        message += ": ";
        message += std::strerror(reason);
    }
    message += '\n';
    std::cerr << message;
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

// Run at exit, once main has returned: whatever main wrote and left in the
// buffer is written now, and standard output is closed, since some file
// systems report a failed write only then. A failure that main reported
// already is not reported twice.
void myCloseStdout()
{
    const bool reported = std::ferror(stdout) != 0;
    errno = 0;
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): stdout is the runtime's
    if (std::fclose(stdout) != 0 && !reported) {
        myReportWriteError(errno);
        std::_Exit(EXIT_FAILURE);
    }
}

int main()
{
    // The first registration cannot fail: every implementation takes 32.
    std::atexit(myCloseStdout);
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::optional<int> writeError;

    myWriteLine("Values before swap(): ", playerA, playerB, writeError);
    // Hands over playerA and playerB themselves: the call has no &, which in
    // an expression would take their addresses instead.
    mySwap(playerA, playerB);
    myWriteLine("Values AFTER swap():  ", playerA, playerB, writeError);
    // The demonstration ends here: the rest only reports a failed write.

    if (writeError) {
        myReportWriteError(*writeError);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

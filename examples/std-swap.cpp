// The standard library's swap: it too takes its arguments by reference, but
// hands the strings' buffers over instead of copying their characters.
#include <iostream>
#include <string>
#include <utility>

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "Values before swap(): " << playerA << ", " << playerB << '\n';
    std::swap(playerA, playerB);
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}

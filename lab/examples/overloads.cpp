// Two functions named mySwap, for 32-bit integers and for strings, and
// a call of each.
#include <cstdint>
#include <iostream>
#include <string>

void mySwap(std::int32_t& a, std::int32_t& b)
{
    std::cout << "mySwap for std::int32_t\n";
    std::int32_t tmp = a;
    a = b;
    b = tmp;
}

void mySwap(std::string& a, std::string& b)
{
    std::cout << "mySwap for std::string\n";
    std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    std::int32_t scoreA = 3;
    std::int32_t scoreB = 7;
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    mySwap(scoreA, scoreB);
    mySwap(playerA, playerB);
    std::cout << playerA << ' ' << scoreA << ", " << playerB << ' ' << scoreB << '\n';
}

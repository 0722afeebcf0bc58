// overloads.cpp with scores of type long.
#include <cstdint>
#include <iostream>
#include <string>

void mySwap(std::int32_t& a, std::int32_t& b)
{
    std::cout << "mySwap for std::int32_t\n";
    // Saved first because the next line overwrites a: with a 1 and b 2, tmp keeps 1, a becomes 2
    // and b takes 1.
    std::int32_t tmp = a;
    a = b;
    b = tmp;
}

void mySwap(std::string& a, std::string& b)
{
    std::cout << "mySwap for std::string\n";
    // A copy, not a reference: a reference to a would read b's content after the next line, and
    // both strings would end up equal.
    std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    long scoreA = 3;
    long scoreB = 7;
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    mySwap(scoreA, scoreB);
    mySwap(playerA, playerB);
    std::cout << playerA << ' ' << scoreA << ", " << playerB << ' ' << scoreB << '\n';
}

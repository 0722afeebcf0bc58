// mySwap's three statements replaced by the standard library's std::swap,
// from <utility>.
#include <iostream>
#include <string>
#include <utility>

void mySwap(std::string& a, std::string& b)
{
    std::swap(a, b);
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "Values before swap(): " << playerA << ", " << playerB << '\n';
    mySwap(playerA, playerB);
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}

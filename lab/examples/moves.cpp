// mySwap's three statements, each with std::move (from <utility>): the
// string on the right hands its characters over instead of copying them.
#include <iostream>
#include <string>
#include <utility>

void mySwap(std::string& a, std::string& b)
{
    std::string tmp = std::move(a);
    a = std::move(b);
    b = std::move(tmp);
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "Values before swap(): " << playerA << ", " << playerB << '\n';
    mySwap(playerA, playerB);
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}

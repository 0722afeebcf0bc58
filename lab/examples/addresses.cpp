// swap.cpp with addresses printed: of playerA and playerB in main, and of a
// and b in each of two calls of mySwap.
#include <iostream>
#include <string>

void mySwap(std::string& a, std::string& b)
{
    std::cout << "&a in mySwap:     " << &a << '\n';
    std::cout << "&b in mySwap:     " << &b << '\n';
    std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "&playerA in main: " << &playerA << '\n';
    std::cout << "&playerB in main: " << &playerB << '\n';
    std::cout << "mySwap(playerA, playerB):\n";
    mySwap(playerA, playerB);
    std::cout << "mySwap(playerB, playerA):\n";
    mySwap(playerB, playerA);
}

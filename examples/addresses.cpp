// Where mySwap's a lives: a reference has the address of the caller's own
// variable; a parameter taken by value is a new string with an address of its own.
#include <iostream>
#include <string>

void mySwap(std::string& a, std::string& b)
{
    std::cout << "&a in mySwap:        " << &a << '\n';
    const std::string tmp = a;
    a = b;
    b = tmp;
}

void mySwapByValue(std::string a, std::string b)
{
    std::cout << "&a in mySwapByValue: " << &a << '\n';
    const std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "&playerA in main:    " << &playerA << '\n';
    mySwap(playerA, playerB);
    mySwapByValue(playerA, playerB);
}

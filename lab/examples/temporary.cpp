// swap.cpp with a call that passes a temporary string, std::string("x"), as b.
#include <iostream>
#include <string>

void mySwap(std::string& a, std::string& b)
{
    std::string tmp = a;
    a = b;
    b = tmp;
}

int main()
{
    std::string playerA = "mickie";
    std::string playerB = "minnie";
    std::cout << "Values before swap(): " << playerA << ", " << playerB << '\n';
    mySwap(playerA, std::string("x"));
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}

// swap.cpp with the second & taken out: b is taken by value, a by reference.
#include <iostream>
#include <string>

void mySwap(std::string& a, std::string b)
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
    mySwap(playerA, playerB);
    std::cout << "Values AFTER swap():  " << playerA << ", " << playerB << '\n';
}
